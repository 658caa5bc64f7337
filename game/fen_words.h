// fen_words: the reasons the engine gives for refusing a FEN record
// (engine/fen, in English for the tools) said in Brazilian Portuguese for the
// player.
#pragma once

#include <string>

namespace game {

// The Portuguese (Windows-1252) of a reason set_position_from_fen gives
// ("FEN rank 3 holds more than 8 squares" -> "a fileira 3 da FEN tem mais de
// 8 casas"); a reason it does not know is given back as it is.
std::string fen_reason_words(const std::string& reason);

}  // namespace game
