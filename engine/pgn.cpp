// Portable Game Notation (see pgn.h): the reader, the replay and the writer.
//
// The reader is one pass over the bytes. Per game:
//
//   between games --'['--> tag section --(other text)--> move text
//        ^                                                  |
//        +------ result token ("1-0" "0-1" "1/2-1/2" "*") --+
//
// In the move text "{...}" and ";..." are comments, "%..." at a line start
// an escape line, "(" and ")" open and close a variation (only the depth is
// kept; everything inside is skipped), "$n" an annotation glyph, "12." and
// "12..." move numbers. A game that breaks a rule gets its error and the
// reader resumes at the next line that starts with "[".
#include "engine/pgn.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/fen.h"
#include "engine/movegen.h"
#include "engine/position.h"
#include "engine/san.h"
#include "engine/state.h"
#include "engine/uci_protocol.h"
#include "platform/text.h"

namespace engine {

namespace {

bool is_blank(char c) {
  // Ctrl+Z ends some files written on other systems: taken as a blank.
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || c == 0x1a;
}

// Bytes a text file never holds (binary data).
bool is_binary(unsigned char c) {
  // Control bytes other than blanks, and DEL; bytes from 0x80 up pass, so UTF-8 text is accepted.
  return (c < 0x20 && !is_blank(static_cast<char>(c))) || c == 0x7f;
}

// Position in the bytes, with the line count.
struct cursor {
  std::string_view s;  // the whole file
  size_t pos = 0;      // next byte
  int line = 1;        // line of the next byte

  bool at_end() const { return pos >= s.size(); }
  char peek() const { return s[pos]; }
  void next() {
    // Lines are counted at '\n' alone, so "\r\n" counts once.
    if (s[pos] == '\n') ++line;
    ++pos;
  }
  // A byte after '\r' also counts as a line start, for files with lone carriage returns.
  bool at_line_start() const { return pos == 0 || s[pos - 1] == '\n' || s[pos - 1] == '\r'; }
  void skip_line() {
    while (!at_end() && peek() != '\n') next();
  }
  // Blanks and "%" escape lines.
  void skip_blanks() {
    // '%' is an escape only at a line start; elsewhere it stops the skip and is read as text.
    while (!at_end()) {
      if (is_blank(peek())) {
        next();
      } else if (peek() == '%' && at_line_start()) {
        skip_line();
      } else {
        break;
      }
    }
  }
  // After an error: on to the next line that starts with '['.
  void resync() {
    while (!at_end() && !(peek() == '[' && at_line_start())) next();
  }
};

// Returns false so a reader can record the error and stop in one statement; the line recorded is
// the cursor's line at the call.
bool fail_game(pgn_game& g, const cursor& c, std::string reason) {
  g.error = std::move(reason);
  g.error_line = c.line;
  return false;
}

bool is_name_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || platform::is_digit(c) || c == '_';
}

// One tag pair at '['.
bool read_tag(cursor& c, pgn_game& g) {
  c.next();
  while (!c.at_end() && (c.peek() == ' ' || c.peek() == '\t')) c.next();
  pgn_tag tag;
  // Names stop at 64 characters; a longer name then meets a name character instead of '"' and is
  // refused as having no value.
  while (!c.at_end() && is_name_char(c.peek()) && tag.name.size() < 64) {
    tag.name += c.peek();
    c.next();
  }
  if (tag.name.empty()) return fail_game(g, c, "a tag without a name");
  while (!c.at_end() && (c.peek() == ' ' || c.peek() == '\t')) c.next();
  if (c.at_end() || c.peek() != '"') {
    return fail_game(g, c, "the tag " + tag.name + " has no value in quotes");
  }
  c.next();
  for (;;) {
    if (c.at_end()) return fail_game(g, c, "the file ends inside the tag " + tag.name);
    const char ch = c.peek();
    // A line break inside the quotes is refused, so an unclosed value cannot swallow the following
    // lines.
    if (ch == '\n' || ch == '\r') {
      return fail_game(g, c, "the value of the tag " + tag.name + " is not closed on its line");
    }
    c.next();
    if (ch == '"') break;
    char byte = ch;
    // Only a backslash before '"' or another backslash escapes; any other backslash is kept as a
    // plain byte.
    if (ch == '\\' && !c.at_end() && (c.peek() == '"' || c.peek() == '\\')) {
      byte = c.peek();
      c.next();
    }
    // Tested before each byte is appended, so the value never exceeds pgn_max_tag_value.
    if (tag.value.size() >= pgn_max_tag_value) {
      return fail_game(g, c,
                       "the value of the tag " + tag.name + " is longer than " +
                           std::to_string(pgn_max_tag_value) + " bytes");
    }
    tag.value += byte;
  }
  while (!c.at_end() && (c.peek() == ' ' || c.peek() == '\t')) c.next();
  if (c.at_end() || c.peek() != ']') return fail_game(g, c, "the tag " + tag.name + " lacks ']'");
  c.next();
  if (g.tags.size() >= pgn_max_tags) return fail_game(g, c, "a game with too many tags");
  g.tags.push_back(std::move(tag));
  return true;
}

bool is_result(std::string_view t) {
  return t == "1-0" || t == "0-1" || t == "1/2-1/2" || t == "*";
}

// Characters of a move in algebraic notation, English or Portuguese
// letters, "e.p." included.
bool is_move_char(char c) {
  // strchr would match the string's terminating zero byte, so the zero byte is excluded first.
  return (c >= 'a' && c <= 'h') || (c >= '0' && c <= '8') ||
         (c != '\0' && std::strchr("KQRBNDTCPpxX:=+#O-.", c) != nullptr);
}

bool is_token_end(char c) {
  return is_blank(c) || (c != '\0' && std::strchr("{}();[]$\"", c) != nullptr);
}

// Adds a comment's text to a move's note, within pgn_max_comment bytes.
void keep_comment(pgn_move_note& note, std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  if (text.empty()) return;
  // Comments on one move are joined by a space and cut at pgn_max_comment bytes: with a limit of
  // 10 and "abcdefgh" kept, adding "xyz" gives the space (9 bytes), then just "x".
  if (!note.comment.empty() && note.comment.size() < pgn_max_comment) note.comment += ' ';
  note.comment += text.substr(0, pgn_max_comment - std::min(note.comment.size(), pgn_max_comment));
}

// The move text of a game, up to and including its result. False (with
// the game's error) when it breaks a rule.
bool read_move_text(cursor& c, pgn_game& g) {
  long depth = 0;  // variations open
  for (;;) {
    c.skip_blanks();
    if (c.at_end()) {
      if (depth > 0) return fail_game(g, c, "the file ends inside a variation");
      return fail_game(g, c, "the game ends without a result");
    }
    const char ch = c.peek();
    if (ch == '{') {
      // An unclosed comment's error names the line where it opened, not the end of the file.
      const int start = c.line;
      c.next();
      const size_t text_start = c.pos;
      while (!c.at_end() && c.peek() != '}') c.next();
      if (c.at_end()) {
        g.error_line = start;
        g.error = "the file ends inside a comment";
        return false;
      }
      // A comment goes to the latest move's note; one before the first move or inside a variation
      // is dropped.
      if (depth == 0 && !g.notes.empty()) {
        keep_comment(g.notes.back(), c.s.substr(text_start, c.pos - text_start));
      }
      c.next();
    } else if (ch == ';') {
      c.skip_line();
    } else if (ch == '(') {
      ++depth;
      c.next();
    } else if (ch == ')') {
      if (depth == 0) return fail_game(g, c, "')' without '('");
      --depth;
      c.next();
    } else if (ch == '$') {
      c.next();
      if (c.at_end() || !platform::is_digit(c.peek()))
        return fail_game(g, c, "'$' without a number");
      int nag = 0;
      while (!c.at_end() && platform::is_digit(c.peek())) {
        // Digits stop accumulating once the value passes 255, so long numbers cannot overflow;
        // such glyphs are read past and not kept, e.g. "$300".
        if (nag <= 255) nag = nag * 10 + (c.peek() - '0');
        c.next();
      }
      if (depth == 0 && !g.notes.empty() && nag <= 255 &&
          g.notes.back().nags.size() < pgn_max_nags) {
        g.notes.back().nags.push_back(nag);
      }
    } else if (ch == '[') {
      // A '[' here is taken as the next game's tags, reached before any result.
      if (depth > 0) return fail_game(g, c, "a variation is not closed");
      return fail_game(g, c, "the game ends without a result");
    } else if (ch == '}' || ch == ']' || ch == '"') {
      return fail_game(g, c, std::string("an unexpected '") + ch + "'");
    } else {
      const size_t start = c.pos;
      while (!c.at_end() && !is_token_end(c.peek())) c.next();
      std::string_view token = c.s.substr(start, c.pos - start);
      if (is_result(token)) {
        if (depth > 0) continue;  // some writers end variations with a result
        g.result = std::string(token);
        return true;
      }
      // A move number ("12", "12.", "12...") and any dots before the move.
      size_t k = 0;
      while (k < token.size() && platform::is_digit(token[k])) ++k;
      // All digits ("12"), or digits followed by a dot, make a move number; "0-0" keeps its digit
      // because '-' follows it, and "12...Nf3" becomes "Nf3" once the dots go.
      if (k == token.size() || (k > 0 && token[k] == '.')) token.remove_prefix(k);
      while (!token.empty() && token.front() == '.') token.remove_prefix(1);
      while (!token.empty() && (token.back() == '!' || token.back() == '?')) token.remove_suffix(1);
      // A separate "e.p." token and moves inside variations are passed over.
      if (token.empty() || token == "e.p." || depth > 0) continue;
      if (token == "--") return fail_game(g, c, "a null move (--) cannot be played");
      if (token.size() > 12 || !std::all_of(token.begin(), token.end(), is_move_char)) {
        return fail_game(g, c, "unreadable text '" + std::string(token.substr(0, 20)) + "'");
      }
      if (g.moves.size() >= static_cast<size_t>(game_record_size)) {
        return fail_game(g, c,
                         "a game longer than " + std::to_string(game_record_size) + " half-moves");
      }
      g.moves.emplace_back(token);
      // One note per move keeps notes and moves the same length, so notes.back() is the latest
      // move's note.
      g.notes.emplace_back();
    }
  }
}

}  // namespace

bool pgn_read(std::string_view bytes, pgn_file* file, std::string* error) {
  // Cleared on entry and again on refusal, so a refused file leaves no games; error may be null.
  file->games.clear();
  auto refuse = [&](const char* why) {
    if (error != nullptr) *error = why;
    file->games.clear();
    return false;
  };
  // The size limit comes before the byte scan, so an oversized input is refused without scanning
  // it.
  if (bytes.size() > pgn_max_file_bytes) return refuse("the file is too large");
  if (std::any_of(bytes.begin(), bytes.end(),
                  [](char ch) { return is_binary(static_cast<unsigned char>(ch)); })) {
    return refuse("the file is not text");
  }
  cursor c{bytes};
  // A UTF-8 byte order mark, as some editors write first.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") c.pos = 3;
  for (;;) {
    c.skip_blanks();
    if (c.at_end()) break;
    // Checked only when another game begins, so a file of exactly pgn_max_games games is accepted.
    if (file->games.size() >= pgn_max_games) return refuse("the file holds too many games");
    pgn_game g;
    g.line = c.line;
    bool good = true;
    while (good && !c.at_end() && c.peek() == '[') {
      good = read_tag(c, g);
      c.skip_blanks();
    }
    if (good) good = read_move_text(c, g);
    // A failed game is still kept in the list with its error, which pgn_replay reports.
    if (!good) c.resync();
    file->games.push_back(std::move(g));
  }
  if (file->games.empty()) return refuse("the file holds no game");
  return true;
}

// The first tag of the name wins; an absent tag and an empty value both give an empty string.
std::string pgn_tag_value(const pgn_game& game, std::string_view name) {
  for (const pgn_tag& t : game.tags) {
    if (t.name == name) return t.value;
  }
  return "";
}

// The FEN tag is taken whether or not a SetUp tag is present; without one, start_fen.
std::string pgn_start_fen(const pgn_game& game) {
  for (const pgn_tag& t : game.tags) {
    if (t.name == "FEN") return t.value;
  }
  return start_fen;
}

// Reads the sixth field: "... w - - 0 25" gives 25. A missing, non-numeric or zero field gives 1,
// as does a value above 999999, since n over 99999 stops before another digit.
int fen_move_number(std::string_view fen) {
  int field = 0;
  size_t i = 0;
  while (i < fen.size()) {
    while (i < fen.size() && is_blank(fen[i])) ++i;
    if (i >= fen.size()) break;
    const size_t start = i;
    while (i < fen.size() && !is_blank(fen[i])) ++i;
    if (++field == 6) {
      int n = 0;
      for (size_t k = start; k < i; ++k) {
        if (!platform::is_digit(fen[k]) || n > 99999) return 1;
        n = n * 10 + (fen[k] - '0');
      }
      return n >= 1 ? n : 1;
    }
  }
  return 1;
}

std::string pgn_current_fen(int first_move_number) {
  std::string fen = position_fen();
  // position_fen counts from 1 at the record's start, so the game's first move number is added:
  // starting at move 20 and now at 3 gives 22.
  const int number = first_move_number - 1 + fen_move_number(fen);
  // Everything after the last space, the old move number, is erased; the space stays.
  fen.erase(fen.rfind(' ') + 1);
  return fen + std::to_string(number);
}

namespace {

// A FEN without its two counters.
std::string_view fen_position_part(std::string_view fen) {
  // Returns the text up to where the fifth field starts, trailing blank included: "P w - - 0 1"
  // gives "P w - - "; with fewer fields, the whole text.
  int field = 0;
  size_t i = 0;
  while (i < fen.size()) {
    while (i < fen.size() && is_blank(fen[i])) ++i;
    if (i >= fen.size()) break;
    if (field == 4) return fen.substr(0, i);
    while (i < fen.size() && !is_blank(fen[i])) ++i;
    ++field;
  }
  return fen;
}

// The start FEN of the game, the state at the game's start.
std::string start_fen_here(std::string_view numbered_start) {
  std::string fen = position_fen();
  const std::string_view wanted = fen_position_part(numbered_start);
  const std::string_view here = fen_position_part(fen);
  // Trailing blanks are trimmed before comparing; an empty wanted never matches.
  const bool same =
      !wanted.empty() && std::string(wanted.substr(0, wanted.find_last_not_of(" \t") + 1)) ==
                             std::string(here.substr(0, here.find_last_not_of(" \t") + 1));
  // The caller's move number is kept only when its position is the game's start; otherwise
  // numbering starts at 1.
  return pgn_current_fen(same ? fen_move_number(numbered_start) : 1);
}

}  // namespace

void undo_whole_game() {
  engine_state& e = state();
  // Repeats undo_move until game_ply reaches 0, with search_ply set to 1 for each call, and leaves
  // search_ply at 0.
  while (e.game_ply > 0) {
    e.search_ply = 1;
    undo_move();
  }
  e.search_ply = 0;
}

std::string game_start_fen(std::string_view numbered_start) {
  engine_state& e = state();
  // The state is copied to the heap, rewound to the game's start and copied back, so the caller
  // sees no change.
  const auto saved = std::make_unique<engine_state>(e);
  undo_whole_game();
  std::string fen = start_fen_here(numbered_start);
  std::memcpy(&e, saved.get(), sizeof e);
  return fen;
}

std::string pgn_stop_text(const pgn_stop& stop) {
  return std::to_string(stop.move_number) + (stop.black ? "... " : ". ") + stop.san;
}

bool pgn_replay(const pgn_game& game, pgn_stop* stop) {
  engine_state& e = state();
  const auto saved = std::make_unique<engine_state>(e);
  pgn_stop where;
  // Every failure restores the saved state and, when stop is not null, hands it where the replay
  // stopped.
  auto fail = [&](std::string reason) {
    std::memcpy(&e, saved.get(), sizeof e);
    where.reason = std::move(reason);
    if (stop != nullptr) *stop = where;
    return false;
  };
  // A game the reader refused is reported with its error line and not replayed.
  if (!game.error.empty()) {
    return fail(game.error + " (line " + std::to_string(game.error_line) + ")");
  }
  const std::string fen = pgn_start_fen(game);
  std::string why;
  if (!set_position_from_fen(fen, &why)) return fail("the FEN tag is refused: " + why);
  const int first = fen_move_number(fen);
  const bool started_black = e.side_to_move == black;
  for (size_t i = 0; i < game.moves.size(); ++i) {
    const std::string& text = game.moves[i];
    where.ply = static_cast<int>(i);
    where.move_number = first + (static_cast<int>(i) + (started_black ? 1 : 0)) / 2;
    where.black = e.side_to_move == black;
    where.san = text;
    std::vector<int32_t> found = moves_from_san(text, san_letters::english);
    // English letters come first; when they give no move or several, Portuguese letters are tried,
    // and their answer is taken when it is exactly one move or English gave none.
    if (found.size() != 1) {
      std::vector<int32_t> portuguese = moves_from_san(text, san_letters::portuguese);
      if (portuguese.size() == 1 || found.empty()) found = std::move(portuguese);
    }
    if (found.empty()) return fail("no legal move fits it");
    if (found.size() > 1) return fail("it fits more than one legal move");
    // Back at search_ply 0 for the move and the regenerated list, so the next text is matched
    // against the new position's candidates.
    e.search_ply = 0;
    if (!play_move(found[0])) return fail("the game is too long");
    e.search_ply = 0;
    generate_moves();
  }
  return true;
}

std::string pgn_result() {
  const engine_state& e = state();
  // No legal move: a loss for the side to move when in check, else a draw.
  if (legal_moves().empty()) {
    if (!king_in_check(e.side_to_move)) return "1/2-1/2";
    return e.side_to_move == white ? "0-1" : "1-0";
  }
  // A full record, a count_repeats of 3 or more, or 100 quiet plies give a draw; otherwise the
  // game goes on.
  if (record_full() || count_repeats() >= 3 || e.quiet_plies >= 100) return "1/2-1/2";
  return "*";
}

namespace {

// A tag line with the value's quotes and backslashes escaped.
std::string tag_line(std::string_view name, std::string_view value) {
  std::string out = "[" + std::string(name) + " \"";
  for (char ch : value) {
    if (ch == '"' || ch == '\\') out += '\\';
    out += ch;
  }
  return out + "\"]\n";
}

// Adds words to lines of at most 79 characters.
struct line_filler {
  std::string text;     // the finished lines
  std::string current;  // the line being filled

  void add(const std::string& word) {
    // A word starts a new line when it and a space would pass 79: 75 characters plus " Nf3" make
    // 79 and fit, " Nxf3" would make 80; a longer word stands alone.
    if (!current.empty() && current.size() + 1 + word.size() > 79) {
      text += current + "\n";
      current.clear();
    }
    if (!current.empty()) current += ' ';
    current += word;
  }
  std::string finish() { return text + current + "\n"; }
};

// Writes a move's glyphs, comment and variation; true when anything was
// written (a black move after it is numbered again).
bool add_note(line_filler& lines, const pgn_move_note& note, const std::string& number_text) {
  for (int nag : note.nags) lines.add("$" + std::to_string(nag));
  bool wrote = false;
  if (!note.comment.empty()) {
    std::string comment = note.comment;
    // A '}' would end the comment early, so it becomes ')'.
    std::replace(comment.begin(), comment.end(), '}', ')');
    // A command such as "[%eval 0.35]" stays on one line.
    std::string word = "{";
    for (const std::string& part : uci_words(comment)) {
      // Words after one that begins "[%" are joined to it until one ends with "]", so the whole
      // command goes to lines.add at once.
      if (word.starts_with("[%") && !word.ends_with("]")) {
        word += " " + part;
        continue;
      }
      lines.add(word);
      word = part;
    }
    lines.add(word);
    lines.add("}");
    wrote = true;
  }
  if (!note.variation.empty()) {
    // The variation opens with the number text of the move it follows.
    lines.add("(" + number_text);
    lines.add(note.variation + ")");
    wrote = true;
  }
  return wrote;
}

}  // namespace

std::string pgn_game_text(const pgn_header& header) {
  return pgn_game_text(header, {});
}

std::string pgn_game_text(const pgn_header& header, const std::vector<pgn_move_note>& notes) {
  engine_state& e = state();
  const auto saved = std::make_unique<engine_state>(e);
  // With no result in the header, it is judged on the final position, before the moves are undone.
  const std::string result = header.result.empty() ? pgn_result() : header.result;
  const int plies = std::clamp(e.game_ply, 0, game_record_size);
  std::vector<int32_t> moves;
  // The played moves are copied out before undo_whole_game rewinds the state.
  for (int i = 0; i < plies; ++i) moves.push_back(e.game_record[i].move);
  undo_whole_game();
  const std::string first_fen = start_fen_here(header.numbered_start);

  std::string out = tag_line("Event", header.event) + tag_line("Site", header.site) +
                    tag_line("Date", header.date) + tag_line("Round", header.round) +
                    tag_line("White", header.white) + tag_line("Black", header.black) +
                    tag_line("Result", result);
  // SetUp and FEN tags appear only when the start differs from start_fen.
  if (first_fen != start_fen) out += tag_line("SetUp", "1") + tag_line("FEN", first_fen);
  out += "\n";

  line_filler lines;
  int number = fen_move_number(first_fen);
  bool number_black = true;  // the next black move is numbered (after a note or at the start)
  for (size_t i = 0; i < moves.size(); ++i) {
    const bool black_moves = e.side_to_move == black;
    const std::string number_text = std::to_string(number) + (black_moves ? "..." : ".");
    // White moves always carry their number; a black move only at the start or after a note, as
    // "12...".
    if (!black_moves || number_black) lines.add(number_text);
    number_black = false;
    // The candidate list of the position before the move is generated for move_to_san.
    generate_moves();
    lines.add(move_to_san(moves[i], san_letters::english));
    if (i < notes.size()) {
      number_black = add_note(lines, notes[i], number_text);
    }
    e.search_ply = 0;
    // If play_move refuses a move, the rest of the moves are not written.
    if (!play_move(moves[i])) break;
    e.search_ply = 0;
    if (black_moves) ++number;
  }
  lines.add(result);
  out += lines.finish() + "\n";
  // The saved state is copied back, so writing the text leaves the game as it was.
  std::memcpy(&e, saved.get(), sizeof e);
  return out;
}

}  // namespace engine
