// game_flow: strict questions and where the game stands (see game_flow.h).
#include "game/game_flow.h"

#include <cstdint>

#include "console/keyboard.h"
#include "console/screen.h"
#include "engine/state.h"
#include "game/board_questions.h"
#include "game/messages.h"
#include "speech/speaker.h"

namespace game {

strict_answer ask_strictly(const char* question_key, std::string* typed) {
  std::string line;  // the printable keys refused in a row
  for (;;) {
    announce(question_key, 0);
    uint8_t key = 0;
    uint8_t extended = ' ';
    speech::read_key_echo(key, extended);
    console::console_output("\r\n");
    // Enter is a yes only while no refused printable key is held, so a stray "d2d4" then Enter
    // never answers yes.
    if (key == 'S' || key == 's' || (key == console::key::enter && line.empty())) {
      return strict_answer::yes;
    }
    if (key == 'N' || key == 'n' || key == console::key::esc) return strict_answer::no;
    // With typed given, Enter hands back the refused keys; the line is never empty here, because
    // an empty line was already taken as yes above.
    if (key == console::key::enter && typed != nullptr) {
      *typed = line;
      return strict_answer::typed_line;
    }
    // Without typed, Enter forgets the refused keys, so a second Enter in a row then counts as
    // yes.
    if (key == console::key::enter) {
      line.clear();
    } else if (key == console::key::backspace) {
      if (!line.empty()) line.pop_back();
    } else if (key >= ' ' && key != console::key::say_field && key != console::key::await_key) {
      line.push_back(static_cast<char>(key));
    }
    // Every unanswered key buzzes, including backspace and the clearing Enter, before the question
    // is asked again.
    speech::buzz();
  }
}

void say_game_goes_on() {
  announce("XDCONTIN", 1);
  answer_question(console::key::f2, false);
}

void say_turn_and_computer() {
  const engine::engine_state& st = engine::state();
  announce(st.side_to_move == engine::white ? "XDBRANCS" : "XDPRETAS", 0);
  announce("XDJOGAM", 0);
  write_only(".\r\n");
  // The paused key is kept when computer_side is neither white nor black.
  const char* computer = "XDCOMPPA";
  if (st.computer_side == engine::white) computer = "XDCOMPBR";
  if (st.computer_side == engine::black) computer = "XDCOMPPR";
  announce(computer, 1);
}

}  // namespace game
