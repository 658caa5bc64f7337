// Fuzz target: the lines an analysing program sends. Every "info" line with
// a score is read, held within the analysis's bounds, turned to a winning
// chance in -1..1, and written as a PGN evaluation that reads back the same.
#include <cmath>
#include <string>
#include <string_view>

#include "engine/analysis.h"
#include "engine/uci_client.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/target_support.h"

FUZZ_TARGET(uci_info) {
  const std::string text = fuzz::text_of(data, size);
  std::string_view rest = text;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    engine::uci_line read;
    if (!engine::parse_uci_info(line, read)) continue;
    fuzz::require(read.multipv >= 1, "a line of rank below 1");
    const engine::position_score score = engine::bounded_score(read.score);
    const double chance = engine::winning_chance(score);
    fuzz::require(std::isfinite(chance) && chance >= -1.0 && chance <= 1.0,
                  "a winning chance out of -1..1");
    const double loss = chance - (-chance);
    fuzz::require(engine::move_accuracy(loss) >= 0.0 && engine::move_accuracy(loss) <= 100.0,
                  "an accuracy out of 0..100");
    engine::position_score back;
    fuzz::require(engine::parse_eval_comment("[%eval " + engine::eval_text(score) + "]", back),
                  "an evaluation does not read back");
    fuzz::require(back.mate == score.mate && back.value == score.value,
                  "an evaluation changed on its way back");
  }
}
