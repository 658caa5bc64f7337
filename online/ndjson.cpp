// ndjson: the lines of the lichess streams (see ndjson.h).
#include "online/ndjson.h"

#include <nlohmann/json.hpp>

namespace online {

namespace {

using json = nlohmann::json;

// The string at a key of an object, or empty.
std::string text_at(const json& object, const char* key) {
  // Returns empty when the parent is no object, so a lookup on the null that object_at gives for a
  // missing object reads as empty without any check by the caller.
  if (!object.is_object()) return {};
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The integer at a key of an object, or fallback.
int64_t number_at(const json& object, const char* key, int64_t fallback) {
  if (!object.is_object()) return fallback;
  const auto it = object.find(key);
  if (it == object.end() || !it->is_number()) return fallback;
  // The value is read as a double and checked before the cast: NaN (the only value unequal to
  // itself) and anything beyond ±9e15 give fallback, which keeps the cast to int64_t defined. A
  // fraction is cut toward zero, so 1.9 gives 1.
  const double value = it->get<double>();
  if (value != value || value > 9.0e15 || value < -9.0e15) return fallback;
  return static_cast<int64_t>(value);
}

bool flag_at(const json& object, const char* key) {
  if (!object.is_object()) return false;
  const auto it = object.find(key);
  return it != object.end() && it->is_boolean() && it->get<bool>();
}

// The object at a key, or null.
const json& object_at(const json& object, const char* key) {
  // A static null lets a reference be returned for a missing key; it lives as long as the program.
  static const json none;
  if (!object.is_object()) return none;
  const auto it = object.find(key);
  return it != object.end() && it->is_object() ? *it : none;
}

// A player of gameFull: the name, or lichess's computer and its level.
std::string player_name(const json& player) {
  // The name comes first; without one, an aiLevel above 0 gives "IA " and the level (3 gives "IA
  // 3"); with neither the result is empty.
  const std::string name = text_at(player, "name");
  if (!name.empty()) return name;
  const int64_t level = number_at(player, "aiLevel", 0);
  return level > 0 ? "IA " + std::to_string(level) : std::string();
}

// Missing clocks stay -1 and missing flags false, matching board_event's defaults.
void read_state(const json& state, board_event& event) {
  event.moves = text_at(state, "moves");
  event.white_ms = number_at(state, "wtime", -1);
  event.black_ms = number_at(state, "btime", -1);
  event.status = text_at(state, "status");
  event.winner = text_at(state, "winner");
  event.white_offers_draw = flag_at(state, "wdraw");
  event.black_offers_draw = flag_at(state, "bdraw");
}

void read_game(const json& game, board_event& event) {
  // The game object is read under gameId first, then under id.
  event.game_id = text_at(game, "gameId");
  if (event.game_id.empty()) event.game_id = text_at(game, "id");
  event.color = text_at(game, "color");
  event.rated = flag_at(game, "rated");
  const json& opponent = object_at(game, "opponent");
  event.opponent = text_at(opponent, "username");
  // A person opponent has no "ai", so the level stays 0.
  event.opponent_ai_level = static_cast<int>(number_at(opponent, "ai", 0));
}

void read_challenge(const json& challenge, board_event& event) {
  event.challenge_id = text_at(challenge, "id");
  // Each side is read by name first, then by id when the name is empty or missing.
  event.challenger = text_at(object_at(challenge, "challenger"), "name");
  if (event.challenger.empty())
    event.challenger = text_at(object_at(challenge, "challenger"), "id");
  event.dest_user = text_at(object_at(challenge, "destUser"), "name");
  if (event.dest_user.empty()) event.dest_user = text_at(object_at(challenge, "destUser"), "id");
  event.rated = flag_at(challenge, "rated");
  const json& clock = object_at(challenge, "timeControl");
  // Only a time control of type "clock" sets the clock fields; any other keeps clock_limit_s at
  // -1.
  if (text_at(clock, "type") == "clock") {
    event.clock_limit_s = static_cast<int>(number_at(clock, "limit", -1));
    event.clock_increment_s = static_cast<int>(number_at(clock, "increment", 0));
  }
}

}  // namespace

// The splitter carries a partial line between calls: bytes "ab\r\ncd" return {"ab"} and leave "cd"
// pending for the next call. Once a line reaches max_line_bytes, its bytes are thrown away up to
// the next LF, and that whole line is never returned.
std::vector<std::string> split_lines(line_splitter& splitter, std::string_view bytes) {
  std::vector<std::string> lines;
  for (char c : bytes) {
    if (c == '\n') {
      // A CR is removed only when it stands just before the LF.
      if (!splitter.pending.empty() && splitter.pending.back() == '\r') splitter.pending.pop_back();
      if (!splitter.overlong && !splitter.pending.empty()) lines.push_back(splitter.pending);
      splitter.pending.clear();
      // The overlong mark lasts only until the LF that ends the long line.
      splitter.overlong = false;
    } else if (!splitter.overlong) {
      if (splitter.pending.size() >= max_line_bytes) {
        splitter.overlong = true;
        splitter.pending.clear();
      } else {
        splitter.pending.push_back(c);
      }
    }
  }
  return lines;
}

bool parse_event(std::string_view line, board_event& event) {
  // Parsing with exceptions off gives a discarded value on bad JSON instead of throwing.
  const json doc = json::parse(line.begin(), line.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return false;
  const std::string type = text_at(doc, "type");
  if (type.empty()) return false;
  // A fresh event keeps fields of an earlier event from carrying over. A line with an unknown type
  // still returns true, with kind other.
  board_event e;
  if (type == "gameStart" || type == "gameFinish") {
    e.kind = type == "gameStart" ? event_kind::game_start : event_kind::game_finish;
    read_game(object_at(doc, "game"), e);
  } else if (type == "challenge" || type == "challengeCanceled" || type == "challengeDeclined") {
    e.kind = type == "challenge" ? event_kind::challenge : event_kind::challenge_gone;
    read_challenge(object_at(doc, "challenge"), e);
  } else if (type == "gameFull") {
    e.kind = event_kind::game_full;
    e.game_id = text_at(doc, "id");
    e.rated = flag_at(doc, "rated");
    e.white_name = player_name(object_at(doc, "white"));
    e.black_name = player_name(object_at(doc, "black"));
    e.initial_fen = text_at(doc, "initialFen");
    read_state(object_at(doc, "state"), e);
  } else if (type == "gameState") {
    e.kind = event_kind::game_state;
    read_state(doc, e);
  } else if (type == "chatLine") {
    e.kind = event_kind::chat_line;
    e.chat_user = text_at(doc, "username");
    e.chat_text = text_at(doc, "text");
    e.chat_room = text_at(doc, "room");
  } else if (type == "opponentGone") {
    e.kind = event_kind::opponent_gone;
    e.gone = flag_at(doc, "gone");
    e.claim_win_in_s = static_cast<int>(number_at(doc, "claimWinInSeconds", -1));
  }
  event = std::move(e);
  return true;
}

// Only the space character separates words; runs of spaces and spaces at either end give no empty
// words, so "e2e4  e7e5 " gives {"e2e4", "e7e5"}.
std::vector<std::string> move_words(std::string_view moves) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < moves.size()) {
    while (i < moves.size() && moves[i] == ' ') ++i;
    const size_t start = i;
    while (i < moves.size() && moves[i] != ' ') ++i;
    if (i > start) words.emplace_back(moves.substr(start, i - start));
  }
  return words;
}

}  // namespace online
