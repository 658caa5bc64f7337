// time_words: time and date in words (see time_words.h).
#include "speech/time_words.h"

#include <chrono>
#include <ctime>

#include "speech/number_words.h"
#include "tts/portuguese_words.h"

namespace speech {

namespace {

// The module's state: the hooks that play message-key sounds and read the clock.
struct time_words_state {
  sound_player sound;           // speak_sound of the speech services
  clock_source clock;           // the console's clock
  number_observer number_told;  // told each number before it is said
};

// The hooks stay empty until their setters are called: numbers are then still spoken, and sounds
// are skipped.
time_words_state g_time_words;

// value is kept beside the words so the number observer is told the number itself.
spoken_step number(int n, bool feminine) {
  return {spoken_step::kind::number, number_words(n), feminine, n};
}
spoken_step sound(const std::string& key) {
  return {spoken_step::kind::sound, key, false, 0};
}

// The observer is told each number before its words are spoken; a sound step with no player set is
// passed over silently.
void say(const std::vector<spoken_step>& steps) {
  for (const auto& step : steps) {
    if (step.what == spoken_step::kind::number) {
      if (g_time_words.number_told) g_time_words.number_told(step.value);
      speak_number_words(step.text, step.feminine);
    } else if (g_time_words.sound) {
      g_time_words.sound(step.text);
    }
  }
}

// The clock hook wins when set; otherwise localtime_r's year since 1900 and its 0-based month are
// turned into a calendar year and a month from 1.
local_clock now() {
  if (g_time_words.clock) return g_time_words.clock();
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
}

}  // namespace

void time_words_set_clock(clock_source clock) {
  g_time_words.clock = std::move(clock);
}

void time_words_set_number_observer(number_observer observer) {
  g_time_words.number_told = std::move(observer);
}

void time_words_set_sound_player(sound_player player) {
  g_time_words.sound = std::move(player);
}

int weekday_of(int day, int month, int year) {
  using namespace std::chrono;
  const year_month_day ymd{std::chrono::year{year},
                           std::chrono::month{static_cast<unsigned>(month)},
                           std::chrono::day{static_cast<unsigned>(day)}};
  // ok() rejects dates such as 30 February; c_encoding counts Sunday as 0.
  if (month < 1 || month > 12 || day < 1 || !ymd.ok()) return -1;
  return static_cast<int>(weekday{sys_days{ymd}}.c_encoding());
}

// Hours take feminine words. 1:05 gives number 1 (feminine), "_hora", number 5, "_minutos"; when
// minutes is 0, only the hour steps remain.
std::vector<spoken_step> hours_minutes_steps(int hours, int minutes) {
  std::vector<spoken_step> steps;
  steps.push_back(number(hours, true));
  steps.push_back(sound(hours < 2 ? "_hora" : "_horas"));
  if (minutes != 0) {
    steps.push_back(number(minutes, false));
    steps.push_back(sound(minutes < 2 ? "_minuto" : "_minutos"));
  }
  return steps;
}

// A date of 15/3/2024 gives its weekday sound, number 15, "_de", the month's sound, "_de", number
// 2000, "_e" and number 24; for the year 2000 only number 2000 follows the second "_de".
std::vector<spoken_step> day_month_year_steps(int day, int month, int year) {
  std::vector<spoken_step> steps;
  const int wd = weekday_of(day, month, year);
  if (wd >= 0) steps.push_back(sound("_" + tts::weekday_name(wd)));
  // The first day of a month is said with the "_primeir" sound instead of a number.
  steps.push_back(day == 1 ? sound("_primeir") : number(day, false));
  steps.push_back(sound("_de"));
  if (month >= 1 && month <= 12) {
    // The month's sound key is "_" followed by at most the first 7 characters of its name.
    steps.push_back(sound("_" + tts::month_name(month).substr(0, 7)));
  }
  steps.push_back(sound("_de"));
  if (year >= 2000) steps.push_back(number(2000, false));
  if (year > 2000) steps.push_back(sound("_e"));
  if (year % 100 != 0) steps.push_back(number(year % 100, false));
  return steps;
}

void speak_hours_minutes(int hours, int minutes) {
  say(hours_minutes_steps(hours, minutes));
}

void speak_day_month_year(int day, int month, int year) {
  say(day_month_year_steps(day, month, year));
}

void speak_time() {
  // The clock is read once, so the hour and the minute come from the same reading.
  const local_clock c = now();
  speak_hours_minutes(c.hour, c.minute);
}

void speak_date() {
  const local_clock c = now();
  speak_day_month_year(c.day, c.month, c.year);
}

}  // namespace speech
