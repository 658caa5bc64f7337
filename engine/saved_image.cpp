// The saved-game image: the engine state written field by field at fixed
// offsets, and read back into a spare record that is checked before it
// replaces the live state.
#include "engine/saved_image.h"

#include <cstring>

#include "engine/defs.h"
#include "engine/movegen.h"
#include "engine/position.h"
#include "engine/state.h"
#include "platform/byte_order.h"

namespace engine {

namespace {

// Spare copies of the state used while an image is checked on the live
// state; the live state is put back from them on failure.
struct image_scratch {
  // The live state as it was before the image was copied over it; it is copied back when a check
  // fails or when the caller only tests.
  engine_state backup;   // the live state before the attempt
  // The record filled from the image bytes. It is zeroed first, so any field the image does not
  // carry stays zero.
  engine_state decoded;  // the state read from the image
};
// Kept at file scope, so the two full engine_state records sit in static storage rather than on
// the stack. load_state_image and is_state_image share them.
image_scratch scratch;

// Offsets of the saved-game image.
constexpr size_t at_board_colour = 4;
constexpr size_t at_board_piece = 260;
constexpr size_t at_side_to_move = 516;  // then 8 more integers up to computer_side
constexpr size_t at_last_reply_text = 552;
constexpr size_t at_game_started_at = 564;
constexpr size_t at_move_stack = 576;
constexpr size_t at_ply_start = 9536;
constexpr size_t at_cutoff_history = 9664;
constexpr size_t at_game_record = 26048;
constexpr size_t at_time_limit_ms = 35648;
constexpr size_t at_depth_limit = 35652;
constexpr size_t at_search_started_at = 35656;
constexpr size_t at_node_count = 35668;
constexpr size_t at_pv_table = 35672;
constexpr size_t at_pv_length = 39768;
constexpr size_t at_following_pv = 39896;
constexpr size_t at_piece_keys = 39900;
constexpr size_t at_side_key = 42972;
constexpr size_t at_ep_keys = 42976;
// Ties the end of the last field to the image size. Any change to a field's size or offset must
// keep this equality.
static_assert(at_ep_keys + 4 * square_count == state_image_size);

// Stores the value little-endian whatever the host's byte order. The unsigned cast keeps the bit
// pattern, so negative values round-trip through get32.
void put32(uint8_t* out, size_t at, int32_t v) {
  platform::write_le32(out + at, static_cast<uint32_t>(v));
}

int32_t get32(const uint8_t* in, size_t at) {
  return static_cast<int32_t>(platform::read_le32(in + at));
}

// An array takes consecutive 4-byte slots. For example, count 3 at offset 100 fills bytes 100 to
// 111.
void put_array(uint8_t* out, size_t at, const int32_t* values, size_t count) {
  for (size_t i = 0; i < count; ++i) put32(out, at + 4 * i, values[i]);
}

void get_array(const uint8_t* in, size_t at, int32_t* values, size_t count) {
  for (size_t i = 0; i < count; ++i) values[i] = get32(in, at + 4 * i);
}

// The nine integers from side_to_move to computer_side, in image order.
int32_t* header_field(engine_state& e, int index) {
  // This order is the image order. Index i maps to at_side_to_move + 4 * i, so index must be 0..8.
  int32_t* fields[9] = {&e.side_to_move, &e.other_side,  &e.castle_rights,
                        &e.ep_square,    &e.quiet_plies, &e.position_key,
                        &e.search_ply,   &e.game_ply,    &e.computer_side};
  return fields[index];
}

// True when a move code could have come from generation.
bool valid_move_code(int32_t m) {
  const int from = move_from(m);
  const int to = move_to(m);
  const int promotion = move_promotion(m);
  const int flags = move_flags(m);
  // A move with the same from and to square can never be generated.
  if (from >= square_count || to >= square_count || from == to) return false;
  switch (flags) {
    case 0:
    case flag_capture:
    case flag_pawn:
    case flag_pawn | flag_capture:
    case flag_pawn | flag_double_step:
      return promotion == 0;
    // An en-passant capture is accepted only with its target on board row 2 or 5.
    case flag_pawn | flag_capture | flag_en_passant:
      // Lands on rank 6 or 3, so the captured pawn's square is on the board.
      return promotion == 0 && (row_of(to) == 2 || row_of(to) == 5);
    case flag_castle: {
      // A castling code must land on a square that castling_to knows, and must start on that
      // castling's king square.
      const castling_move* c = castling_to(to);
      return promotion == 0 && c != nullptr && c->king_from == from;
    }
    case flag_pawn | flag_promotion:
    case flag_pawn | flag_capture | flag_promotion:
      // Only knight through queen are accepted as promotion pieces, never a king or a pawn.
      return promotion >= knight && promotion <= queen;
    default:
      return false;
  }
}

// Checks what can be checked on the decoded record alone.
const char* image_field_problem(const engine_state& d) {
  // An image is accepted only between searches, at ply 0.
  if (d.search_ply != 0) return "the search ply is not 0";
  // game_ply is a count of records, so game_record_size itself is allowed.
  if (d.game_ply < 0 || d.game_ply > game_record_size) return "the move count is out of range";
  if (d.computer_side != white && d.computer_side != black && d.computer_side != empty) {
    return "the computer's side is invalid";
  }
  if (d.last_reply_text[0] > 10) return "the last reply text is too long";
  // Only ply 0's candidate list is checked. Its bounds are confirmed here so the loop below stays
  // inside move_stack.
  if (d.ply_start[0] != 0 || d.ply_start[1] < 0 || d.ply_start[1] > move_stack_size) {
    return "the candidate list is out of range";
  }
  for (int i = 0; i < d.ply_start[1]; ++i) {
    if (!valid_move_code(d.move_stack[i].move)) return "the candidate list holds an invalid move";
  }
  if (d.following_pv > 1) return "the principal-variation flag is invalid";
  for (int i = 0; i < max_plies; ++i) {
    if (d.pv_length[i] < 0 || d.pv_length[i] > max_plies) {
      return "a principal-variation length is out of range";
    }
  }
  // Only the first game_ply records are checked; later slots are read but never examined.
  for (int i = 0; i < d.game_ply; ++i) {
    const undo_record& r = d.game_record[i];
    if (!valid_move_code(r.move)) return "the game record holds an invalid move";
    if (!((r.captured >= pawn && r.captured <= queen) || r.captured == empty)) {
      return "the game record holds an invalid captured piece";
    }
    if (r.castle_rights < 0 || r.castle_rights > castle_all || r.ep_square < no_square ||
        r.ep_square >= square_count || r.quiet_plies < 0 || r.quiet_plies > max_quiet_plies) {
      return "the game record holds invalid rights or counts";
    }
  }
  return nullptr;
}

// Checks the decoded record once it is the live state: the position, the
// key, the candidate list, and every recorded move taken back and replayed.
const char* live_image_problem(const engine_state& d) {
  // Runs on the live state, because position_problem, compute_key and generate_moves all work
  // there. The caller must already have copied the decoded record in.
  engine_state& e = state();
  if (const char* problem = position_problem()) return problem;
  // The stored key must equal one recomputed from the board.
  const int32_t key = e.position_key;
  compute_key();
  if (e.position_key != key) return "the position key does not match the position";
  // The regenerated list must match the stored one entry by entry, order included. The same moves
  // in a different order are refused.
  generate_moves();
  const int count = e.ply_start[1];
  if (count != d.ply_start[1]) return "the candidate list does not match the position";
  for (int i = 0; i < count; ++i) {
    if (e.move_stack[i].move != d.move_stack[i].move) {
      return "the candidate list does not match the position";
    }
  }
  // Walks the game backwards from its last move. At each step it takes a snapshot, undoes the
  // move, checks the earlier position and its key, and confirms the move is among that position's
  // generated moves. It then replays the move, expects the same rights, en-passant square, quiet
  // count and key, and undoes it again. The loop leaves the live state rewound to the game's
  // start.
  for (int n = e.game_ply; n > 0; --n) {
    // The move and captured slots are left 0 because only the other four values are compared after
    // the replay.
    const undo_record after{0, 0, e.castle_rights, e.ep_square, e.quiet_plies, e.position_key};
    const int32_t move = e.game_record[n - 1].move;
    // Set to 1 before each undo_move, so every undo works from the same ply whatever play_move
    // left.
    e.search_ply = 1;
    undo_move();
    if (const char* problem = position_problem()) return problem;
    const int32_t before_key = e.position_key;
    compute_key();
    if (e.position_key != before_key) return "the game record does not match the position";
    generate_moves();
    bool found = false;
    for (int j = 0; j < e.ply_start[1] && !found; ++j) found = e.move_stack[j].move == move;
    if (!found || !play_move(move) || e.castle_rights != after.castle_rights ||
        e.ep_square != after.ep_square || e.quiet_plies != after.quiet_plies ||
        e.position_key != after.position_key) {
      return "the game record does not match the position";
    }
    e.search_ply = 1;
    undo_move();
  }
  return nullptr;
}

}  // namespace

void save_state_image(uint8_t out[state_image_size]) {
  engine_state& e = state();
  // Zeroes the whole image, so any byte no field writes is zero.
  std::memset(out, 0, state_image_size);
  put32(out, 0, e.reserved);
  put_array(out, at_board_colour, e.board_colour, square_count);
  put_array(out, at_board_piece, e.board_piece, square_count);
  for (int i = 0; i < 9; ++i) put32(out, at_side_to_move + 4 * i, *header_field(e, i));
  std::memcpy(out + at_last_reply_text, e.last_reply_text, sizeof e.last_reply_text);
  encode_extended(e.game_started_at, out + at_game_started_at);
  for (int i = 0; i < move_stack_size; ++i) {
    put32(out, at_move_stack + 8 * i, e.move_stack[i].move);
    put32(out, at_move_stack + 8 * i + 4, e.move_stack[i].score);
  }
  put_array(out, at_ply_start, e.ply_start, max_plies);
  put_array(out, at_cutoff_history, &e.cutoff_history[0][0], 64 * 64);
  for (int i = 0; i < game_record_size; ++i) {
    const undo_record& r = e.game_record[i];
    const int32_t values[6] = {r.move,      r.captured,    r.castle_rights,
                               r.ep_square, r.quiet_plies, r.position_key};
    put_array(out, at_game_record + 24 * i, values, 6);
  }
  put32(out, at_time_limit_ms, e.time_limit_ms);
  put32(out, at_depth_limit, e.depth_limit);
  encode_extended(e.search_started_at, out + at_search_started_at);
  put32(out, at_node_count, e.node_count);
  put_array(out, at_pv_table, &e.pv_table[0][0], max_plies * max_plies);
  put_array(out, at_pv_length, e.pv_length, max_plies);
  // Stored as a single byte.
  out[at_following_pv] = e.following_pv;
  put_array(out, at_piece_keys, &e.piece_keys[0][0][0], 2 * 6 * square_count);
  put32(out, at_side_key, e.side_key);
  put_array(out, at_ep_keys, e.ep_keys, square_count);
}

namespace {

// Decodes and checks an image; with keep, a good one replaces the live
// state, otherwise the live state is put back as it was whatever the image.
bool check_state_image(const uint8_t* in, size_t size, std::string* error, bool keep) {
  // The size must match exactly; an image one byte short or long is refused, and the message names
  // both counts.
  if (in == nullptr || size != state_image_size) {
    return refuse(error, "a saved game has " + std::to_string(state_image_size) + " bytes, not " +
                             std::to_string(size));
  }
  engine_state& d = scratch.decoded;
  // Zeroing keeps bytes of the record that no field assignment below writes at zero. The whole
  // record is later copied over the live state.
  std::memset(&d, 0, sizeof d);
  d.reserved = get32(in, 0);
  get_array(in, at_board_colour, d.board_colour, square_count);
  get_array(in, at_board_piece, d.board_piece, square_count);
  for (int i = 0; i < 9; ++i) *header_field(d, i) = get32(in, at_side_to_move + 4 * i);
  std::memcpy(d.last_reply_text, in + at_last_reply_text, sizeof d.last_reply_text);
  // A bad date-time rejects the image before any of the live state is touched.
  if (!decode_extended(in + at_game_started_at, &d.game_started_at) ||
      !decode_extended(in + at_search_started_at, &d.search_started_at)) {
    return refuse(error, "a date-time of the saved game is invalid");
  }
  for (int i = 0; i < move_stack_size; ++i) {
    d.move_stack[i].move = get32(in, at_move_stack + 8 * i);
    d.move_stack[i].score = get32(in, at_move_stack + 8 * i + 4);
  }
  get_array(in, at_ply_start, d.ply_start, max_plies);
  get_array(in, at_cutoff_history, &d.cutoff_history[0][0], 64 * 64);
  for (int i = 0; i < game_record_size; ++i) {
    int32_t v[6];
    get_array(in, at_game_record + 24 * i, v, 6);
    d.game_record[i] = undo_record{v[0], v[1], v[2], v[3], v[4], v[5]};
  }
  d.time_limit_ms = get32(in, at_time_limit_ms);
  d.depth_limit = get32(in, at_depth_limit);
  d.node_count = get32(in, at_node_count);
  get_array(in, at_pv_table, &d.pv_table[0][0], max_plies * max_plies);
  get_array(in, at_pv_length, d.pv_length, max_plies);
  d.following_pv = in[at_following_pv];
  get_array(in, at_piece_keys, &d.piece_keys[0][0][0], 2 * 6 * square_count);
  d.side_key = get32(in, at_side_key);
  get_array(in, at_ep_keys, d.ep_keys, square_count);

  // The checks that need only the decoded record come first, so a plainly bad image never reaches
  // the live state.
  if (const char* problem = image_field_problem(d)) return refuse(error, problem);
  engine_state& e = state();
  // The backup must be taken before the overwrite. On any failure it is the only way back.
  std::memcpy(&scratch.backup, &e, sizeof e);
  std::memcpy(&e, &d, sizeof e);
  const char* problem = live_image_problem(d);
  // Copies d back rather than keeping the live state as it is, because live_image_problem left it
  // rewound to the game's start. Without keep, or on a problem, the backup is restored, so
  // is_state_image leaves the state as it found it.
  std::memcpy(&e, problem == nullptr && keep ? &d : &scratch.backup, sizeof e);
  if (problem != nullptr) return refuse(error, std::string("not a valid saved game: ") + problem);
  return true;
}

}  // namespace

// On success the image becomes the live state; on failure the live state is left as it was.
bool load_state_image(const uint8_t* in, size_t size, std::string* error) {
  return check_state_image(in, size, error, true);
}

bool is_state_image(const uint8_t* image, size_t size) {
  // No error text is produced, and the live state is put back in every case.
  return check_state_image(image, size, nullptr, false);
}

}  // namespace engine
