// The saved-game image: the whole engine state as 43,232 little-endian
// bytes (the .svx file; docs/formats.md gives the layout), written and read
// back with every field checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/regular_file.h"

namespace engine {

// The saved-game image: the engine state, 43,232 bytes, little-endian.
inline constexpr size_t state_image_size = platform::file_limit::saved_game;
void save_state_image(uint8_t out[state_image_size]);
// Replaces the whole engine state with an image. The image is checked first
// (codes, squares, counts, the candidate list, the keys and the game record
// taken back move by move); on a bad image returns false with the reason in
// *error (when not null) and leaves the live state untouched.
bool load_state_image(const uint8_t* image, size_t size, std::string* error);
// Whether an image passes every check of load_state_image (a saved game this
// program can read back); the live state is left as it was.
bool is_state_image(const uint8_t* image, size_t size);

}  // namespace engine
