// Move notation: coordinate text to candidate move and back.
#include "engine/notation.h"

#include "engine/movegen.h"
#include "engine/position.h"
#include "engine/state.h"
#include "platform/text.h"

namespace engine {

int find_move_by_text(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  std::string_view t = text.substr(begin, end - begin);
  if (t.size() < 4) return -1;
  auto file_ok = [](char c) { return c >= 'a' && c <= 'h'; };
  auto digit_ok = [](char c) { return c >= '0' && c <= '9'; };
  if (!file_ok(t[0]) || !digit_ok(t[1]) || !file_ok(t[2]) || !digit_ok(t[3])) return -1;
  // Square 0 is a8: e2 gives 4 + 8 * 6 = 52.
  const int from = (t[0] - 'a') + 8 * (8 - (t[1] - '0'));
  const int to = (t[2] - 'a') + 8 * (8 - (t[3] - '0'));
  char fifth = t.size() > 4 ? t[4] : ' ';
  fifth = platform::upper_char(fifth);

  const engine_state& e = state();
  // Only the ply-0 candidate list, indices below ply_start[1], is searched.
  for (int i = 0; i < e.ply_start[1]; ++i) {
    const int32_t m = e.move_stack[i].move;
    if (move_from(m) != from || move_to(m) != to) continue;
    // The first match of a promotion is its knight move; the offsets assume bishop, rook and queen
    // follow in that order, as push_promotions appends them, and any other fifth character or none
    // picks the queen.
    if ((move_flags(m) & flag_promotion) == 0) return i;
    switch (fifth) {
      case 'B':
        return i + 1;
      case 'C':
      case 'N':
        return i;
      case 'R':
      case 'T':
        return i + 2;
      default:
        return i + 3;
    }
  }
  return -1;
}

bool play_move_text(std::string_view text) {
  const int index = find_move_by_text(text);
  engine_state& e = state();
  // The short-circuit keeps a -1 index away from move_stack; on refusal search_ply and the list
  // stay as they were.
  if (index < 0 || !play_move(e.move_stack[index].move)) return false;
  e.search_ply = 0;
  generate_moves();
  return true;
}

std::string move_text(int32_t m) {
  const int from = move_from(m);
  const int to = move_to(m);
  std::string s;
  s += static_cast<char>('a' + column_of(from));
  s += static_cast<char>('0' + 8 - row_of(from));
  s += static_cast<char>('a' + column_of(to));
  s += static_cast<char>('0' + 8 - row_of(to));
  if (move_flags(m) & flag_promotion) {
    // Portuguese initials in lower case: c knight, b bishop, t rook, d otherwise.
    switch (move_promotion(m)) {
      case knight:
        s += 'c';
        break;
      case bishop:
        s += 'b';
        break;
      case rook:
        s += 't';
        break;
      default:
        s += 'd';
        break;
    }
  }
  return s;
}

}  // namespace engine
