// Message catalogue and announcements: every message of the game is named by
// a key ("XD" plus an abbreviation) whose Brazilian Portuguese text (Windows-
// 1252) comes from a fixed table. Announcing a key writes its text to the
// text output and then speaks it, by the key's recorded sound when the
// speech services have one, else by synthesizing the text.
//
// The text output and the speech services are reached through hooks that
// the game's start-up points at the console and the speech services.
#pragma once

#include <string>
#include <string_view>

namespace game {

// One entry of the catalogue.
struct message_entry {
  const char* key;   // "XD" plus an abbreviation
  const char* text;  // the text in Windows-1252, blanks included
};

// The catalogue in lookup order: the 57 keys of the game's messages, then
// "XDTORRE" (the rook's word), "XDUSELER" (the move history's hint) and
// "XDLIMITE" (the draw when the game record is full) and "XDVALINV" (a
// setting out of its range, refused), then the game files' confirmations
// and PGN and FEN messages: "XDGRAVOK", "XDRESTOK", "XDPGNLAN", "XDPGNLIN",
// "XDFENCOP"; "XDADVERS" (the opponent's level in the settings) and
// "XDADVFAL" (the outside opponent failed); then the words of the complete
// move announcements (castling, promotion), the start-up hint, the answers
// of the prompt's questions (board_questions.h), the help list of the
// prompt's keys, the ambiguous-move question and the small-terminal warning;
// then the keyboard's magnifier turned on, off, or missing (a terminal);
// then the help entries of the speed keys and of the key that makes the
// computer move at once, what that key says when the computer is not
// thinking, and the settings dialog's current values and spoken question
// of the time limit (a limit per move: "XDTMPMAX" stays on screen);
// then the refused answer to the ambiguous-move question and the reasons
// a move is illegal (pinned piece, king in or into check, no piece can go
// there, no piece or not the player's on the square, castling not possible);
// then the strict questions and their answers (game_flow.h: abandoning a
// game with moves, a new game at the end, the game going on, whom the
// computer plays) and why a file cannot be restored (missing, empty, not
// PGN);
// then the results in words (the mates and stalemate as they are spoken),
// the en passant word, the board cursor closed, the moves of the side not to
// move, and the help entries of Shift+F11 and Ctrl+F;
// last the five reasons why an installed voice could not start (voice_choice.h):
// "XDVZPGM" (no mbrola program), "XDVZDAD" (the Portuguese voice's data
// missing), "XDVZFAL" (mbrola failed), "XDVZSPD" (no speech-dispatcher runs)
// and "XDVZESP" (espeak-ng missing);
// then the game's analysis and review (game_review.h): the menu item, the
// answers to a game with nothing to analyse, the progress, the summary's
// words, the judgements, the scores in words, the review walk's sentences,
// the learning from mistakes, and the mistakes kept as puzzles ("XDAPRGUA",
// "XDAPRJA" when all were kept already, "XDAPRGER");
// then the online game's (online_game.h): the menu item "XDMENUO", and the
// 75 "XDON..." keys of the token, the online menu, seeks and challenges,
// the moves and the connection, the clocks, draws, resigning and aborting,
// the chat and the end of an online game with its reasons;
// then the files that are not the program's own: the question before one is
// replaced ("XDSUBSTI"), the answer when it is kept ("XDMANTID"), the
// opponent's side file beside a saved game left unused ("XDADVIGN", with
// its name); and the opening book missing ("XDLIVFAL");
// then the puzzle mode's texts (puzzle_mode.h: "XDPRB..." keys, "XDCORRET"
// for a right move) and its menu letter "XDMENUE";
// then the opponent's program that failed, after its name ("O stockfish ..."),
// one key per reason (external_opponent.h): not found "XDADVAUS", cannot start
// "XDADVINI", no UCI handshake "XDADVUCI", silent "XDADVSIL", ended
// "XDADVPAR", no move "XDADVSEM", an illegal move "XDADVILE"; and the
// opponent chooser (Shift+F12): its title "XDADVESC", the settings
// dialog's question "XDADVNIV", the choice taken "XDADVOK" or not kept
// "XDADVNGR", and its help entry "XDKSF12"; and the braille display's
// setting refused at start ("XDBRLINH", with the value).
inline constexpr int message_count = 340;
extern const message_entry messages[message_count];

// The message key of each piece code (pawn .. king); the empty square (6)
// has the empty key.
extern const char* const piece_message_keys[7];

// The text of a key: the first entry with an equal key (case included);
// a key that is not in the catalogue gives itself, the empty key the empty
// text.
std::string message_text(std::string_view key);

// Where announcements go. A null hook does nothing (sound_exists: false).
struct speech_hooks {
  // Writes bytes (Windows-1252; a line end is the pair CR LF) to the text
  // output without adding anything, and flushes them to the screen.
  void (*write_text)(std::string_view text);
  // Whether a recorded sound exists for a key (the key followed by ".wav").
  bool (*sound_exists)(std::string_view key);
  // Plays the recorded sound of a key.
  void (*speak_sound)(std::string_view key);
  // Speaks a text with the synthesizer or the installed speech engine.
  void (*speak_text)(std::string_view text);
};

// Replaces the hooks. Until then the text goes to standard output and
// nothing is spoken.
void set_speech_hooks(const speech_hooks& hooks);
const speech_hooks& current_speech_hooks();

// Speaks a key (its recorded sound, else its text); writes nothing. The
// empty key speaks nothing.
void say_message(std::string_view key);

// Writes the key's text followed by n line ends (nothing when n < 0), then
// speaks it: the key's recorded sound when one exists, else the text. An
// empty text is not spoken.
void announce(std::string_view key, int n);

// Writes a literal text that is no catalogue entry (squares, numbers)
// followed by n line ends (nothing when n < 0), then speaks it.
void announce_text(std::string_view text, int n);

// A result whose text is notation rather than words ("1-0 {Brancas:
// checkmate}") or says too little ("Jogo terminado em empate") is written
// as it is and spoken in words, by a key of its own.
struct result_words {
  const char* shown;   // the result's key, whose text is written
  const char* spoken;  // the key spoken instead
};
inline constexpr result_words spoken_results[] = {
    {"XDCHKBRA", "XDXMATEB"},
    {"XDCHKPRE", "XDXMATEP"},
    {"XDEMPATE", "XDAFOGAD"},
};

// The key spoken for a result's key, or null when the key is spoken as it
// is written.
const char* spoken_result_key(std::string_view key);

// announce for a result: writes the key's text followed by n line ends, then
// speaks its words (spoken_result_key) or, without them, the key itself.
void announce_result(std::string_view key, int n);

// Writes bytes through the hooks without speaking them (punctuation).
void write_only(std::string_view text);

}  // namespace game
