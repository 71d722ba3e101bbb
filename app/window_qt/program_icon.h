// The program's icon as the window shows it, so that window managers and
// task bars show Korvane's own picture rather than a generic one.
#pragma once

#include <QIcon>

namespace korvane {

// The icon at the sizes desktops ask for, drawn beforehand from
// resources/korvane.svg (the build needs no SVG renderer).
QIcon ProgramIcon();

}  // namespace korvane
