// Message catalogue: every key the code names is in it and every entry is
// named, a few texts pinned, lookup rules, the piece keys, and what announce
// and say_message write and speak (through a recorder).
#include "game/messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/speech_recorder.h"

using game_test::record_speech;
using game_test::recorder;

namespace {

// Converts readable UTF-8 text (characters up to U+00FF only) to the
// single-byte Windows-1252 form the catalogue holds.
std::string cp1252(const char* utf8) {
  // Bytes below 0x80 are copied; a two-byte UTF-8 sequence folds into one byte, e.g. C3 A9 gives
  // ((0xC3 & 0x1F) << 6) | (0xA9 & 0x3F) = (3 << 6) | 0x29 = 0xE9.
  std::string out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p != 0; ++p) {
    if (*p < 0x80) {
      out += static_cast<char>(*p);
    } else {
      // Only lead bytes C2 and C3 encode code points below U+0100, so the result fits one byte;
      // any other lead byte fails the running test.
      EXPECT_TRUE(*p == 0xC2 || *p == 0xC3) << "character beyond U+00FF in " << utf8;
      out += static_cast<char>(((*p & 0x1F) << 6) | (p[1] & 0x3F));
      // Steps past the continuation byte just folded in.
      ++p;
    }
  }
  return out;
}

// The catalogue keys the sources name: every "XD..." string literal of the
// program's folders, the catalogue itself left out.
std::set<std::string> keys_in_sources() {
  namespace fs = std::filesystem;
  // Group 1 captures the key without its quotes, so only whole literals of XD followed by capitals
  // and digits count.
  const std::regex literal("\"(XD[A-Z0-9]+)\"");
  const fs::path root = TORVELIN_SOURCE_DIR;
  std::set<std::string> keys;
  for (const char* folder :
       {"platform", "console", "tts", "speech", "dialogs", "engine", "game", "tools"}) {
    // Every .cpp and .h file below each listed folder is scanned; a folder left off the list goes
    // unchecked.
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root / folder)) {
      const fs::path& path = e.path();
      if (path.extension() != ".cpp" && path.extension() != ".h") continue;
      // The catalogue names every key in its own entries, so scanning it would make each entry
      // look used.
      if (path == root / "game" / "messages.cpp") continue;
      // Each file is read whole; the set keeps each key once however often it appears.
      std::ifstream in(path, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      const std::string source = text.str();
      for (std::sregex_iterator it(source.begin(), source.end(), literal), end; it != end; ++it) {
        keys.insert((*it)[1].str());
      }
    }
  }
  return keys;
}

// Linear search comparing the whole key with each entry's key.
bool in_catalogue(const std::string& key) {
  for (const game::message_entry& m : game::messages) {
    if (key == m.key) return true;
  }
  return false;
}

TEST(Catalogue, EveryKeyTheCodeNamesIsInTheCatalogueAndEveryEntryIsNamed) {
  const std::set<std::string> used = keys_in_sources();
  // The scan finds the code's keys: among them the menu's and the questions'.
  ASSERT_GT(used.size(), 100u);
  EXPECT_TRUE(used.count("XDMENUH") && used.count("XDATACB") && used.count("XDTELAPQ"));
  for (const std::string& key : used)
    EXPECT_TRUE(in_catalogue(key)) << key << " is not in the catalogue";
  // An entry is named by the code or is a piece's word.
  std::set<std::string> named = used;
  // Piece keys are reached through the piece table, not a literal in the scanned folders, so they
  // are added by hand.
  for (const char* key : game::piece_message_keys) named.insert(key);
  for (const game::message_entry& m : game::messages) {
    EXPECT_TRUE(named.count(m.key)) << m.key << " is named nowhere in the code";
  }
}

TEST(Catalogue, KeysAreShortAndTextsAreWindows1252) {
  for (const game::message_entry& m : game::messages) {
    const std::string key = m.key;
    // Keys run three to eight characters and start with XD; rfind at position 0 is a prefix test.
    EXPECT_TRUE(key.size() > 2 && key.size() <= 8 && key.rfind("XD", 0) == 0) << key;
    // Looking an entry up by its own key must give back its own text.
    EXPECT_EQ(game::message_text(key), m.text) << key;
    // No UTF-8 sequence: a lead byte C2 or C3 before a continuation byte.
    const std::string text = m.text;
    // Checks each adjacent byte pair: C2 or C3 followed by a byte in 80..BF would be a letter's
    // UTF-8 form instead of its single byte.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
      const unsigned char lead = text[i], next = text[i + 1];
      EXPECT_FALSE((lead == 0xC2 || lead == 0xC3) && next >= 0x80 && next <= 0xBF)
          << key << " holds UTF-8";
    }
  }
}

TEST(Catalogue, PinnedTexts) {
  struct pinned_text {
    const char* key;
    const char* text;  // UTF-8
  };
  const pinned_text pinned[] = {
      {"XDINIC", "Quadrivel - QUERNAL - "},
      {"XDFIM", "Foi um prazer.  Compartilhe e disfrute!"},
      {"XDCHKBRA", "1-0 {Brancas: checkmate}"},
      {"XDMENUH", "  H - histórico"},
      {"XDCNFFIM", "Confirma fim? "},
      {"XDMEUJOG", "Meu jogo: "},
      {"XDCHEQUE", "Cheque"},
      {"XDPEAO", "Peão"},
      {"XDADVFAL", "O adversário externo falhou; o motor interno continua a partida."},
      {"XDKSF2", "Shift+F2: os dez últimos lances"},
      {"XDTELAPQ", "Terminal menor que 80x25: tela cortada."},
      {"XDLUPAON", "Lupa ligada"},
      {"XDLUPAOF", "Lupa desligada"},
      {"XDLUPANA", "A lupa só existe na janela, não no terminal"},
      {"XDTMPLAN", "Tempo máximo por lance (minutos): "},
      {"XDNAOPEN", "O computador não está pensando agora."},
      {"XDVZPGM",
       "A voz portuguesa não pôde começar: falta o programa mbrola. Usando a voz embutida."},
      {"XDVZSPD",
       "O Speech Dispatcher não pôde começar: nenhum speech-dispatcher está rodando. Usando a "
       "voz embutida."},
  };
  // The pinned texts are written readably and converted, so each comparison is against the
  // catalogue's single-byte form.
  for (const pinned_text& p : pinned) EXPECT_EQ(game::message_text(p.key), cp1252(p.text)) << p.key;
  // The accented letters are single Windows-1252 bytes.
  EXPECT_EQ(game::message_text("XDPEAO"), "Pe\xE3o");
  EXPECT_EQ(game::message_text("XDREGR50"),
            "Empate pela regra dos cinq\xFC"
            "enta movimentos");
  EXPECT_EQ(game::message_text("XDUSESET"),
            "Use as setas para op\xE7\xF5"
            "es");
}

TEST(Catalogue, KeysAreDistinct) {
  // Every pair is compared once, n(n-1)/2 checks for n entries.
  for (int i = 0; i < game::message_count; ++i) {
    for (int j = i + 1; j < game::message_count; ++j) {
      EXPECT_STRNE(game::messages[i].key, game::messages[j].key);
    }
  }
  // Distinct keys may still share one text.
  EXPECT_EQ(game::message_text("XDOPINV"), game::message_text("XDOPINF9"));
}

TEST(Catalogue, LookupRules) {
  struct lookup_case {
    std::string key;
    std::string text;
  };
  const lookup_case cases[] = {
      {"XDCHEQUE", "Cheque"},
      {"xdcheque", "xdcheque"},    // keys match case included
      {"XDCHEQUE ", "XDCHEQUE "},  // and whole
      {"XDCHEQ", "XDCHEQ"},
      {"Pe\xE3o", "Pe\xE3o"},  // a piece word passed on as a key
      {"", ""},                // the empty square
      {"XDTORRE", "Torre"},
      {std::string("XDOK\0X", 6), std::string("XDOK\0X", 6)},
  };
  // A key not in the catalogue comes back unchanged, and matching is exact: case, a trailing space
  // and a prefix all miss; the six-byte key with an embedded NUL is returned with all six bytes,
  // so it is not cut short to XDOK.
  for (const lookup_case& c : cases) EXPECT_EQ(game::message_text(c.key), c.text) << c.key;
}

TEST(Catalogue, PieceKeys) {
  const char* const expected[7] = {"XDPEAO", "XDCAVALO", "XDBISPO", "XDTORRE",
                                   "XDDAMA", "XDREI",    ""};
  // Indices 0 to 5 hold the six pieces' keys; index 6, the empty square, holds an empty key whose
  // text is empty.
  for (int piece = 0; piece < 7; ++piece) {
    EXPECT_STREQ(game::piece_message_keys[piece], expected[piece]);
    EXPECT_LE(std::strlen(game::piece_message_keys[piece]), 8u);
  }
  EXPECT_EQ(game::message_text(game::piece_message_keys[3]), "Torre");
  EXPECT_EQ(game::message_text(game::piece_message_keys[6]), "");
}

using events = std::vector<std::string>;

TEST(Announce, WritesThenSpeaks) {
  struct announce_case {
    const char* what;
    std::string key;
    int n;
    std::set<std::string> sounds;  // recorded sounds present
    events heard;
  };
  const announce_case cases[] = {
      {"no line end: the move text follows on the same line",
       "XDMEUJOG",
       0,
       {},
       {"write:Meu jogo: ", "exists:XDMEUJOG", "text:Meu jogo: "}},
      {"a recorded sound replaces the synthesized text",
       "XDCHEQUE",
       1,
       {"XDCHEQUE"},
       {"write:Cheque\r\n", "exists:XDCHEQUE", "sound:XDCHEQUE"}},
      {"two line ends", "XDOK", 2, {}, {"write:Ok\r\n\r\n", "exists:XDOK", "text:Ok"}},
      {"n < 0 speaks without writing", "XDOK", -1, {}, {"exists:XDOK", "text:Ok"}},
      {"the empty key writes and speaks nothing", "", 0, {""}, {}},
      {"the empty key still ends the line", "", 1, {}, {"write:\r\n"}},
      {"an unknown key is written and spoken as itself",
       "XDNADA",
       1,
       {},
       {"write:XDNADA\r\n", "exists:XDNADA", "text:XDNADA"}},
      {"a piece word is looked up as a sound under its own name",
       "Pe\xE3o",
       0,
       {"Pe\xE3o"},
       {"write:Pe\xE3o", "exists:Pe\xE3o", "sound:Pe\xE3o"}},
      {"a sound for another key is not used",
       "XDTOMA",
       0,
       {"XDCHEQUE"},
       {"write:Toma ", "exists:XDTOMA", "text:Toma "}},
  };
  // record_speech clears the recorder and sets which sounds exist, so each case starts with no
  // events; the expected order is the write with n line ends, then the existence query, then the
  // sound or the spoken text, a negative n dropping the write and the empty key dropping all
  // speech.
  for (const announce_case& c : cases) {
    record_speech(c.sounds);
    game::announce(c.key, c.n);
    EXPECT_EQ(recorder().events, c.heard) << c.what;
  }
}

// The results: the screen keeps the result as it is written, the voice says
// it in words.
TEST(Announce, ResultsAreSpokenInWords) {
  struct result_case {
    const char* key;
    events heard;
  };
  const result_case cases[] = {
      {"XDCHKBRA",
       {"write:1-0 {Brancas: checkmate}\r\n", "exists:XDXMATEB",
        "text:Xeque-mate. As brancas vencem."}},
      {"XDCHKPRE",
       {"write:0-1 {Pretas: checkmate}\r\n", "exists:XDXMATEP",
        "text:Xeque-mate. As pretas vencem."}},
      {"XDEMPATE",
       {"write:Jogo terminado em empate\r\n", "exists:XDAFOGAD", "text:Empate por afogamento."}},
      {"XDEMPATR",
       {"write:Empate provocado por repeti\xE7\xE3o\r\n", "exists:XDEMPATR",
        "text:Empate provocado por repeti\xE7\xE3o"}},
      {"XDLIMITE",
       {"write:Limite de lances atingido: empate.\r\n", "exists:XDLIMITE",
        "text:Limite de lances atingido: empate."}},
  };
  for (const result_case& c : cases) {
    record_speech();
    // The shown key's text is written, but the existence query and the speech use a separate
    // spoken key, e.g. XDCHKBRA is written and XDXMATEB is spoken.
    game::announce_result(c.key, 1);
    EXPECT_EQ(recorder().events, c.heard) << c.key;
  }
  // No spoken text of a result holds notation.
  for (const game::result_words& r : game::spoken_results) {
    const std::string words = game::message_text(r.spoken);
    EXPECT_EQ(words.find_first_of("{}"), std::string::npos) << r.spoken;
    EXPECT_EQ(words.find("checkmate"), std::string::npos) << r.spoken;
    // Each row maps back: spoken_result_key of the shown key gives its spoken key, and a key
    // outside the table gives nullptr.
    EXPECT_EQ(game::spoken_result_key(r.shown), std::string(r.spoken));
  }
  EXPECT_EQ(game::spoken_result_key("XDCHEQUE"), nullptr);
}

TEST(Announce, SayMessageWritesNothing) {
  record_speech({"XDREI"});
  game::say_message("XDREI");
  game::say_message("XDBRANCA");
  game::say_message("");
  game::say_message("a1");
  // say_message records no write; the empty key records nothing at all, and a1, not a key, is
  // queried and spoken as itself.
  EXPECT_EQ(recorder().events, (events{"exists:XDREI", "sound:XDREI", "exists:XDBRANCA",
                                       "text:Branca", "exists:a1", "text:a1"}));
}

TEST(Announce, MissingHooksAreSkipped) {
  const game::speech_hooks saved = game::current_speech_hooks();
  record_speech();
  // record_speech runs first to clear the recorder, then the hooks are replaced; with no existence
  // or sound hook the text is spoken directly.
  game::set_speech_hooks({game_test::record_write, nullptr, nullptr, game_test::record_text});
  game::announce("XDCHEQUE", 1);
  game::say_message("XDREI");
  game::set_speech_hooks({nullptr, nullptr, nullptr, nullptr});
  // With every hook null, announce records no event.
  game::announce("XDCHEQUE", 1);
  EXPECT_EQ(recorder().events, (events{"write:Cheque\r\n", "text:Cheque", "text:Rei"}));
  // The hooks in place before the test are put back so later tests do not inherit these.
  game::set_speech_hooks(saved);
}

}  // namespace
