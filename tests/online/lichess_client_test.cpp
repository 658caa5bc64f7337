// The lichess client against the stand-in server: answers by status (401,
// 429, 400, no server), the hold after a 429, the streams' lines as events,
// and a dropped game stream told once and opened again without a move lost
// or repeated.
#include "online/lichess_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/lichess_stand_in.h"

namespace {

using test_support::lichess_stand_in;
using test_support::scholars_mate_scenario;

online::client_settings settings_for(const lichess_stand_in& server) {
  online::client_settings s;
  s.base_url = server.url();
  s.rate_limit_wait_ms = 800;
  s.reconnect_first_ms = 100;
  s.request_timeout_ms = 5000;
  return s;
}

// Waits (at most 10 s) for the reply of a request, keeping the other news.
online::reply reply_of(int id, std::vector<online::news>* others = nullptr) {
  online::news n;
  for (int i = 0; i < 200; ++i) {
    if (!online::next_news(n, 50)) continue;
    if (n.kind == online::news_kind::reply && n.answer_of_request.id == id)
      return n.answer_of_request;
    if (others != nullptr) others->push_back(n);
  }
  ADD_FAILURE() << "no reply to request " << id;
  return {};
}

// Collects news until the predicate holds on the list (at most 10 s).
template <typename Done>
std::vector<online::news> news_until(Done done) {
  std::vector<online::news> all;
  online::news n;
  for (int i = 0; i < 200 && !done(all); ++i) {
    if (online::next_news(n, 50)) all.push_back(n);
  }
  return all;
}

// Waits for the event stream to be open.
void expect_stream_open() {
  const auto news = news_until([](const std::vector<online::news>& all) {
    return !all.empty() && all.back().kind == online::news_kind::stream_open;
  });
  ASSERT_FALSE(news.empty());
  EXPECT_EQ(news.back().kind, online::news_kind::stream_open);
}

class LichessClient : public ::testing::Test {
 protected:
  void TearDown() override { online::stop_client(); }
};

TEST_F(LichessClient, TellsEachAnswerByItsStatus) {
  lichess_stand_in server(scholars_mate_scenario());
  ASSERT_NE(server.port(), 0);
  online::start_client(settings_for(server), "lip_bom");
  const online::reply account = reply_of(online::submit("GET", "/api/account"));
  EXPECT_EQ(account.result, online::answer::ok);
  EXPECT_NE(account.body.find("jogador"), std::string::npos);
  const online::reply missing = reply_of(online::submit("POST", "/api/challenge/ninguem"));
  EXPECT_EQ(missing.result, online::answer::refused);
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.error_text, "No such user");

  online::start_client(settings_for(server), "lip_errado");
  EXPECT_EQ(reply_of(online::submit("GET", "/api/account")).result, online::answer::refused_token);
}

TEST_F(LichessClient, NoServerIsANetworkFailure) {
  online::client_settings s;
  s.base_url = "http://127.0.0.1:9";
  online::start_client(s, "lip_bom");
  EXPECT_EQ(reply_of(online::submit("GET", "/api/account")).result, online::answer::network);
}

// After a 429 the next request waits out the hold: the server sees it no
// sooner than the setting asks.
TEST_F(LichessClient, HoldsRequestsAfterARateLimit) {
  lichess_stand_in server(scholars_mate_scenario(R"(, "rate_limited": ["/api/account"])"));
  ASSERT_NE(server.port(), 0);
  online::start_client(settings_for(server), "lip_bom");
  EXPECT_EQ(reply_of(online::submit("GET", "/api/account")).result, online::answer::rate_limited);
  EXPECT_EQ(reply_of(online::submit("GET", "/api/account")).result, online::answer::ok);
  std::istringstream log(server.requests());
  std::vector<double> times;
  double t = 0;
  std::string rest;
  while (log >> t && std::getline(log, rest)) times.push_back(t);
  ASSERT_EQ(times.size(), 2u) << server.requests();
  EXPECT_GE(times[1] - times[0], 0.8);
}

// The events of a game: the seek starts it on the event stream, the game
// stream brings the whole game and each move after it.
TEST_F(LichessClient, StreamsTheGameAndItsMoves) {
  lichess_stand_in server(scholars_mate_scenario());
  ASSERT_NE(server.port(), 0);
  online::start_client(settings_for(server), "lip_bom");
  online::open_event_stream();
  expect_stream_open();
  std::vector<online::news> news;
  EXPECT_EQ(
      reply_of(online::submit("POST", "/api/board/seek", {{"time", "10"}}, true), &news).result,
      online::answer::ok);
  auto started = [](const std::vector<online::news>& all) {
    for (const online::news& n : all)
      if (n.event.kind == online::event_kind::game_start) return true;
    return false;
  };
  if (!started(news)) news = news_until(started);
  ASSERT_TRUE(started(news));
  online::open_game_stream("partida1");
  const auto full = news_until([](const std::vector<online::news>& all) {
    return !all.empty() && all.back().event.kind == online::event_kind::game_full;
  });
  ASSERT_FALSE(full.empty());
  EXPECT_EQ(full.back().event.white_name, "jogador");
  EXPECT_EQ(reply_of(online::submit("POST", "/api/board/game/partida1/move/e2e4")).result,
            online::answer::ok);
  const auto replied = news_until([](const std::vector<online::news>& all) {
    return !all.empty() && all.back().event.moves == "e2e4 e7e5";
  });
  ASSERT_FALSE(replied.empty());
  const online::reply refused =
      reply_of(online::submit("POST", "/api/board/game/partida1/move/a2a3"));
  EXPECT_EQ(refused.result, online::answer::refused);
  EXPECT_EQ(refused.error_text, "Illegal move: a2a3");
}

// A game stream closed after the player's second move: the drop is told
// once, the stream comes back, and the game it brings holds the reply the
// opponent played meanwhile.
TEST_F(LichessClient, ReconnectsADroppedStreamAndTellsItOnce) {
  lichess_stand_in server(scholars_mate_scenario(R"(, "drop_after_ply": 3)"));
  ASSERT_NE(server.port(), 0);
  online::client_settings settings = settings_for(server);
  settings.reconnect_first_ms = 500;
  online::start_client(settings, "lip_bom");
  online::open_event_stream();
  expect_stream_open();
  reply_of(online::submit("POST", "/api/board/seek", {}, true));
  online::open_game_stream("partida1");
  reply_of(online::submit("POST", "/api/board/game/partida1/move/e2e4"));
  news_until([](const std::vector<online::news>& all) {
    return !all.empty() && all.back().event.moves == "e2e4 e7e5";
  });
  std::vector<online::news> after;
  reply_of(online::submit("POST", "/api/board/game/partida1/move/f1c4"), &after);
  for (const online::news& n : news_until([](const std::vector<online::news>& all) {
         return !all.empty() && all.back().event.kind == online::event_kind::game_full;
       }))
    after.push_back(n);
  int lost = 0;
  int back = 0;
  for (const online::news& n : after) {
    if (n.stream != online::stream_name::game) continue;
    lost += n.kind == online::news_kind::stream_lost;
    back += n.kind == online::news_kind::stream_back;
  }
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(back, 1);
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.back().event.moves, "e2e4 e7e5 f1c4 b8c6");
}

TEST(ValidPathWord, TakesNamesAndIdsOnly) {
  for (const char* ok : {"fulano", "Fulano_2", "a-b", "x"})
    EXPECT_TRUE(online::valid_path_word(ok));
  for (const char* bad : {"", "a b", "../x", "a/b", "nome?x=1", "abcdefghijklmnopqrstuvwxyz12345"})
    EXPECT_FALSE(online::valid_path_word(bad)) << bad;
}

}  // namespace
