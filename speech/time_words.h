// time_words: the time and the date said with number words (number_words) and
// recorded sounds of the letters folder ("_horas", "_de", weekdays, months).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace speech {

// One step of saying a time or a date.
struct spoken_step {
  enum class kind { number, sound };
  kind what;              // a words text said by number_words, or a recorded sound
  std::string text;       // the words (Windows-1252) or the sound's key ("_horas")
  bool feminine = false;  // for number steps: feminine endings
  int value = 0;          // for number steps: the number said
  bool operator==(const spoken_step&) const = default;
};

// Plays the recorded sound of a message key (the speech services set it to
// their speak_sound; none set: nothing is heard).
using sound_player = std::function<void(const std::string& key)>;
void time_words_set_sound_player(sound_player player);

// Told each number of a time or a date just before it is said (the speech
// services log it); none set: nothing is told.
using number_observer = std::function<void(int value)>;
void time_words_set_number_observer(number_observer observer);

// The local date and time (the console's clock will be set here; none set:
// the system's local time).
struct local_clock {
  int year, month, day, hour, minute;  // month 1..12, day 1..31, hour 0..23
};
using clock_source = std::function<local_clock()>;
void time_words_set_clock(clock_source clock);

// Day of the week of a date, 0 = Sunday; -1 for an impossible date.
int weekday_of(int day, int month, int year);

// The steps of saying hours and minutes, and a date.
std::vector<spoken_step> hours_minutes_steps(int hours, int minutes);
std::vector<spoken_step> day_month_year_steps(int day, int month, int year);

// Say them (number steps through speak_number_words, sounds through the hook).
void speak_hours_minutes(int hours, int minutes);
void speak_day_month_year(int day, int month, int year);
// The same for the clock.
void speak_time();
void speak_date();

}  // namespace speech
