// End-to-end scripts of online play against the lichess stand-in
// (tests/support/lichess_server.py): a game seeked and played to mate with a
// move typed while the opponent thinks, a game whose stream drops at move
// 10, a refused token asked for again, and no server at all. After each run
// the token is looked for in every file the program wrote.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/game_run.h"
#include "tests/support/lichess_stand_in.h"

namespace {

namespace fs = std::filesystem;
using game_e2e::game_folder;
using game_e2e::occurrences;
using game_e2e::read_file;
using game_e2e::run_result;
using game_e2e::typed_lines;
using game_e2e::write_file;
using test_support::lichess_stand_in;

const char* const good_token = "lip_bom";

void expect_in_order(const std::string& text, const std::vector<std::string>& pieces) {
  std::string missing;
  EXPECT_TRUE(in_order(text, pieces, &missing)) << "missing: " << missing << "\n" << text;
}

// A game folder whose TALVEK.INI points at the server, with short waits,
// and a token file holding the token.
void prepare(const game_folder& folder, const lichess_stand_in& server, const std::string& token) {
  const std::string ini = read_file(folder.path("TALVEK.INI"));
  write_file(folder.path("TALVEK.INI"), ini + "[LICHESS]\r\nURL=" + server.url() +
                                            "\r\nESPERALIMITE=500\r\nRECONEXAO=300\r\n");
  write_file(folder.path("token.txt"), token + "\n");
}

const std::string token_option = "--no-sound --lichess-token-file token.txt";

// The token is in no file the program wrote but the token file (0600); the
// test's own inputs (the token file it gave, the key script) are passed over.
void expect_token_kept_secret(const game_folder& folder) {
  const fs::path stored = folder.path("cfg/talvek/lichess-token");
  ASSERT_TRUE(fs::exists(stored));
  struct stat st {};
  ASSERT_EQ(::stat(stored.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(read_file(stored), std::string(good_token) + "\n");
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder.dir())) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    if (entry.path() == stored || name == "token.txt" || name == "keys.txt") continue;
    ++files;
    EXPECT_EQ(read_file(entry.path()).find(good_token), std::string::npos) << entry.path();
  }
  EXPECT_GE(files, 4);  // at least the screen dump, speech log, INI and saved game
}

// The key script up to the first move: "O" at the prompt, the seek with the
// first time control, casual.
const std::string seek_keys = "O<Enter><Enter><Enter>n";

TEST(OnlineGame, SeeksAndPlaysToMateHearingEveryMoveAndTheResult) {
  lichess_stand_in server(test_support::scholars_mate_scenario(R"(, "slow_plies": {"3": 1500})"));
  ASSERT_NE(server.port(), 0);
  game_folder folder;
  prepare(folder, server, good_token);
  // d1h5 is typed while the opponent thinks over b8c6: it is kept and
  // played once b8c6 has come. After the game it is saved as PGN.
  const std::string keys = seek_keys + typed_lines({"e2e4", "f1c4"}) + "<Wait:300>" +
                           typed_lines({"d1h5", "h5f7", "G", "online.pgn"}) + "<Esc>sn";
  const run_result r = folder.run(keys, token_option);
  EXPECT_EQ(r.exit_code, 0) << r.error;
  expect_in_order(r.speech, {"Conectado ao lichess como", "jogador", "Procurando advers",
                             "Partida online contra", "rival", "Voc\xC3\xAA joga com as brancas",
                             "Meu jogo", "char 101\nchar 55\nchar 101\nchar 53", "Meu jogo",
                             "char 98\nchar 56\nchar 99\nchar 54", "Meu jogo",
                             "char 103\nchar 56\nchar 102\nchar 54", "Fim da partida",
                             "phrase xeque\nphrase mate", "Voc\xC3\xAA venceu"});
  EXPECT_EQ(occurrences(r.speech, "Meu jogo"), 3);
  EXPECT_EQ(occurrences(r.speech, "Lance guardado"), 1);
  const std::string requests = server.requests();
  for (const char* move : {"e2e4", "f1c4", "d1h5", "h5f7"})
    EXPECT_EQ(occurrences(requests, std::string("/move/") + move + " 200"), 1) << move;
  const std::string pgn = read_file(folder.path("online.pgn"));
  EXPECT_NE(pgn.find("Qxf7#"), std::string::npos) << pgn;
  expect_token_kept_secret(folder);
}

// The line of the drop test: ten moves of each side, and two more.
const std::vector<std::string> long_line = {
    "e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6", "b5a4", "g8f6", "e1g1", "f8e7", "f1e1",
    "b7b5", "a4b3", "d7d6", "c2c3", "e8g8", "h2h3", "c6b8", "d2d4", "b8d7", "c3c4", "c7c6"};

TEST(OnlineGame, ADroppedStreamAtMoveTenIsToldAndNoMoveIsRepeatedOrLost) {
  std::string line_json;
  for (const std::string& m : long_line)
    line_json += (line_json.empty() ? "\"" : ", \"") + m + "\"";
  lichess_stand_in server(R"({"token": "lip_bom", "username": "jogador", "opponent": "rival",
    "color": "white", "line": [)" +
                          line_json + R"(], "end": {"status": "resign", "winner": "white"},
    "reply_delay_ms": 50, "drop_after_ply": 19, "lifetime_s": 120})");
  ASSERT_NE(server.port(), 0);
  game_folder folder;
  prepare(folder, server, good_token);
  std::vector<std::string> mine;
  for (size_t i = 0; i < long_line.size(); i += 2) mine.push_back(long_line[i]);
  const run_result r =
      folder.run(seek_keys + typed_lines(mine) + "G<Enter>longa.pgn<Enter><Esc>sn", token_option);
  EXPECT_EQ(r.exit_code, 0) << r.error;
  EXPECT_EQ(occurrences(r.speech, "Conex\xC3\xA3o com o lichess perdida"), 1);
  EXPECT_EQ(occurrences(r.speech, "Conex\xC3\xA3o restabelecida"), 1);
  // Each of the opponent's eleven moves is heard once; b8d7, played while
  // the stream was down, after the reconnection.
  EXPECT_EQ(occurrences(r.speech, "Meu jogo"), 11);
  expect_in_order(r.speech,
                  {"perdida", "restabelecida", "Meu jogo", "char 98\nchar 56\nchar 100\nchar 55",
                   "Fim da partida", "abandono", "Voc\xC3\xAA venceu"});
  const std::string requests = server.requests();
  for (const std::string& m : mine) EXPECT_EQ(occurrences(requests, "/move/" + m + " 200"), 1) << m;
  EXPECT_EQ(occurrences(requests, "/move/"), static_cast<int>(mine.size()));
  const std::string pgn = read_file(folder.path("longa.pgn"));
  EXPECT_NE(pgn.find("10. d4 Nbd7 11. c4 c6"), std::string::npos) << pgn;
  expect_token_kept_secret(folder);
}

// A move lichess refuses is said and taken back; the player then resigns
// from the prompt and hears the loss; a claim lichess refuses is said. The
// clocks start at 25 s: the 30 s warning is said once, and Shift+F4 reads
// both clocks.
TEST(OnlineGame, ARefusedMoveIsTakenBackAndResigningLoses) {
  lichess_stand_in server(test_support::scholars_mate_scenario(R"(, "clock": [25000, 0])"));
  ASSERT_NE(server.port(), 0);
  game_folder folder;
  prepare(folder, server, good_token);
  const run_result r =
      folder.run(seek_keys + "<Shift+F4>" + typed_lines({"a2a3", "e2e4", "V", "A"}) + "s<Esc>sn",
                 token_option);
  EXPECT_EQ(r.exit_code, 0) << r.error;
  expect_in_order(r.speech, {"phrase Restam\nnumber 30\nphrase segundos no seu rel",
                             "phrase Seu rel\xC3\xB3gio", "number 25\nphrase segundos",
                             "phrase Advers\xC3\xA1rio", "number 25\nphrase segundos"});
  EXPECT_EQ(occurrences(r.speech, "phrase Restam"), 1);
  expect_in_order(r.speech,
                  {"O lichess recusou o lance", "Illegal move", "A posi\xC3\xA7\xC3\xA3o continua",
                   "Meu jogo", "O lichess recusou o pedido", "The opponent is still here",
                   "Confirma abandonar", "Fim da partida", "abandono", "Voc\xC3\xAA perdeu"});
  EXPECT_EQ(occurrences(r.speech, "Vit\xC3\xB3ria reivindicada"), 0);
  // The board holds e2e4 and e7e5 only: a2a3 was taken back.
  EXPECT_EQ(game_e2e::rank_cells(r.last_screen(), 2), " P  P  P  P  .  P  P  P");
  EXPECT_EQ(game_e2e::rank_cells(r.last_screen(), 5), " .  .  .  .  p  .  .  .");
  const std::string requests = server.requests();
  EXPECT_EQ(occurrences(requests, "/move/a2a3 400"), 1);
  EXPECT_EQ(occurrences(requests, "/resign 200"), 1);
}

// A challenge received is announced with its time control, accepted from
// the online menu, and its game played; the player then aborts it.
TEST(OnlineGame, AChallengeReceivedIsAnnouncedAndAccepted) {
  lichess_stand_in server(
      test_support::scholars_mate_scenario(R"(, "challenge_from": "fulano", "color": "black",
      "line": ["e2e4", "e7e5", "g1f3", "b8c6"])"));
  ASSERT_NE(server.port(), 0);
  game_folder folder;
  prepare(folder, server, good_token);
  const run_result r = folder.run(
      "O<Enter><Down><Down><Down><Enter><Enter>s" + typed_lines({"e7e5", "B"}) + "s<Esc>sn",
      token_option);
  EXPECT_EQ(r.exit_code, 0) << r.error;
  expect_in_order(r.speech, {"phrase Desafio de", "phrase fulano", "number 10", "phrase mais",
                             "number 5", "phrase casual", "Aceitar o desafio",
                             "Partida online contra", "Voc\xC3\xAA joga com as pretas", "Meu jogo",
                             "char 101\nchar 50\nchar 101\nchar 52", "Meu jogo", "Confirma abortar",
                             "Fim da partida", "partida abortada"});
  EXPECT_EQ(occurrences(server.requests(), "/api/challenge/desafio1/accept 200"), 1);
  EXPECT_EQ(occurrences(server.requests(), "/abort 200"), 1);
}

TEST(OnlineGame, ARefusedTokenIsSaidAndAskedForAgain) {
  lichess_stand_in server(test_support::scholars_mate_scenario());
  ASSERT_NE(server.port(), 0);
  game_folder folder;
  prepare(folder, server, "lip_errado");
  const run_result r = folder.run(
      "O<Enter>" + std::string(good_token) + "<Enter><Dump><Esc>G<Enter>jogo.pgn<Enter><Esc>sn",
      token_option);
  EXPECT_EQ(r.exit_code, 0) << r.error;
  expect_in_order(r.speech, {"O lichess recusou o token", "Cole ou digite o seu token",
                             "char 60\nphrase token\nchar 62", "Conectado ao lichess como",
                             "jogador", "De volta", "Brancas"});
  EXPECT_EQ(r.speech.find("lip_"), std::string::npos);
  EXPECT_NE(game_e2e::dialogue(r.screens.front()).find("*******"), std::string::npos);
  expect_token_kept_secret(folder);
}

TEST(OnlineGame, NoServerIsAClearSentenceAndTheLocalGameGoesOn) {
  game_folder folder;
  write_file(folder.path("TALVEK.INI"),
             read_file(folder.path("TALVEK.INI")) + "[LICHESS]\r\nURL=http://127.0.0.1:9\r\n");
  write_file(folder.path("token.txt"), std::string(good_token) + "\n");
  const run_result r = folder.run("O<Enter>e2e4<Enter><Esc>sn", token_option);
  EXPECT_EQ(r.exit_code, 0) << r.error;
  expect_in_order(r.speech, {"Sem conex\xC3\xA3o com o lichess", "jogo local continua",
                             "De volta ao jogo local"});
  EXPECT_NE(r.last_screen().find("Brancas jogam> e2e4"), std::string::npos) << r.last_screen();
}

}  // namespace
