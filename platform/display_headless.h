// The headless display backend: no screen and no keyboard. Keys come from a
// key script (played by the console), the grid can be dumped, the program
// clock runs virtually. Has the focus, reports key-up events, has no
// clipboard or message box of its own (the in-process ones are used).
#pragma once

#include "platform/display.h"

namespace platform {}  // namespace platform
