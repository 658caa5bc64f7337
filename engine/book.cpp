// Opening book: the book file, its candidate table and the weighted draw.
#include "engine/book.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/notation.h"
#include "engine/pgn.h"
#include "engine/position.h"
#include "engine/state.h"

namespace engine {

namespace {

// One distinct next move offered by the book.
struct book_candidate {
  int32_t move;  // the move code
  int count;     // book lines that offer it
};

// The book's state.
struct book_state {
  bool open;                                       // a book file was opened
  std::string path;                                // its name, to read it for every question
  book_candidate candidates[book_candidate_size];  // next moves, in order of appearance
  int candidate_count;                             // entries in candidates
  int total;                                       // matching lines counted
};
book_state book{false, {}, {}, 0, 0};

// Whether the game record leads from the standard start position (a game
// set up from a FEN does not: its book line would be read from the wrong
// position). The state is left as it was.
bool game_from_start_position() {
  state_keeper keep;
  undo_whole_game();
  const engine_state& e = state();
  bool same = e.side_to_move == white && e.castle_rights == castle_all && e.ep_square == no_square;
  for (int sq = 0; same && sq < square_count; ++sq) {
    same = e.board_colour[sq] == start_colour[sq] && e.board_piece[sq] == start_piece[sq];
  }
  return same;
}

}  // namespace

platform::regular_file_result read_book_lines(const std::string& path,
                                              std::vector<std::string>& lines) {
  lines.clear();
  std::string text;
  platform::regular_file_result r = platform::read_regular_file(path, book_max_bytes, text);
  if (r != platform::regular_file_result::ok && r != platform::regular_file_result::too_large)
    return r;
  size_t at = 0;
  while (at < text.size()) {
    if (lines.size() == book_max_lines) return platform::regular_file_result::too_large;
    const size_t end = text.find('\n', at);
    // The last line of a file cut at the byte limit may itself be cut.
    if (end == std::string::npos && r == platform::regular_file_result::too_large) break;
    const size_t stop = end == std::string::npos ? text.size() : end;
    lines.push_back(text.substr(at, stop - at));
    at = stop + 1;
  }
  return r;
}

bool open_book(const char* path) {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  const uint32_t day_ms = static_cast<uint32_t>((ts.tv_sec % 86400) * 1000 + ts.tv_nsec / 1000000);
  set_random_seed(day_ms);
  close_book();
  if (!platform::is_readable_regular_file(path)) {
    std::printf("Opening book missing.\n");
    std::fflush(stdout);
    return false;
  }
  book.open = true;
  book.path = path;
  return true;
}

void close_book() {
  book.open = false;
}

bool book_is_open() {
  return book.open;
}

int32_t choose_book_move() {
  const engine_state& e = state();
  if (!book.open || e.game_ply > book_last_ply) return -1;
  if (!game_from_start_position()) return -1;

  std::string game_line;
  for (int i = 0; i < e.game_ply; ++i) {
    game_line += engine::move_text(e.game_record[i].move);
    game_line += ' ';
  }

  std::vector<std::string> lines;
  read_book_lines(book.path, lines);
  book.candidate_count = 0;
  book.total = 0;

  for (const std::string& whole : lines) {
    // The first book_line_size characters of a line count.
    int length = static_cast<int>(std::min<size_t>(whole.size(), book_line_size));
    const char* line = whole.data();
    int begin = 0;
    while (begin < length && static_cast<unsigned char>(line[begin]) <= 32) ++begin;
    while (length > begin && static_cast<unsigned char>(line[length - 1]) <= 32) --length;
    const int size = length - begin;
    const char* text = line + begin;
    const int g = static_cast<int>(game_line.size());
    if (size < g || std::memcmp(text, game_line.data(), g) != 0) continue;
    const int rest = g == 0 ? 0 : g - 1;
    const int index = engine::find_move_by_text(std::string_view(text + rest, size - rest));
    if (index == -1) continue;
    const int32_t m = e.move_stack[index].move;
    // A move that leaves the king in check would be refused when played and
    // asked for again at once: such lines are ignored like unreadable ones.
    if (!play_move(m)) continue;
    undo_move();
    int k = 0;
    while (k < book.candidate_count && book.candidates[k].move != m) ++k;
    if (k == book.candidate_count) {
      if (k == book_candidate_size) continue;
      book.candidates[k] = book_candidate{m, 0};
      ++book.candidate_count;
    }
    ++book.candidates[k].count;
    ++book.total;
  }
  if (book.candidate_count == 0) return -1;

  int j = static_cast<int>(random_below(32767) % static_cast<uint32_t>(book.total));
  for (int k = 0; k < book.candidate_count; ++k) {
    j -= book.candidates[k].count;
    if (j < 0) return book.candidates[k].move;
  }
  return book.candidates[book.candidate_count - 1].move;
}

}  // namespace engine
