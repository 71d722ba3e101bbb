// The log's typeface: the Japanese proportional Gothic the window was laid
// out for, or the closest one this system has.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace korvane {

// The log's text height in pixels, the same on every system.
inline constexpr int kMemoFontPixelSize = 12;

// The first of the preferred families that is installed; else the first
// installed family that can show Japanese; else an empty name, which leaves
// the choice to the system.
QString PickMemoFontFamily(const QStringList& installed, const QStringList& japaneseCapable);

// The font for the log, from the families this system has.
QFont MemoFont();

}  // namespace korvane
