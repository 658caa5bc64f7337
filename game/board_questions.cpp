// board_questions: the one-key questions of the move prompt (see
// board_questions.h).
#include "game/board_questions.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "dialogs/line_editor.h"
#include "dialogs/option_chooser.h"
#include "engine/movegen.h"
#include "engine/position.h"
#include "engine/san.h"
#include "engine/search.h"
#include "engine/state.h"
#include "game/menu.h"
#include "game/messages.h"
#include "game/move_announcer.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "speech/speaker.h"
#include "tts/portuguese_words.h"

namespace game {

namespace {

// The clock of Shift+F4.
struct question_state {
  bool started = false;     // the clock has been started
  int64_t last_mark = 0;    // program clock at the last move, undo or restart, ms
  int64_t used_ms[2] = {};  // time used by white and black, ms
};

question_state& module() {
  static question_state s;
  return s;
}

// Gives the time since the last mark to the side, and marks now.
void charge_since_mark(int side) {
  const int64_t now = platform::clock_ms();
  if (module().started) module().used_ms[side] += now - module().last_mark;
  module().last_mark = now;
}

using parts = std::vector<answer_part>;

answer_part key(std::string k) {
  return {std::move(k), "", true, ""};
}
answer_part said(std::string text) {
  return {"", std::move(text), true, ""};
}
answer_part shown(std::string text) {
  return {"", std::move(text), false, ""};
}

// The dialogue's width in columns.
constexpr size_t dialogue_width = 40;

// The text broken into lines of the dialogue's width at blanks (a word
// longer than a line is left to the console's own wrapping).
std::string wrapped(const std::string& text) {
  std::string out;
  size_t line_start = 0;
  size_t last_blank = std::string::npos;
  for (char c : text) {
    if (c == ' ') last_blank = out.size();
    out += c;
    if (out.size() - line_start >= dialogue_width && last_blank != std::string::npos &&
        last_blank > line_start) {
      out.replace(last_blank, 1, "\r\n");
      line_start = last_blank + 2;
      last_blank = std::string::npos;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Writes the answer on a line of its own, then speaks its parts until a key
// is typed.
void answer(const parts& list) {
  if (console::cursor_column() != 1) write_only("\r\n");
  std::string text;
  for (const answer_part& p : list) text += p.key.empty() ? p.text : message_text(p.key);
  write_only(wrapped(text) + "\r\n");
  for (const answer_part& p : list) {
    if (console::key_queue_count() > 0) break;
    if (!p.key.empty()) {
      say_message(p.key);
    } else if (p.said && !p.text.empty()) {
      announce_text(p.spoken.empty() ? p.text : p.spoken, -1);
    }
  }
}

int colour_on(int square) {
  return engine::state().board_colour[square];
}
int piece_on(int square) {
  return engine::state().board_piece[square];
}

const char* side_key(int side) {
  return side == engine::white ? "XDBRANCS" : "XDPRETAS";
}

// The piece's word and its colour word ("Torre Branca", "Peão Negro").
void add_piece(parts& out, int square) {
  const int piece = piece_on(square);
  const int colour = colour_on(square);
  if (piece < 0 || piece > 5) {
    out.push_back(key("XDVAZIA"));
    return;
  }
  out.push_back(key(piece_message_keys[piece]));
  out.push_back(shown(" "));
  const bool feminine = piece == engine::queen || piece == engine::rook;
  if (colour == engine::white) {
    out.push_back(key(feminine ? "XDBRANCA" : "XDBRANCO"));
  } else {
    out.push_back(key(feminine ? "XDNEGRA" : "XDNEGRO"));
  }
}

// "a1, b2 e c3" from a list of texts.
void add_list(parts& out, const std::vector<std::string>& items) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0 && i + 1 == items.size()) {
      out.push_back(key("XDE"));
    } else if (i > 0) {
      out.push_back(shown(", "));
    }
    out.push_back(said(items[i]));
  }
}

// Whether the piece on from attacks to (pawns by their capturing steps).
bool piece_attacks(int from, int to) {
  const int piece = piece_on(from);
  if (piece == engine::pawn) {
    const int col = engine::column_of(from);
    const int ahead = colour_on(from) == engine::white ? -8 : 8;
    return (col > 0 && to == from + ahead - 1) || (col < 7 && to == from + ahead + 1);
  }
  if (piece < 0 || piece > 5) return false;
  for (int j = 0; j < engine::direction_count[piece]; ++j) {
    const int d = engine::directions[piece][j];
    int n = engine::mailbox_120[engine::mailbox_index[from] + d];
    while (n != -1) {
      if (n == to) return true;
      if (colour_on(n) != engine::empty || !engine::slides[piece]) break;
      n = engine::mailbox_120[engine::mailbox_index[n] + d];
    }
  }
  return false;
}

// What one half-move of the game was.
struct half_move {
  int number = 0;                   // the move number (1 for the first pair)
  int side = 0;                     // the side that moved
  int piece = 0;                    // the piece that moved
  int32_t move = 0;                 // its code
  std::vector<const char*> extras;  // capture, castling, promotion keys
  bool check = false;               // it gave check
};

// The last count half-moves, oldest first. The game is taken back on the
// engine record and then restored whole, so nothing of it changes.
std::vector<half_move> last_half_moves(int count) {
  engine::engine_state& st = engine::state();
  const auto saved = std::make_unique<engine::engine_state>(st);
  std::vector<half_move> out;
  while (st.game_ply > 0 && static_cast<int>(out.size()) < count) {
    half_move h;
    const engine::undo_record record = st.game_record[st.game_ply - 1];
    h.check = engine::king_in_check(st.side_to_move);
    h.extras = move_extra_keys(record);
    h.move = record.move;
    st.search_ply = 1;
    engine::undo_move();
    h.side = st.side_to_move;
    h.piece = piece_on(engine::move_from(record.move));
    h.number = st.game_ply / 2 + 1;
    out.push_back(h);
  }
  st = *saved;
  std::reverse(out.begin(), out.end());
  return out;
}

void add_half_move(parts& out, const half_move& h) {
  out.push_back(key(side_key(h.side)));
  out.push_back(shown(": "));
  out.push_back(key(piece_message_keys[h.piece >= 0 && h.piece < 6 ? h.piece : 6]));
  out.push_back(shown(" "));
  out.push_back(said(move_squares(h.move)));
  for (const char* k : h.extras) {
    out.push_back(shown(" "));
    out.push_back(key(k));
  }
  if (h.check) {
    out.push_back(shown(" "));
    out.push_back(key("XDCHEQUE"));
  }
}

void last_move() {
  const std::vector<half_move> moves = last_half_moves(1);
  parts out;
  if (moves.empty()) {
    out.push_back(key("XDSEMLAN"));
  } else {
    add_half_move(out, moves.back());
  }
  answer(out);
}

void last_ten_moves() {
  const std::vector<half_move> moves = last_half_moves(10);
  if (moves.empty()) {
    answer({key("XDSEMLAN")});
    return;
  }
  for (const half_move& h : moves) {
    if (console::key_queue_count() > 0) return;
    parts out{said(std::to_string(h.number)), shown(" ")};
    add_half_move(out, h);
    answer(out);
  }
}

// The kinds in the order they are listed, with their plural keys.
constexpr int listed_kinds[6] = {engine::king,   engine::queen,  engine::rook,
                                 engine::bishop, engine::knight, engine::pawn};
constexpr const char* plural_keys[6] = {"XDPEOES",  "XDCAVALS", "XDBISPOS",
                                        "XDTORRES", "XDDAMAS",  "XDREI"};
constexpr int piece_points[6] = {1, 3, 3, 5, 9, 0};

void pieces_of(int side) {
  parts out{key(side_key(side)), shown(": ")};
  bool first = true;
  for (int kind : listed_kinds) {
    std::vector<std::string> squares;
    for (int row = 7; row >= 0; --row) {  // from rank 1 up, file a to h
      for (int s = row * 8; s < row * 8 + 8; ++s) {
        if (colour_on(s) == side && piece_on(s) == kind) squares.push_back(square_name(s));
      }
    }
    if (squares.empty()) continue;
    if (!first) out.push_back(shown("; "));
    first = false;
    out.push_back(key(squares.size() > 1 ? plural_keys[kind] : piece_message_keys[kind]));
    out.push_back(key("XDEM"));
    add_list(out, squares);
  }
  answer(out);
}

// A count of pieces of a kind, written in digits; said in words agreeing
// with a feminine piece ("uma Dama", "duas Torres"), as a number otherwise.
answer_part count_of(int count, int kind) {
  const bool feminine = kind == engine::queen || kind == engine::rook;
  return {"", std::to_string(count), true, feminine ? count_words(count, true) : ""};
}

void material() {
  parts out;
  int points[2] = {0, 0};
  for (int side : {engine::white, engine::black}) {
    out.push_back(key(side_key(side)));
    out.push_back(shown(": "));
    bool first = true;
    for (int kind : listed_kinds) {
      if (kind == engine::king) continue;
      int count = 0;
      for (int s = 0; s < 64; ++s) count += colour_on(s) == side && piece_on(s) == kind;
      if (count == 0) continue;
      points[side] += count * piece_points[kind];
      if (!first) out.push_back(shown(", "));
      first = false;
      out.push_back(count_of(count, kind));
      out.push_back(shown(" "));
      out.push_back(key(count > 1 ? plural_keys[kind] : piece_message_keys[kind]));
    }
    out.push_back(shown("; "));
    out.push_back(said(std::to_string(points[side])));
    out.push_back(key("XDPONTOS"));
    out.push_back(shown(". "));
  }
  const int diff = points[engine::white] - points[engine::black];
  if (diff == 0) {
    out.push_back(key("XDIGUAL"));
  } else {
    out.push_back(key(diff > 0 ? "XDFAVORB" : "XDFAVORP"));
    out.push_back(said(std::to_string(diff > 0 ? diff : -diff)));
    out.push_back(key("XDPONTOS"));
  }
  answer(out);
}

void clock_answer() {
  const engine::engine_state& st = engine::state();
  int64_t used[2] = {module().used_ms[0], module().used_ms[1]};
  const int turn = st.side_to_move == engine::black ? 1 : 0;
  if (module().started) used[turn] += platform::clock_ms() - module().last_mark;
  parts out;
  for (int side : {engine::white, engine::black}) {
    const int64_t seconds = std::max<int64_t>(used[side], 0) / 1000;
    out.push_back(key(side_key(side)));
    out.push_back(key("XDUSARAM"));
    out.push_back(said(std::to_string(seconds / 60)));
    out.push_back(key("XDMINUTS"));
    out.push_back(said(std::to_string(seconds % 60)));
    out.push_back(key("XDSEGS"));
    out.push_back(shown(". "));
  }
  out.push_back(key(side_key(st.side_to_move)));
  out.push_back(key("XDJOGAM"));
  answer(out);
}

// Asks with a catalogue key and reads the answer typed. The characters
// typed are not spoken one by one: the answer begins with what was asked
// about.
std::string ask(const char* prompt) {
  if (console::cursor_column() != 1) write_only("\r\n");
  announce(prompt, 0);
  const bool echo = speech::echo_typed();
  speech::set_echo_typed(false);
  std::string line;
  dialogs::read_line_spoken(line);
  speech::set_echo_typed(echo);
  return line;
}

int ask_square() {
  const int square = parse_square(ask("XDQCASA"));
  if (square < 0) answer({key("XDCASINV")});
  return square;
}

void attackers_of() {
  const int square = ask_square();
  if (square < 0) return;
  parts out{said(square_name(square)), shown(" ")};
  add_piece(out, square);
  for (int side : {engine::white, engine::black}) {
    out.push_back(shown("; "));
    out.push_back(key(side == engine::white ? "XDATACB" : "XDATACP"));
    std::vector<int> from;
    for (int s = 0; s < 64; ++s) {
      if (s != square && colour_on(s) == side && piece_attacks(s, square)) from.push_back(s);
    }
    if (from.empty()) out.push_back(key("XDNINGUE"));
    for (size_t i = 0; i < from.size(); ++i) {
      if (i > 0) out.push_back(shown(", "));
      out.push_back(key(piece_message_keys[piece_on(from[i])]));
      out.push_back(shown(" "));
      out.push_back(said(square_name(from[i])));
    }
  }
  answer(out);
}

// The legal moves of a side: the side to move's, or the other side's as if
// it were its turn (no en passant then). The state is restored whole.
std::vector<int32_t> legal_moves_of(int side) {
  engine::engine_state& st = engine::state();
  if (side == st.side_to_move) return engine::legal_moves();
  const auto saved = std::make_unique<engine::engine_state>(st);
  st.side_to_move = side;
  st.other_side = 1 - side;
  st.ep_square = engine::no_square;
  st.search_ply = 0;
  const std::vector<int32_t> moves = engine::legal_moves();
  st = *saved;
  return moves;
}

void moves_of() {
  const int square = ask_square();
  if (square < 0) return;
  parts out{said(square_name(square)), shown(" ")};
  add_piece(out, square);
  out.push_back(shown(": "));
  const int side = colour_on(square);
  if (side != engine::empty && side != engine::state().side_to_move) {
    out.push_back(key(side == engine::white ? "XDSEFOSB" : "XDSEFOSP"));
  }
  std::vector<std::string> targets;
  for (int32_t m : legal_moves_of(side == engine::empty ? engine::state().side_to_move : side)) {
    const std::string to = square_name(engine::move_to(m));
    if (engine::move_from(m) == square &&
        std::find(targets.begin(), targets.end(), to) == targets.end()) {
      targets.push_back(to);
    }
  }
  if (targets.empty()) {
    out.push_back(key("XDSEMMOV"));
  } else {
    out.push_back(key("XDLANCES"));
    add_list(out, targets);
  }
  answer(out);
}

// Reads squares in order: each piece with its square, each run of empty
// squares as its count ("três vazias").
void read_line_of(parts& out, const std::vector<int>& squares) {
  static constexpr const char* runs[9] = {"",       "XDVAZ1", "XDVAZ2", "XDVAZ3", "XDVAZ4",
                                          "XDVAZ5", "XDVAZ6", "XDVAZ7", "XDVAZ8"};
  int empty_run = 0;
  auto flush = [&]() {
    if (empty_run == 0) return;
    out.push_back(key(runs[empty_run]));
    out.push_back(shown(", "));
    empty_run = 0;
  };
  for (int s : squares) {
    if (colour_on(s) == engine::empty) {
      ++empty_run;
      continue;
    }
    flush();
    out.push_back(said(square_name(s)));
    out.push_back(shown(" "));
    add_piece(out, s);
    out.push_back(shown(", "));
  }
  flush();
  if (!out.empty() && out.back().text == ", ") out.back().text = ".";
}

// The squares from (column, rank row) stepping by (dc, dr) to the edge,
// after first going back to the opposite edge.
std::vector<int> diagonal(int square, int dc, int dr) {
  int c = engine::column_of(square);
  int r = engine::row_of(square);
  while (c - dc >= 0 && c - dc < 8 && r - dr >= 0 && r - dr < 8) {
    c -= dc;
    r -= dr;
  }
  std::vector<int> out;
  for (; c >= 0 && c < 8 && r >= 0 && r < 8; c += dc, r += dr) out.push_back(r * 8 + c);
  return out;
}

void read_board_line() {
  std::string text = ask("XDQLINHA");
  text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; }),
             text.end());
  parts out;
  if (text.size() == 1 && text[0] >= '1' && text[0] <= '8') {
    const int row = '8' - text[0];
    std::vector<int> squares;
    for (int c = 0; c < 8; ++c) squares.push_back(row * 8 + c);
    read_line_of(out, squares);
  } else if (text.size() == 1 && platform::lower_char(text[0]) >= 'a' &&
             platform::lower_char(text[0]) <= 'h') {
    const int c = platform::lower_char(text[0]) - 'a';
    std::vector<int> squares;
    for (int r = 7; r >= 0; --r) squares.push_back(r * 8 + c);
    read_line_of(out, squares);
  } else if (const int square = parse_square(text); square >= 0) {
    for (const auto& step : {std::pair{1, -1}, std::pair{-1, -1}}) {
      const std::vector<int> squares = diagonal(square, step.first, step.second);
      if (!out.empty()) out.push_back(shown(" "));
      out.push_back(said(square_name(squares.front()) + " " + square_name(squares.back())));
      out.push_back(shown(": "));
      read_line_of(out, squares);
    }
  } else {
    out.push_back(key("XDCASINV"));
  }
  answer(out);
}

// Says a help entry: its recorded sound, else its text in words.
void say_help_entry(const dialogs::option_entry& entry) {
  if (!entry.sound_key.empty() && speech::sound_exists(entry.sound_key)) {
    speech::speak_sound(entry.sound_key);
  } else {
    speech::speak_text(help_words(entry.text));
  }
}

void help() {
  write_only("\r\n");
  announce("XDAJUDA", 1);
  std::vector<const char*> entries;
  for (const prompt_key& k : prompt_keys) {
    if (k.help != nullptr && std::find_if(entries.begin(), entries.end(), [&](const char* e) {
                               return std::string_view(e) == k.help;
                             }) == entries.end()) {
      entries.push_back(k.help);
    }
  }
  for (const char* k : menu_item_keys) entries.push_back(k);
  const int column = console::cursor_column();
  const int row = console::cursor_row();
  console::set_text_window(1, 1, 80, 25);
  dialogs::open_option_box(1, 3, 78, 5, static_cast<int>(entries.size()));
  for (const char* k : entries) dialogs::add_option(k, message_text(k));
  dialogs::set_option_speaker(say_help_entry);
  dialogs::run_option_box();
  console::set_text_window(1, 3, 40, 25);
  console::set_cursor(column, row);
}

}  // namespace

std::string count_words(int count, bool feminine) {
  if (count <= 0) return std::to_string(count);
  return tts::cardinal_words(static_cast<uint64_t>(count), tts::number_spelling::written, feminine);
}

std::string help_words(std::string_view text) {
  // What the voices would read letter by letter, and its words.
  static constexpr std::pair<std::string_view, std::string_view> words[] = {
      {"Ctrl+", "Control "},
      {"Shift+", "Shift "},
      {"Alt+", "Alt "},
      {"Cf3", "Cavalo f3"},
  };
  std::string out(text);
  for (const auto& [written, said] : words) {
    for (size_t at = out.find(written); at != std::string::npos;
         at = out.find(written, at + said.size())) {
      out.replace(at, written.size(), said);
    }
  }
  return out;
}

const prompt_key* find_prompt_key(bool extended, uint8_t code) {
  for (const prompt_key& k : prompt_keys) {
    if (k.key.extended == extended && k.key.code == code) return &k;
  }
  return nullptr;
}

int parse_square(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                           text.back() == '\n')) {
    text.remove_suffix(1);
  }
  if (text.size() != 2) return -1;
  const int file = platform::lower_char(text[0]) - 'a';
  const int rank = text[1] - '1';
  if (file < 0 || file > 7 || rank < 0 || rank > 7) return -1;
  return (7 - rank) * 8 + file;
}

void clock_restart() {
  module() = question_state{};
  module().started = true;
  module().last_mark = platform::clock_ms();
}

void clock_note_move() {
  charge_since_mark(engine::state().side_to_move == engine::white ? 1 : 0);  // the side that moved
}

void clock_note_undo() {
  charge_since_mark(engine::state().side_to_move == engine::black ? 1 : 0);  // the side to move
}

bool answer_question(int code, bool shift) {
  switch (code) {
    case console::key::f2:
      shift ? last_ten_moves() : last_move();
      return true;
    case console::key::f3:
      pieces_of(shift ? engine::state().other_side : engine::state().side_to_move);
      return true;
    case console::key::f4:
      shift ? clock_answer() : material();
      return true;
    case console::key::f5:
      if (shift) return false;
      attackers_of();
      return true;
    case console::key::f6:
      if (shift) return false;
      moves_of();
      return true;
    case console::key::f7:
      if (shift) return false;
      read_board_line();
      return true;
    case console::key::f11:
      if (shift) return false;
      help();
      return true;
    default:
      return false;
  }
}

}  // namespace game
