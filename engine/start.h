// start: the engine started as the game starts it, for the programs and
// tests that use the engine without the front end (torvelin-tool, the
// tests, the fuzz targets).
#pragma once

namespace engine {

// The book closed, the search's lines on standard output, the position keys
// made, the initial position with an empty record, the default time and
// depth limits, the computer playing neither side, the start time now, and
// the candidate list of ply 0.
void start_engine();

}  // namespace engine
