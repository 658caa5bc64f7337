// gen_voice: makes the built-in voice at build time. From data/units.txt it
// builds the unit database (NAME.IND and NAME.DIF) of the diphone
// synthesizer; from data/sounds.txt the recorded sounds of the letters folder
// (characters, number and time words, editor sounds); and it synthesizes the
// telephone tones. Speech comes from MBROLA br4 (units) and espeak-ng's
// mb-br4 voice (sounds) when MBROLA is installed, else from espeak-ng pt-br;
// with neither it warns and makes nothing. The synthesizers' wave files are
// read with libsndfile and resampled with libsamplerate; everything is
// written as 11025 Hz mono unsigned 8-bit.
//
//   gen_voice --units FILE --sounds FILE --letters DIR --diphones DIR
//             [--database NAME] [--stamp FILE] [--jobs N]
#include <samplerate.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/child_process.h"
#include "speech/diphone_synth.h"

namespace {

namespace fs = std::filesystem;

constexpr int output_rate = 11025;
constexpr const char* br4_voice_path = "/usr/share/mbrola/br4/br4";
constexpr int run_limit_ms = 120000;  // longest a synthesizer may take for one item

// Which voice makes the data.
enum class voice_kind { none, mbrola, espeak };

// Options of the command line.
struct options {
  std::string units, sounds, letters, diphones, stamp;
  std::string database = "difbr";
  int jobs = 2;
};

// One unit of data/units.txt.
struct unit_spec {
  std::string name;                   // unit name, e.g. $KACIRC
  std::vector<std::string> phones;    // br4 phonemes of the carrier
  std::vector<int> durations;         // ms of each phoneme, 0 for the usual
  size_t keep_from = 0, keep_to = 0;  // kept phonemes [from, to)
};

// One sound of data/sounds.txt.
struct sound_spec {
  std::string name;  // file name without ".wav"
  std::string text;  // Portuguese text (UTF-8)
};

// Mono samples in -1..1 at a sample rate.
struct pcm {
  int rate = 0;
  std::vector<float> s;
};

bool program_exists(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::stringstream ss(path);
  std::string dir;
  while (std::getline(ss, dir, ':')) {
    if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// Runs a program with its arguments, output discarded; true on exit code 0.
bool run(const std::vector<std::string>& args) {
  platform::child_process child;
  if (!platform::child_start(child, args)) return false;
  return platform::child_wait(child, run_limit_ms) == 0;
}

// Reads a wave file (the first channel) as samples in -1..1.
bool read_wav(const std::string& path, pcm& out) {
  out = pcm{};
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return false;
  std::vector<float> frames(static_cast<size_t>(info.frames) * std::max(1, info.channels));
  const sf_count_t got = sf_readf_float(file, frames.data(), info.frames);
  sf_close(file);
  if (got < 0 || info.channels < 1 || info.samplerate <= 0) return false;
  out.rate = info.samplerate;
  out.s.resize(static_cast<size_t>(got));
  for (size_t i = 0; i < out.s.size(); ++i) out.s[i] = frames[i * info.channels];
  return true;
}

// Band-limited resampling (libsamplerate's best sinc converter).
std::vector<float> resample(const std::vector<float>& in, int in_rate, int out_rate) {
  if (in.empty()) return {};
  const double ratio = static_cast<double>(out_rate) / in_rate;
  std::vector<float> out(static_cast<size_t>(std::floor(in.size() * ratio)));
  SRC_DATA data{};
  data.data_in = in.data();
  data.input_frames = static_cast<long>(in.size());
  data.data_out = out.data();
  data.output_frames = static_cast<long>(out.size());
  data.src_ratio = ratio;
  if (src_simple(&data, SRC_SINC_BEST_QUALITY, 1) != 0) return {};
  out.resize(static_cast<size_t>(data.output_frames_gen));
  return out;
}

void fade(std::vector<float>& s, size_t n) {
  n = std::min(n, s.size() / 2);
  for (size_t i = 0; i < n; ++i) {
    const float g = static_cast<float>(i) / n;
    s[i] *= g;
    s[s.size() - 1 - i] *= g;
  }
}

// Removes leading and trailing near-silence, keeping a little margin.
void trim(pcm& p) {
  float peak = 0;
  for (float v : p.s) peak = std::max(peak, std::abs(v));
  if (peak <= 0) {
    p.s.clear();
    return;
  }
  const float threshold = peak * 0.02f;
  size_t a = 0, b = p.s.size();
  while (a < b && std::abs(p.s[a]) < threshold) ++a;
  while (b > a && std::abs(p.s[b - 1]) < threshold) --b;
  const size_t margin = static_cast<size_t>(p.rate / 100);  // 10 ms
  a = a > margin ? a - margin : 0;
  b = std::min(p.s.size(), b + margin);
  // The margin never reaches into the source's own digital silence (the
  // zeros a synthesizer writes before the first sound): played right after
  // speech, a sound would start with a drop-out.
  while (a < b && p.s[a] == 0) ++a;
  while (b > a && p.s[b - 1] == 0) --b;
  p.s = std::vector<float>(p.s.begin() + a, p.s.begin() + b);
}

// Converts to unsigned 8 bits, each sample to the nearest step, except that
// a sound too quiet for one step keeps its sign as one step up or down. Plain
// rounding turns the quiet edges of consonants, a voiced closure and the decay
// of a vowel (a few 16-bit steps of the source) into runs of exact digital
// silence inside the words the units are joined in; here a sample is the
// silence level only where the source is silent (below half a 16-bit step).
std::vector<uint8_t> to_u8(const std::vector<float>& s, float gain) {
  constexpr float source_silence = 0.5f / 32768;
  std::vector<uint8_t> out(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const float v = std::clamp(s[i] * gain, -1.0f, 1.0f) * 127;
    long step = std::lround(v);
    if (step == 0 && std::abs(s[i]) >= source_silence) step = v > 0 ? 1 : -1;
    out[i] = static_cast<uint8_t>(128 + step);
  }
  return out;
}

bool write_wave(const std::string& path, const std::vector<uint8_t>& samples) {
  std::vector<uint8_t> image(44 + samples.size());
  speech::make_wave_header(image.data(), static_cast<uint32_t>(samples.size()), output_rate, 1, 8);
  std::copy(samples.begin(), samples.end(), image.begin() + 44);
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  return static_cast<bool>(f);
}

float peak_of(const std::vector<float>& s) {
  float peak = 0;
  for (float v : s) peak = std::max(peak, std::abs(v));
  return peak;
}

// Duration of a br4 phoneme in a carrier, ms.
int duration_ms(const std::string& ph) {
  static const std::map<std::string, int> table = {
      {"_", 120},  {"p", 75},   {"t", 75},   {"k", 75},   {"b", 65},   {"d", 65},
      {"g", 65},   {"f", 85},   {"v", 75},   {"s", 90},   {"z", 80},   {"x", 90},
      {"j", 80},   {"m", 65},   {"n", 65},   {"nh", 70},  {"l", 60},   {"lh", 70},
      {"r", 30},   {"r2", 55},  {"rr", 80},  {"a", 115},  {"ee", 115}, {"oo", 115},
      {"e", 105},  {"o", 105},  {"i", 100},  {"u", 100},  {"@", 110},  {"an", 125},
      {"en", 125}, {"in", 115}, {"on", 125}, {"un", 115}, {"y", 75},   {"w", 75}};
  auto it = table.find(ph);
  return it == table.end() ? 90 : it->second;
}

// Extra gain of a phoneme. The fricatives s, z, f and v have most of their
// energy above the 5.5 kHz that the 11025 Hz output keeps, and an "s" at the
// end of a word (plurals) would be barely heard: they are raised by 6 dB.
double phone_gain(const std::string& ph) {
  return ph == "s" || ph == "z" || ph == "f" || ph == "v" ? 2.0 : 1.0;
}

// Applies the phoneme gains to a carrier whose phoneme i spans
// [bounds[i], bounds[i + 1]) samples, ramping over 4 ms inside the span.
void apply_phone_gains(std::vector<float>& s, const std::vector<std::string>& phones,
                       const std::vector<size_t>& bounds, int rate) {
  const size_t ramp = static_cast<size_t>(rate / 250);
  for (size_t i = 0; i < phones.size(); ++i) {
    const double g = phone_gain(phones[i]);
    const size_t a = std::min(bounds[i], s.size()), b = std::min(bounds[i + 1], s.size());
    if (g == 1.0 || b <= a) continue;
    const size_t r = std::min(ramp, (b - a) / 2);
    for (size_t k = a; k < b; ++k) {
      double w = 1.0;
      if (r > 0 && k - a < r) w = static_cast<double>(k - a) / r;
      if (r > 0 && b - 1 - k < r) w = std::min(w, static_cast<double>(b - 1 - k) / r);
      s[k] = static_cast<float>(s[k] * (1.0 + (g - 1.0) * w));
    }
  }
}

bool is_vowel_phone(const std::string& ph) {
  static const char* vowels[] = {"a", "ee", "oo", "e",  "o",  "i", "u",
                                 "@", "an", "en", "in", "on", "un"};
  for (const char* v : vowels) {
    if (ph == v) return true;
  }
  return false;
}

// br4 phoneme to espeak-ng's Portuguese phoneme mnemonic.
std::string espeak_phone(const std::string& ph) {
  static const std::map<std::string, std::string> table = {
      {"ee", "E"},  {"oo", "O"},  {"@", "&~"}, {"an", "&~"}, {"en", "e~"}, {"in", "i~"},
      {"on", "o~"}, {"un", "u~"}, {"y", "I"},  {"w", "U"},   {"j", "Z"},   {"x", "S"},
      {"lh", "lj"}, {"nh", "n^"}, {"rr", "x"}, {"r2", "r"},  {"_", ""}};
  auto it = table.find(ph);
  return it == table.end() ? ph : it->second;
}

bool parse_units(const std::string& path, std::vector<unit_spec>& units) {
  std::ifstream f(path);
  if (!f) return false;
  std::string line;
  while (std::getline(f, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    unit_spec u;
    in >> u.name;
    std::string tok;
    bool inside = false;
    while (in >> tok) {
      bool open = tok.front() == '[';
      bool close = tok.back() == ']';
      if (open) tok.erase(0, 1);
      if (close) tok.pop_back();
      if (open) {
        inside = true;
        u.keep_from = u.phones.size();
      }
      if (!tok.empty()) {
        // "n:20": a phoneme held for a given time, in milliseconds.
        const size_t colon = tok.find(':');
        u.durations.push_back(colon == std::string::npos ? 0 : std::atoi(tok.c_str() + colon + 1));
        u.phones.push_back(tok.substr(0, colon));
      }
      if (close && inside) {
        u.keep_to = u.phones.size();
        inside = false;
      }
    }
    if (u.name.empty() || u.keep_to <= u.keep_from) {
      std::fprintf(stderr, "gen_voice: bad unit line: %s\n", line.c_str());
      return false;
    }
    units.push_back(std::move(u));
  }
  return true;
}

// A sound's name becomes a file name in the letters folder: letters, digits
// and "_" only, so that no name reaches another folder.
bool sound_name_ok(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '_') return false;
  }
  return true;
}

bool parse_sounds(const std::string& path, std::vector<sound_spec>& sounds) {
  std::ifstream f(path);
  if (!f) return false;
  std::string line;
  while (std::getline(f, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    sound_spec s{line.substr(0, tab), line.substr(tab + 1)};
    // The text is handed to espeak-ng as an argument: one starting with "-"
    // would be taken as an option.
    if (!sound_name_ok(s.name) || s.text.empty() || s.text[0] == '-') {
      std::fprintf(stderr,
                   "gen_voice: bad sound line (name of letters, digits and _; a text not "
                   "starting with -): %s\n",
                   line.c_str());
      return false;
    }
    sounds.push_back(std::move(s));
  }
  return true;
}

// Runs jobs 0..n-1 on a few threads.
template <typename F>
void parallel(size_t n, int jobs, F work) {
  std::atomic<size_t> next{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < std::max(1, jobs); ++t) {
    threads.emplace_back([&] {
      for (size_t i = next++; i < n; i = next++) work(i);
    });
  }
  for (auto& th : threads) th.join();
}

// Synthesizes one unit; samples at 11025 Hz (not yet scaled).
// A unit ends where its sound does: the decay of the carrier's vowel into the
// pause after it (and the rise of a vowel out of the pause before it) would be
// a drop-out, near or exact digital silence, inside every word the unit is
// joined in. Samples below 2 % of the unit's peak are taken off its end, and
// off its start when it begins with a vowel or glide (a stop keeps its
// closure).
void trim_edges(std::vector<float>& s, bool vowel_start) {
  float peak = 0;
  for (float v : s) peak = std::max(peak, std::abs(v));
  const float threshold = peak * 0.02f;
  size_t a = 0, b = s.size();
  while (b > 1 && std::abs(s[b - 1]) < threshold) --b;
  while (vowel_start && a + 1 < b && std::abs(s[a]) < threshold) ++a;
  s = std::vector<float>(s.begin() + static_cast<long>(a), s.begin() + static_cast<long>(b));
}

bool make_unit(const unit_spec& u, voice_kind voice, const std::string& tmp, size_t index,
               std::vector<float>& out) {
  const std::string wav = tmp + "/u" + std::to_string(index) + ".wav";
  pcm p;
  if (voice == voice_kind::mbrola) {
    const std::string pho = tmp + "/u" + std::to_string(index) + ".pho";
    std::ofstream f(pho);
    double start_ms = 0, end_ms = 0, total_ms = 0;
    auto duration = [&u](size_t i) {
      return u.durations[i] > 0 ? u.durations[i] : duration_ms(u.phones[i]);
    };
    for (size_t i = 0; i < u.phones.size(); ++i) {
      const int d = duration(i);
      if (i == u.keep_from) start_ms = total_ms;
      total_ms += d;
      if (i + 1 == u.keep_to) end_ms = total_ms;
      f << u.phones[i] << " " << d;
      if (is_vowel_phone(u.phones[i]) || u.phones[i] == "y" || u.phones[i] == "w") {
        f << " 0 200 100 190";
      }
      f << "\n";
    }
    f.close();
    if (!run({"mbrola", "-e", br4_voice_path, pho, wav}) || !read_wav(wav, p)) return false;
    // The synthesizer keeps durations to within a pitch period: scale the cut.
    const double scale = p.s.size() / (total_ms * p.rate / 1000.0);
    std::vector<size_t> bounds{0};
    double at_ms = 0;
    for (size_t i = 0; i < u.phones.size(); ++i) {
      at_ms += duration(i);
      bounds.push_back(static_cast<size_t>(at_ms * p.rate / 1000.0 * scale));
    }
    apply_phone_gains(p.s, u.phones, bounds, p.rate);
    size_t a = static_cast<size_t>(start_ms * p.rate / 1000.0 * scale);
    size_t b = std::min(p.s.size(), static_cast<size_t>(end_ms * p.rate / 1000.0 * scale));
    if (b <= a) return false;
    p.s = std::vector<float>(p.s.begin() + a, p.s.begin() + b);
  } else {
    std::string text = "[[";
    for (size_t i = u.keep_from; i < u.keep_to; ++i) {
      if (is_vowel_phone(u.phones[i]) && text.find('\'') == std::string::npos) text += "'";
      text += espeak_phone(u.phones[i]);
    }
    // A consonant alone gets a short reduced vowel, or a stop would be silent.
    if (text.find('\'') == std::string::npos) text += "I";
    text += "]]";
    if (!run({"espeak-ng", "-v", "pt-br", "-s", "150", "-w", wav, text}) || !read_wav(wav, p)) {
      return false;
    }
    trim(p);
  }
  out = resample(p.s, p.rate, output_rate);
  const std::string& first = u.phones[u.keep_from];
  trim_edges(out, is_vowel_phone(first) || first == "y" || first == "w");
  fade(out, 40);
  std::error_code ec;
  fs::remove(wav, ec);
  return !out.empty();
}

bool make_sound(const sound_spec& s, voice_kind voice, const std::string& tmp, size_t index,
                std::vector<float>& out) {
  const std::string wav = tmp + "/s" + std::to_string(index) + ".wav";
  const std::string v = voice == voice_kind::mbrola ? "mb-br4" : "pt-br";
  pcm p;
  if (!run({"espeak-ng", "-v", v, "-s", "165", "-w", wav, s.text}) || !read_wav(wav, p)) {
    return false;
  }
  trim(p);
  out = resample(p.s, p.rate, output_rate);
  fade(out, 30);
  std::error_code ec;
  fs::remove(wav, ec);
  return !out.empty();
}

// Telephone tones: the standard pair of frequencies for each key, 150 ms.
bool make_tones(const std::string& letters) {
  struct tone {
    const char* name;
    int low, high;
  } tones[] = {{"1", 697, 1209}, {"2", 697, 1336}, {"3", 697, 1477}, {"4", 770, 1209},
               {"5", 770, 1336}, {"6", 770, 1477}, {"7", 852, 1209}, {"8", 852, 1336},
               {"9", 852, 1477}, {"X", 941, 1209}, {"0", 941, 1336}, {"#", 941, 1477}};
  const double pi = 3.14159265358979323846;
  for (const auto& t : tones) {
    std::vector<float> s(output_rate * 150 / 1000);
    for (size_t i = 0; i < s.size(); ++i) {
      const double x = static_cast<double>(i) / output_rate;
      s[i] = static_cast<float>(0.45 * std::sin(2 * pi * t.low * x) +
                                0.45 * std::sin(2 * pi * t.high * x));
    }
    fade(s, 55);
    if (!write_wave(letters + "/dtmf_" + t.name + ".wav", to_u8(s, 1.0f))) return false;
  }
  return true;
}

bool write_database(const std::string& folder, const std::string& name,
                    std::vector<std::pair<std::string, std::vector<uint8_t>>> units) {
  std::sort(units.begin(), units.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string ind, dif;
  for (const auto& [unit, samples] : units) {
    if (unit.size() > 8 || samples.size() > 65535) {
      std::fprintf(stderr, "gen_voice: unit %s does not fit the index\n", unit.c_str());
      return false;
    }
    uint8_t rec[15] = {};
    rec[0] = static_cast<uint8_t>(unit.size());
    std::memcpy(rec + 1, unit.data(), unit.size());
    rec[9] = static_cast<uint8_t>(samples.size());
    rec[10] = static_cast<uint8_t>(samples.size() >> 8);
    const uint32_t off = static_cast<uint32_t>(dif.size());
    for (int i = 0; i < 4; ++i) rec[11 + i] = static_cast<uint8_t>(off >> (8 * i));
    ind.append(reinterpret_cast<const char*>(rec), 15);
    dif.append(samples.begin(), samples.end());
  }
  std::ofstream fi(folder + "/" + name + ".IND", std::ios::binary);
  std::ofstream fd(folder + "/" + name + ".DIF", std::ios::binary);
  fi << ind;
  fd << dif;
  return fi && fd;
}

int usage() {
  std::fprintf(stderr,
               "usage: gen_voice --units FILE --sounds FILE --letters DIR --diphones DIR "
               "[--database NAME] [--stamp FILE] [--jobs N]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  options opt;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i], value = argv[i + 1];
    if (key == "--units")
      opt.units = value;
    else if (key == "--sounds")
      opt.sounds = value;
    else if (key == "--letters")
      opt.letters = value;
    else if (key == "--diphones")
      opt.diphones = value;
    else if (key == "--database")
      opt.database = value;
    else if (key == "--stamp")
      opt.stamp = value;
    else if (key == "--jobs")
      opt.jobs = std::max(1, std::atoi(value.c_str()));
    else
      return usage();
  }
  if (argc % 2 == 0 || opt.units.empty() || opt.sounds.empty() || opt.letters.empty() ||
      opt.diphones.empty()) {
    return usage();
  }
  const auto started = std::chrono::steady_clock::now();

  std::vector<unit_spec> units;
  std::vector<sound_spec> sounds;
  if (!parse_units(opt.units, units) || !parse_sounds(opt.sounds, sounds)) {
    std::fprintf(stderr, "gen_voice: cannot use %s or %s\n", opt.units.c_str(), opt.sounds.c_str());
    return 1;
  }

  voice_kind voice = voice_kind::none;
  const bool espeak = program_exists("espeak-ng");
  if (espeak && program_exists("mbrola") && fs::exists(br4_voice_path)) {
    voice = voice_kind::mbrola;
  } else if (espeak) {
    voice = voice_kind::espeak;
  }
  if (voice == voice_kind::none) {
    std::fprintf(stderr,
                 "gen_voice: warning: neither MBROLA br4 nor espeak-ng is installed; "
                 "the built-in voice and the recorded sounds are not made\n");
    return 0;
  }

  std::error_code ec;
  fs::create_directories(opt.letters, ec);
  fs::create_directories(opt.diphones, ec);
  char tmpl[] = "/tmp/gen_voice.XXXXXX";
  if (!mkdtemp(tmpl)) {
    std::perror("gen_voice: mkdtemp");
    return 1;
  }
  const std::string tmp = tmpl;

  // Units: synthesized, then scaled together so their loudness stays related.
  std::vector<std::vector<float>> unit_samples(units.size());
  std::vector<char> unit_ok(units.size(), 0);
  parallel(units.size(), opt.jobs,
           [&](size_t i) { unit_ok[i] = make_unit(units[i], voice, tmp, i, unit_samples[i]); });
  float peak = 0;
  for (const auto& s : unit_samples) peak = std::max(peak, peak_of(s));
  std::vector<std::pair<std::string, std::vector<uint8_t>>> db;
  int failed = 0;
  for (size_t i = 0; i < units.size(); ++i) {
    if (!unit_ok[i]) {
      std::fprintf(stderr, "gen_voice: unit %s could not be made\n", units[i].name.c_str());
      ++failed;
      continue;
    }
    db.push_back({units[i].name, to_u8(unit_samples[i], peak > 0 ? 0.9f / peak : 1.0f)});
  }

  // Recorded sounds: each brought to the same peak level.
  std::vector<char> sound_ok(sounds.size(), 0);
  parallel(sounds.size(), opt.jobs, [&](size_t i) {
    std::vector<float> s;
    if (!make_sound(sounds[i], voice, tmp, i, s)) return;
    const float p = peak_of(s);
    sound_ok[i] =
        write_wave(opt.letters + "/" + sounds[i].name + ".wav", to_u8(s, p > 0 ? 0.85f / p : 1.0f));
  });
  for (size_t i = 0; i < sounds.size(); ++i) {
    if (!sound_ok[i]) {
      std::fprintf(stderr, "gen_voice: sound %s could not be made\n", sounds[i].name.c_str());
      ++failed;
    }
  }
  fs::remove_all(tmp, ec);

  if (!write_database(opt.diphones, opt.database, db) || !make_tones(opt.letters)) {
    std::fprintf(stderr, "gen_voice: cannot write into %s or %s\n", opt.diphones.c_str(),
                 opt.letters.c_str());
    return 1;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("gen_voice: %zu units, %zu sounds and 12 tones with %s in %.1f s\n", db.size(),
              sounds.size() - static_cast<size_t>(std::count(sound_ok.begin(), sound_ok.end(), 0)),
              voice == voice_kind::mbrola ? "MBROLA br4" : "espeak-ng pt-br", seconds);
  if (failed > 0) {
    std::fprintf(stderr, "gen_voice: warning: %d items could not be made\n", failed);
    return 0;
  }
  if (!opt.stamp.empty()) {
    std::ofstream stamp(opt.stamp);
    stamp << (voice == voice_kind::mbrola ? "mbrola br4\n" : "espeak-ng pt-br\n");
  }
  return 0;
}
