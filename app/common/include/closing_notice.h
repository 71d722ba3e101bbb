// What both windows show in their status bar after Quit was chosen while a
// conversion still runs: the window stays until that output is written.
#pragma once

namespace korvane {

inline constexpr char kClosingNotice[] =
    "Closing when the running conversion has been written\u2026";

}  // namespace korvane
