// speed_steps: one speech speed for every voice (see speed_steps.h).
#include "speech/speed_steps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "console/keyboard.h"
#include "platform/config.h"
#include "platform/profile.h"
#include "speech/speaker.h"

namespace speech {

namespace {

// How many times faster than step 3 each step speaks, step 1 first.
constexpr double step_factors[] = {0.6, 0.8, 1.0, 1.5, 2.5};

// The words a minute of speech-dispatcher's espeak-ng module at its rates
// -100, 0 and 100 (its shipped configuration).
constexpr double speechd_slowest_wpm = 80;
constexpr double speechd_normal_wpm = 170;
constexpr double speechd_fastest_wpm = 449;

// Straight lines through the espeak-ng module's three known points: rate -50 gives 170 - 50 × 90 /
// 100 = 125 wpm, and rate 50 gives 170 + 50 × 279 / 100 = 309.5 wpm.
double speechd_wpm(double rate) {
  return rate < 0 ? speechd_normal_wpm + rate * (speechd_normal_wpm - speechd_slowest_wpm) / 100
                  : speechd_normal_wpm + rate * (speechd_fastest_wpm - speechd_normal_wpm) / 100;
}

// The inverse of speechd_wpm, split at 170 wpm the same way: 125 wpm gives (125 - 170) × 100 / 90
// = -50.
double speechd_rate_of(double wpm) {
  return wpm < speechd_normal_wpm
             ? (wpm - speechd_normal_wpm) * 100 / (speechd_normal_wpm - speechd_slowest_wpm)
             : (wpm - speechd_normal_wpm) * 100 / (speechd_fastest_wpm - speechd_normal_wpm);
}

}  // namespace

double speed_step_factor(int step) {
  // A step outside 1 ... 5, such as 0 or 9, is read as step 3 and so gets factor 1.0.
  if (step < slowest_speed_step || step > fastest_speed_step) step = default_speed_step;
  return step_factors[step - slowest_speed_step];
}

double portuguese_duration_factor(int rate, int step) {
  // Rate 3 at step 5 gives (0.8 - 0.2) / 2.5 = 0.24; rate 12 at step 3 gives 0, which is raised to
  // 0.05.
  return std::max(0.05, (0.8 - rate / 15.0) / speed_step_factor(step));
}

int espeak_words_per_minute(int rate, int step) {
  // Rate 5 at step 4 gives 250 × 1.5 = 375; rate 20 at step 5 gives 1187.5, which is held at 450.
  const double wpm = (175 + 15 * rate) * speed_step_factor(step);
  return std::clamp(static_cast<int>(std::lround(wpm)), 80, 450);
}

int speechd_rate(int rate, int step) {
  const int base = std::clamp(rate * 10, -100, 100);
  // At factor 1 the base rate is returned as it is, so step 3 never passes through the rounding of
  // the words-a-minute round trip.
  if (speed_step_factor(step) == 1.0) return base;
  // Rate 2 at step 2 gives base 20 and 225.8 wpm; times 0.8 that is 180.64 wpm, which maps back to
  // rate 3.81 and rounds to 4.
  const double wanted = speechd_wpm(base) * speed_step_factor(step);
  return std::clamp(static_cast<int>(std::lround(speechd_rate_of(wanted))), -100, 100);
}

std::string speed_step_text(int step) {
  return "Velocidade " + std::to_string(step);
}

namespace {

void say(const std::string& text, bool written) {
  if (written)
    writeln_spoken(text);
  else
    speak_text(text);
}

}  // namespace

int choose_speed_step(bool written) {
  speak_sound("_VELOC");
  uint8_t key;
  do {
    // Keys typed ahead are each read and spoken, and only the last one chooses the step.
    key = read_key_spoken();
  } while (console::key_available());
  // Esc or Enter leaves speech running at its current step.
  if (key == console::key::esc || key == console::key::enter) return 0;
  // The folder is copied because speech_end forgets the start's folders, and the reference would
  // then no longer hold the folder given to speech_start.
  const std::string folder = message_sound_folder();
  speech_end();
  // The key '4' gives step 4; speech_start maps keys below '1' to the configured step and any
  // other key to 3.
  speech_start(key - '0', folder);
  // The step is read back because speech_start may have replaced the key's value.
  const int step = speech_speed();
  say(speed_step_text(step), written);
  std::string why;
  // When the step cannot be saved, the new speed still holds for this run.
  if (!platform::profile_write(platform::user_profile_path(), "TRADUTOR", "VELOCIDADE",
                               std::to_string(step), &why)) {
    std::fprintf(stderr, "torvelin: the speech speed was not saved: %s\n", why.c_str());
    say("A velocidade muda agora, mas n\xE3o foi gravada.", written);
  }
  return step;
}

}  // namespace speech
