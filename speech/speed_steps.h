// speed_steps: one speech speed for every voice. The speed step 1 ... 5
// ("VELOCIDADE" of TRADUTOR, Ctrl+F4) chooses the built-in voice's key set of
// that step, and makes each installed engine speak that many times faster
// than at step 3, which leaves the engine's own rate (SERVFALA) as it is:
//
//   step      1     2     3     4     5
//   factor    0.6   0.8   1     1.5   2.5
//
// Each engine takes the factor in its own unit: the Portuguese voice divides
// its duration factor by it, espeak-ng multiplies its words a minute,
// speech-dispatcher's rate is moved so that its espeak-ng module's words a
// minute are multiplied. Ctrl+F4 (choose_speed_step) also keeps the step in
// the user's TALVEK.INI, so the next run speaks at it.
#pragma once

#include <string>

namespace speech {

inline constexpr int slowest_speed_step = 1;
inline constexpr int default_speed_step = 3;
inline constexpr int fastest_speed_step = 5;

// How many times faster than step 3 a step speaks (a step outside 1 ... 5
// counts as 3).
double speed_step_factor(int step);

// The Portuguese voice's duration factor: 0.8 - rate / 15 at step 3, divided
// by the step's factor (never below 0.05).
double portuguese_duration_factor(int rate, int step);

// espeak-ng's words a minute: 175 + 15 rate at step 3, times the step's
// factor, within espeak-ng's 80 ... 450.
int espeak_words_per_minute(int rate, int step);

// speech-dispatcher's rate (-100 ... 100): rate x 10 at step 3; at other
// steps the rate whose words a minute, on the espeak-ng module's scale
// (-100: 80, 0: 170, 100: 449, straight lines between), are the step's
// factor times those of rate x 10.
int speechd_rate(int rate, int step);

// "Velocidade N" (Windows-1252), what a change of speed says.
std::string speed_step_text(int step);

// Ctrl+F4: says "_VELOC", reads keys (each spoken) until none is pending,
// and with the last one, unless it is Esc or Enter, starts speech again at
// the step of that key (1 ... 5; 0 and keys below it: the configured step;
// any other key: 3), says speed_step_text in the new speed and keeps the
// step in the user's TALVEK.INI (a file that cannot be written is told on
// standard error and in speech). written: what is said is also written on
// the console, each text a line (the move prompt; the line editor only
// speaks, its line stays as it is). Answers the step, or 0 when nothing
// changed.
int choose_speed_step(bool written);

}  // namespace speech
