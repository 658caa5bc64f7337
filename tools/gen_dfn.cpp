// gen_dfn: writes the diphone list of an installed MBROLA voice for the
// Portuguese text-to-speech. It sends MBROLA (with -e, so a missing diphone is
// a warning) one utterance holding every ordered pair of the voice's phoneme
// names, reads the warnings that name the missing pairs, and writes every
// other pair as a line "A-B". If MBROLA cannot be run, or does not answer in
// 30 seconds, the existing list is left as it is and the build goes on.
//
// usage: gen_dfn MBROLA VOICE OUTPUT
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The phoneme names of the br4 voice probed in pairs.
const char* const phoneme_names[] = {"a",  "@",  "e",  "ee", "i", "o",  "oo", "u", "an", "en",
                                     "in", "on", "un", "b",  "d", "f",  "g",  "h", "j",  "k",
                                     "l",  "lh", "m",  "m2", "n", "nh", "p",  "r", "r2", "rr",
                                     "s",  "s2", "t",  "v",  "w", "x",  "y",  "z", "_"};

// Runs MBROLA on the phoneme file, its warnings going to err_path; false if
// it could not be run or took longer than 30 seconds.
bool run_mbrola(const std::string& mbrola, const std::string& voice, const std::string& pho,
                const std::string& wav, const std::string& err_path) {
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    int fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) dup2(fd, 2);
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 1);
    execl(mbrola.c_str(), mbrola.c_str(), "-e", voice.c_str(), pho.c_str(), wav.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int status = 0;
  while (true) {
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    if (r < 0) return false;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: gen_dfn MBROLA VOICE OUTPUT\n");
    return 2;
  }
  std::string mbrola = argv[1], voice = argv[2], output = argv[3];
  std::string base = output + ".probe";
  std::string pho = base + ".pho", wav = base + ".wav", err = base + ".err";
  {
    std::ofstream out(pho);
    for (const char* a : phoneme_names) {
      for (const char* b : phoneme_names) out << a << " 30 50 120\n" << b << " 30 50 120\n";
    }
    out << "_ 30 50 120\n";
  }
  bool ran = run_mbrola(mbrola, voice, pho, wav, err);
  std::set<std::string> missing;
  if (ran) {
    std::ifstream in(err);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string w1, pair, w3;
      if (words >> w1 >> pair >> w3 && w1 == "Warning:" && w3 == "unknown,") missing.insert(pair);
    }
  }
  std::remove(pho.c_str());
  std::remove(wav.c_str());
  std::remove(err.c_str());
  if (!ran) {
    std::fprintf(stderr, "gen_dfn: %s did not run; keeping %s\n", mbrola.c_str(), output.c_str());
    return 0;
  }
  // Written beside the list and renamed over it, so that an interrupted
  // build never leaves a cut list behind.
  std::string fresh = output + ".new";
  std::ofstream out(fresh, std::ios::trunc);
  out << "; Diphones of the MBROLA voice " << voice << ", probed by gen_dfn.\n";
  int count = 0;
  for (const char* a : phoneme_names) {
    for (const char* b : phoneme_names) {
      std::string pair = std::string(a) + "-" + b;
      if (missing.count(pair)) continue;
      out << pair << "\n";
      ++count;
    }
  }
  out.close();
  if (!out || std::rename(fresh.c_str(), output.c_str()) != 0) {
    std::remove(fresh.c_str());
    std::fprintf(stderr, "gen_dfn: cannot write %s\n", output.c_str());
    return 1;
  }
  std::printf("gen_dfn: %d diphones of %s\n", count, voice.c_str());
  return 0;
}
