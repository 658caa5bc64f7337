// The installed game and its Debian package: `cmake --install` into a
// temporary prefix lays out programs, data root, menu entry, icon, manual
// pages and guide, and the installed program plays from there, finding its
// data root from its own place (no --data, no environment variable);
// `cpack -G DEB` makes a package whose control fields and contents are
// checked with dpkg-deb (nothing is installed on the system). Also the clear
// failure at start-up: one line on standard error and exit code 2.
//
// The package test makes a .deb of this (sanitizer) build, uncompressed to
// stay quick (a few seconds).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"
#include "tests/e2e/game_run.h"

namespace {

namespace fs = std::filesystem;

const std::string build_dir = TORVELIN_BINARY_DIR;

// What an installed tree holds, below the prefix.
const char* const installed_files[] = {
    "bin/torvelin",
    "bin/torvelin-tool",
    "share/torvelin/TALVEK.INI",
    "share/torvelin/book.txt",
    "share/torvelin/som/difones/difbr.IND",
    "share/torvelin/som/difones/difbr.DIF",
    "share/torvelin/som/difones/regras.rgr",
    "share/torvelin/som/letras/_65.wav",
    "share/torvelin/tts/portug.dfn",
    "share/applications/torvelin.desktop",
    "share/icons/hicolor/scalable/apps/torvelin.svg",
    "share/man/man6/torvelin.6",
    "share/man/pt_BR/man6/torvelin.6",
    "share/doc/torvelin/guia.md",
};

// Installs the build into prefix; the output of cmake when it fails.
std::string install_into(const std::string& prefix) {
  const std::string cmake = e2e::find_program("cmake");
  const e2e::run_result r =
      e2e::run({cmake, "--install", build_dir, "--prefix", prefix}, {}, 120000);
  return r.exit_code == 0 ? "" : r.output;
}

TEST(Install, LaysOutTheTreeAndPlaysFromIt) {
  e2e::temp_folder prefix;
  ASSERT_FALSE(prefix.path().empty());
  ASSERT_EQ(install_into(prefix.path()), "");
  for (const char* file : installed_files) {
    EXPECT_TRUE(fs::is_regular_file(prefix.path() + "/" + file)) << file;
  }
  const std::string desktop =
      e2e::read_file(prefix.path() + "/share/applications/torvelin.desktop");
  for (const char* line : {"Categories=Game;BoardGame;\n", "Name[pt_BR]=Xadrez Torvelin\n",
                           "Exec=torvelin\n", "Icon=torvelin\n"}) {
    EXPECT_NE(desktop.find(line), std::string::npos) << line;
  }
  const std::string validate = e2e::find_program("desktop-file-validate");
  if (!validate.empty()) {
    const e2e::run_result v =
        e2e::run({validate, prefix.path() + "/share/applications/torvelin.desktop"}, {}, 10000);
    EXPECT_EQ(v.exit_code, 0) << v.output;
  }

  // The installed program, started from a folder of its own with no
  // TALVEK.INI and no user configuration: the shipped settings and voice.
  e2e::temp_folder play;
  e2e::write_file(play.path() + "/keys.txt", "e2e4<Enter>");
  const std::vector<std::string> env = {"XDG_CONFIG_HOME=" + play.path() + "/cfg",
                                        "HOME=" + play.path()};
  const std::vector<std::string> argv = {prefix.path() + "/bin/torvelin",
                                         "--headless",
                                         "--keys",
                                         play.path() + "/keys.txt",
                                         "--no-sound",
                                         "--speech-log",
                                         play.path() + "/speech.txt",
                                         "--screen-dump",
                                         play.path() + "/dump.txt",
                                         "--voice",
                                         "builtin"};
  e2e::run_result r = e2e::run(argv, env, 120000);
  EXPECT_EQ(r.exit_code, 255) << r.output;
  const std::string speech = e2e::read_file(play.path() + "/speech.txt");
  std::string missing;
  EXPECT_TRUE(in_order(
      speech,
      {"phrase Aperte F\n", "char 101\n", "char 52\n", "phrase Pe\xC3\xA3o\n", "phrase Meu jogo\n"},
      &missing))
      << "not said: [" << missing << "]\n"
      << speech;
  EXPECT_EQ(speech.find("(missing)"), std::string::npos) << speech;

  // Without the installed voice the installed program says so: it reads
  // the installed data root, not the build's.
  fs::remove(prefix.path() + "/share/torvelin/som/difones/difbr.IND");
  r = e2e::run(argv, env, 120000);
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.output.find("torvelin: A voz embutida n\xC3\xA3o foi encontrada: falta " +
                          prefix.path() + "/share/torvelin/som/difones/difbr.IND"),
            std::string::npos)
      << r.output;
}

// The value of a field of dpkg-deb --info ("Depends", ...).
std::string control_field(const std::string& info, const std::string& name) {
  const size_t at = info.find("\n " + name + ": ");
  if (at == std::string::npos) return "";
  const size_t start = at + name.size() + 4;
  return info.substr(start, info.find('\n', start) - start);
}

// The libraries the programs open at their first use, not at start
// (platform/shared_library), by the sonames they open.
const char* const opened_libraries[] = {
    "libcurl.so.4",     "libbrlapi.so.0.8",     "libspeechd.so.2",   "libespeak-ng.so.1",
    "libSDL2-2.0.so.0", "libSDL2_ttf-2.0.so.0", "libfontconfig.so.1"};

TEST(Install, DebianPackageNamesItsDependencies) {
  const std::string cpack = e2e::find_program("cpack");
  const std::string dpkg_deb = e2e::find_program("dpkg-deb");
  if (cpack.empty() || dpkg_deb.empty()) GTEST_SKIP() << "cpack or dpkg-deb is missing";
  e2e::temp_folder out;
  ASSERT_FALSE(out.path().empty());
  const e2e::run_result made =
      e2e::run({cpack, "-G", "DEB", "--config", build_dir + "/CPackConfig.cmake", "-B", out.path()},
               {}, 300000);
  ASSERT_EQ(made.exit_code, 0) << made.output;
  std::string deb;
  for (const auto& entry : fs::directory_iterator(out.path())) {
    if (entry.path().extension() == ".deb") deb = entry.path().string();
  }
  ASSERT_FALSE(deb.empty()) << made.output;

  const std::string info = e2e::run({dpkg_deb, "--info", deb}, {}, 30000).output;
  EXPECT_EQ(control_field(info, "Package"), "torvelin");
  EXPECT_EQ(control_field(info, "Section"), "games");
  EXPECT_EQ(control_field(info, "Recommends"), "mbrola, mbrola-br4");
  const std::string depends = control_field(info, "Depends");
  std::set<std::string> named;
  std::istringstream list(depends);
  for (std::string item; std::getline(list, item, ',');) {
    item.erase(0, item.find_first_not_of(' '));
    named.insert(item.substr(0, item.find(' ')));
  }

  // Every shared library the program names (NEEDED) comes from a package
  // the package depends on (the sanitizer runtimes of this test build aside).
  // Merged /usr: dpkg knows each file by one of its two names, so both are
  // asked, all in one query.
  const std::string program = build_dir + "/torvelin";
  const std::string ldd = e2e::run({"ldd", program}, {}, 30000).output;
  std::istringstream dynamic(e2e::run({"readelf", "-d", program}, {}, 30000).output);
  std::vector<std::string> paths;
  std::vector<std::string> query = {"dpkg", "-S"};
  for (std::string line; std::getline(dynamic, line);) {
    if (line.find("(NEEDED)") == std::string::npos) continue;
    const size_t name_at = line.find('[') + 1;
    const std::string soname = line.substr(name_at, line.find(']') - name_at);
    if (soname.rfind("libasan", 0) == 0 || soname.rfind("libubsan", 0) == 0) continue;
    const size_t at = ldd.find(soname + " => ");
    ASSERT_NE(at, std::string::npos) << soname;
    const size_t path_at = at + soname.size() + 4;
    const std::string path = ldd.substr(path_at, ldd.find(' ', path_at) - path_at);
    paths.push_back(path);
    query.push_back(path);
    query.push_back(path.rfind("/usr/", 0) == 0 ? path.substr(4) : "/usr" + path);
  }
  EXPECT_GT(paths.size(), 3u) << ldd;
  // So does every library the programs open at their first use.
  const std::string cache = e2e::run({"ldconfig", "-p"}, {}, 30000).output;
  for (const char* soname : opened_libraries) {
    const size_t at = cache.find(std::string("\t") + soname + " (");
    ASSERT_NE(at, std::string::npos) << soname << " is not installed";
    const size_t path_at = cache.find("=> ", at) + 3;
    const std::string path = cache.substr(path_at, cache.find('\n', path_at) - path_at);
    paths.push_back(path);
    query.push_back(path);
    query.push_back(path.rfind("/usr/", 0) == 0 ? path.substr(4) : "/usr" + path);
  }
  const std::string owners = "\n" + e2e::run(query, {}, 60000).output;
  for (const std::string& path : paths) {
    const std::string other = path.rfind("/usr/", 0) == 0 ? path.substr(4) : "/usr" + path;
    std::string owner;
    for (const std::string& name : {path, other}) {
      const size_t end = owners.find(": " + name + "\n");
      if (end == std::string::npos) continue;
      const size_t start = owners.rfind('\n', end) + 1;
      owner = owners.substr(start, end - start);
      owner = owner.substr(0, owner.find(':'));
      break;
    }
    EXPECT_TRUE(named.count(owner))
        << path << " comes from \"" << owner << "\", not in " << depends;
  }

  const std::string contents = e2e::run({dpkg_deb, "--contents", deb}, {}, 30000).output;
  for (const char* file : installed_files) {
    EXPECT_NE(contents.find(std::string("./usr/") + file + "\n"), std::string::npos) << file;
  }
}

// A missing data folder, a data root without the voice and an unreadable
// TALVEK.INI each end a headless run at once with one clear line on
// standard error and exit code 2.
TEST(StartupFailure, OneClearLineAndCode2) {
  game_e2e::game_folder folder;
  const fs::path voiceless = folder.path("voiceless");
  fs::create_directories(voiceless);
  const fs::path real = fs::path(build_dir) / "share" / "torvelin";
  for (const auto& entry : fs::directory_iterator(real)) {
    if (entry.path().filename() != "som") {
      fs::create_symlink(entry.path(), voiceless / entry.path().filename());
    }
  }
  const fs::path config = folder.path("cfg") / "talvek";
  struct failure_case {
    std::vector<std::string> args;  // after the program
    bool broken_config;             // the user's TALVEK.INI is a broken link
    std::string line;               // what standard error holds
  };
  const std::vector<failure_case> cases = {
      {{"--data", folder.path("nowhere").string()},
       false,
       "torvelin: A pasta de dados dada em --data n\xC3\xA3o existe: " +
           folder.path("nowhere").string() + "\n"},
      {{"--data", voiceless.string()},
       false,
       "torvelin: A voz embutida n\xC3\xA3o foi encontrada: falta " + voiceless.string() +
           "/som/difones/difbr.IND ou " + voiceless.string() + "/som/difones/difbr.DIF.\n"},
      {{"--data", real.string()},
       true,
       "torvelin: N\xC3\xA3o consigo ler o arquivo de configura\xC3\xA7\xC3\xA3o " +
           (config / "TALVEK.INI").string() + ".\n"},
  };
  for (const failure_case& c : cases) {
    fs::remove_all(config);
    if (c.broken_config) {
      fs::create_directories(config);
      fs::create_symlink(folder.path("no-such-file"), config / "TALVEK.INI");
    }
    std::vector<std::string> argv = {build_dir + "/torvelin", "--headless", "--no-sound"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const e2e::run_result r =
        e2e::run(argv, {"XDG_CONFIG_HOME=" + folder.path("cfg").string()}, 60000);
    EXPECT_EQ(r.exit_code, 2) << c.line;
    EXPECT_EQ(r.output, c.line);
  }
}

// With a screen asked for (here --terminal, which falls back to the
// headless screen without a terminal), the line is also shown and spoken:
// by the espeak-ng program when the built-in voice cannot start, else by
// the built-in voice; the game ends with 2 at the next key.
TEST(StartupFailure, ShownAndSpokenWhenAScreenIsUp) {
  game_e2e::game_folder folder;
  const fs::path config = folder.path("cfg") / "talvek";
  const std::string real = build_dir + "/share/torvelin";
  struct shown_case {
    std::string data;    // --data
    bool broken_config;  // the user's TALVEK.INI is a broken link
    std::string shown;   // on the screen
    std::string said;    // in the speech log
  };
  const std::vector<shown_case> cases = {
      {folder.path("nowhere").string(), false, "A pasta de dados dada em --data n\xC3\xA3o existe:",
       "espeak-ng A pasta de dados dada em --data n\xC3\xA3o existe: "},
      {real, true, "N\xC3\xA3o consigo ler o arquivo de configura\xC3\xA7\xC3\xA3o",
       // Said by whichever voice the shipped settings start.
       "N\xC3\xA3o consigo ler o arquivo de configura\xC3\xA7\xC3\xA3o"},
  };
  for (const shown_case& c : cases) {
    fs::remove_all(config);
    if (c.broken_config) {
      fs::create_directories(config);
      fs::create_symlink(folder.path("no-such-file"), config / "TALVEK.INI");
    }
    e2e::write_file(folder.path("keys.txt").string(), "x");
    fs::remove(folder.path("speech.txt"));
    const e2e::run_result r = e2e::run(
        {build_dir + "/torvelin", "--terminal", "--no-sound", "--keys",
         folder.path("keys.txt").string(), "--screen-dump", folder.path("dump.txt").string(),
         "--speech-log", folder.path("speech.txt").string(), "--data", c.data},
        {"XDG_CONFIG_HOME=" + folder.path("cfg").string()}, 60000);
    EXPECT_EQ(r.exit_code, 2) << r.output;
    const std::string screen = e2e::read_file(folder.path("dump.txt"));
    EXPECT_NE(screen.find(c.shown), std::string::npos) << screen;
    EXPECT_NE(screen.find("Tecle algo para sair."), std::string::npos) << screen;
    const std::string speech = e2e::read_file(folder.path("speech.txt"));
    EXPECT_NE(speech.find(c.said), std::string::npos) << speech;
    // The closing line is said as well as shown.
    EXPECT_NE(speech.find("Tecle algo para sair"), std::string::npos) << speech;
  }
}

}  // namespace
