// The driver's log lines come out whole at any length: the short buffer
// they are printed into first is never read beyond its end.
#include <gtest/gtest.h>

#include <string>

#include "format_line.h"

namespace korvane {
namespace {

TEST(FormatLine, LinesOfEveryLengthComeOutWhole) {
  for (const std::size_t length : {0u, 1u, 200u, 254u, 255u, 256u, 257u, 1000u, 70000u}) {
    const std::string text(length, 'x');
    EXPECT_EQ(FormatLine("%s", text.c_str()), text) << length;
    // The same length reached by the formatting itself.
    EXPECT_EQ(FormatLine("%*d", static_cast<int>(length), 7),
              length > 0 ? std::string(length - 1, ' ') + "7" : "7")
        << length;
  }
}

TEST(FormatLine, PrintsTheDriversFigures) {
  EXPECT_EQ(FormatLine("%d Pixels / %d Colors", 1048576, 1016289),
            "1048576 Pixels / 1016289 Colors");
  EXPECT_EQ(FormatLine("Average Error: %.3Lf", 8.4414L), "Average Error: 8.441");
  EXPECT_EQ(FormatLine("%.3fs (MakeHistgram: %.3fs)", 4294967.295, 0.0),
            "4294967.295s (MakeHistgram: 0.000s)");
}

}  // namespace
}  // namespace korvane
