// The console's clipboard: the in-process clipboard behind a display that
// has none, and the capacities of a read.
#include "console/clipboard.h"

#include <cstring>

#include "tests/support/console_fixture.h"

namespace {

using Clipboard = ConsoleTest;

TEST_F(Clipboard, ClipboardGetCapacities) {
  create();
  char buf[8];
  std::memset(buf, 'k', sizeof buf);
  console::clipboard_get(buf, 0);
  EXPECT_EQ(buf[0], 'k');
  console::clipboard_get(buf, sizeof buf);
  EXPECT_STREQ(buf, "");
  console::clipboard_put("Torvelin");
  console::clipboard_get(buf, 1);
  EXPECT_STREQ(buf, "");
  console::clipboard_get(buf, 5);
  EXPECT_STREQ(buf, "Torv");
  console::clipboard_get(buf, sizeof buf);
  EXPECT_STREQ(buf, "Torveli");
  console::clipboard_put("xy");
  console::clipboard_get(buf, sizeof buf);
  EXPECT_STREQ(buf, "xy");
}

}  // namespace
