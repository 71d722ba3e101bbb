// The name the desktop shows for Korvane: the window's caption, the
// application's title, and the caption of its error messages.
#pragma once

namespace korvane {

inline constexpr char kApplicationTitle[] = "Korvane";

}  // namespace korvane
