// move_announcer: the complete announcement of a move (see move_announcer.h).
#include "game/move_announcer.h"

#include "engine/defs.h"
#include "game/messages.h"

namespace game {

// The rank digit counts down from '8' as the row grows, so row 0 gives '8' and row 7 gives '1':
// square 0 is "a8".
std::string square_name(int square) {
  std::string s;
  s += static_cast<char>('a' + engine::column_of(square));
  s += static_cast<char>('8' - engine::row_of(square));
  return s;
}

std::string move_squares(int32_t move) {
  return square_name(engine::move_from(move)) + " " + square_name(engine::move_to(move));
}

const char* captured_piece_key(const engine::undo_record& record) {
  // En passant is tested first and always yields the pawn key, whatever record.captured holds.
  if (engine::move_flags(record.move) & engine::flag_en_passant) {
    return piece_message_keys[engine::pawn];
  }
  // A value outside 0..5 gives the empty key, which move_extra_keys detects by its first
  // character.
  if (record.captured >= 0 && record.captured < 6) return piece_message_keys[record.captured];
  return "";
}

std::vector<const char*> move_extra_keys(const engine::undo_record& record) {
  std::vector<const char*> keys;
  const char* captured = captured_piece_key(record);
  const int flags = engine::move_flags(record.move);
  if (*captured != '\0') {
    keys.push_back("XDTOMA");
    keys.push_back(captured);
    if (flags & engine::flag_en_passant) keys.push_back("XDENPASS");
  }
  if (flags & engine::flag_castle) {
    // A destination on column 6 (the g-file) is the short castling; any other column is the long
    // one.
    keys.push_back(engine::column_of(engine::move_to(record.move)) == 6 ? "XDROQPEQ" : "XDROQGRD");
  }
  if (flags & engine::flag_promotion) {
    const int piece = engine::move_promotion(record.move);
    keys.push_back("XDPROMOV");
    // A promotion piece outside 1..4 falls back to the queen key.
    keys.push_back(piece_message_keys[piece >= 1 && piece <= 4 ? piece : engine::queen]);
  }
  return keys;
}

void announce_move_extras(const engine::undo_record& record) {
  const std::vector<const char*> keys = move_extra_keys(record);
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::string_view key = keys[i];
    // "Toma " and "promove a " lead the piece that follows them on one line,
    // as the captured pawn leads "en passant".
    const bool leads = key == "XDTOMA" || key == "XDPROMOV" ||
                       (i + 1 < keys.size() && std::string_view(keys[i + 1]) == "XDENPASS");
    // For XDTOMA, pawn, XDENPASS: XDTOMA gets 0, the pawn gets 0 because XDENPASS follows it, and
    // XDENPASS gets 1.
    announce(key, leads ? 0 : 1);
  }
}

void confirm_move(int32_t move) {
  announce_text(move_squares(move), 1);
}

}  // namespace game
