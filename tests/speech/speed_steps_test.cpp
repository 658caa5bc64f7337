// One speech speed for every voice: the step's factor in each engine's unit,
// step 3 leaving each engine's own rate as it is.
#include "speech/speed_steps.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// At step 3 each engine's value is the one it gets from the rate alone. For example, rate 10 gives
// espeak 175 + 150 = 325 words per minute and Portuguese 0.8 - 10/15 ≈ 0.133.
TEST(SpeedSteps, StepThreeKeepsEachEnginesOwnRate) {
  for (int rate : {-10, -3, 0, 4, 10}) {
    EXPECT_DOUBLE_EQ(speech::portuguese_duration_factor(rate, 3), 0.8 - rate / 15.0) << rate;
    EXPECT_EQ(speech::espeak_words_per_minute(rate, 3), std::clamp(175 + 15 * rate, 80, 450))
        << rate;
    EXPECT_EQ(speech::speechd_rate(rate, 3), rate * 10) << rate;
  }
  // Rate 20 gives 200, which is clamped to the speechd ceiling of 100.
  EXPECT_EQ(speech::speechd_rate(20, 3), 100);
}

TEST(SpeedSteps, EachEngineTakesTheStepsFactor) {
  struct step_case {
    int step;
    double factor;   // how many times faster than step 3
    int espeak_wpm;  // at rate 0
    int speechd;     // at rate 0
  };
  // The espeak column is 175 times the factor, rounded: step 4 gives 262.5, so 263, and step 5
  // gives 437.5, so 438. The Portuguese duration divides instead, so step 5 gives 0.8 / 2.5 =
  // 0.32.
  const step_case cases[] = {
      {1, 0.6, 105, -76}, {2, 0.8, 140, -38}, {3, 1.0, 175, 0},
      {4, 1.5, 263, 30},  {5, 2.5, 438, 91},  {0, 1.0, 175, 0},  // outside 1 ... 5: step 3
      {9, 1.0, 175, 0},
  };
  for (const step_case& c : cases) {
    EXPECT_DOUBLE_EQ(speech::speed_step_factor(c.step), c.factor) << c.step;
    EXPECT_DOUBLE_EQ(speech::portuguese_duration_factor(0, c.step), 0.8 / c.factor) << c.step;
    EXPECT_EQ(speech::espeak_words_per_minute(0, c.step), c.espeak_wpm) << c.step;
    EXPECT_EQ(speech::speechd_rate(0, c.step), c.speechd) << c.step;
  }
}

TEST(SpeedSteps, TheTopStepIsAtLeastTwiceTheDefaultAndEveryValueStaysInRange) {
  EXPECT_GE(speech::speed_step_factor(speech::fastest_speed_step), 2.0);
  for (int step = speech::slowest_speed_step; step <= speech::fastest_speed_step; ++step) {
    // The ±2000000 rates must still land inside each engine's range at every step.
    for (int rate : {-2000000, -10, 0, 10, 20, 2000000}) {
      const int wpm = speech::espeak_words_per_minute(rate, step);
      EXPECT_TRUE(wpm >= 80 && wpm <= 450) << rate << " " << step;
      const int spd = speech::speechd_rate(rate, step);
      EXPECT_TRUE(spd >= -100 && spd <= 100) << rate << " " << step;
      EXPECT_GT(speech::portuguese_duration_factor(rate, step), 0.0) << rate << " " << step;
    }
  }
  EXPECT_EQ(speech::speed_step_text(4), "Velocidade 4");
}

}  // namespace
