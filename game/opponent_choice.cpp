// opponent_choice: the opponent chooser of the move prompt (see
// opponent_choice.h).
#include "game/opponent_choice.h"

#include <cstdio>
#include <vector>

#include "console/screen.h"
#include "dialogs/option_chooser.h"
#include "game/messages.h"
#include "platform/config.h"
#include "platform/profile.h"

namespace game {

namespace {

// The chooser box's width: the longest entry and its frame.
constexpr int box_width = 64;

}  // namespace

// The rating is added only when positive, giving for example "clube: jogador de clube (cerca de
// 1850)".
std::string ladder_entry_text(const ladder_rung& rung) {
  std::string text = std::string(level_name(rung.level)) + ": " + rung.description;
  if (rung.rating > 0) text += " (cerca de " + std::to_string(rung.rating) + ")";
  return text;
}

bool save_opponent_choice(opponent_level level, std::string* error) {
  return platform::profile_write(platform::user_profile_path(), "TORVELIN", "NIVEL",
                                 level_name(level), error);
}

void choose_opponent() {
  // Pointers into opponent_ladder keep its order, and only the levels available on this machine
  // are listed.
  std::vector<const ladder_rung*> listed;
  for (const ladder_rung& rung : opponent_ladder) {
    if (level_available(rung.level)) listed.push_back(&rung);
  }
  if (console::cursor_column() != 1) console::console_output("\r\n");
  announce("XDADVESC", 1);
  const int count = static_cast<int>(listed.size());
  dialogs::reserve_lines(count);
  dialogs::open_option_box(0, console::cursor_row(), box_width, 5, count);
  for (int i = 0; i < count; ++i) {
    dialogs::add_option("", ladder_entry_text(*listed[static_cast<size_t>(i)]));
    // The start position is 1-based, so the box opens on the opponent now in use.
    if (listed[static_cast<size_t>(i)]->level == current_level()) dialogs::set_option_start(i + 1);
  }
  const int chosen = dialogs::run_option_box();
  // Esc or an out-of-range answer leaves the opponent unchanged.
  if (chosen < 1 || chosen > count) return;
  const opponent_level level = listed[static_cast<size_t>(chosen - 1)]->level;
  // The opponent is switched before saving, so when saving fails it stays in use for this run and
  // only the failure to keep it is reported.
  set_opponent(level, opponent_program());
  std::string why;
  if (!save_opponent_choice(level, &why)) {
    std::fprintf(stderr, "torvelin: the choice of opponent was not saved: %s\n", why.c_str());
    announce("XDADVNGR", 1);
    return;
  }
  announce("XDADVOK", 1);
}

}  // namespace game
