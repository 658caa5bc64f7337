// text_streams: the standard text streams bound to the console. Output
// written to std::cout (or console_output_stream) shows on the console at
// once; std::cin (or console_input_stream) reads echoed lines from it.
#pragma once

#include <iosfwd>

namespace console {

// ---------------------------------------------------------------------------
// Standard streams.

// Binds std::cout and std::cin to the console (console_start does it).
void console_bind_standard_streams();

// A stream writing to the console (std::cout once bound).
std::ostream& console_output_stream();
std::istream& console_input_stream();

}  // namespace console
