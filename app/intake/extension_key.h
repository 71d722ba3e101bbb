// The decoder of a dropped file is chosen by its name alone: the extension
// after the last dot that follows the last path delimiter, lower-cased and
// without the dot.
#pragma once

#include <string>
#include <string_view>

namespace korvane {

// "photo.PNG" gives "png"; "/pics.old/photo", "archive." and "" give "".
// Only A-Z are lower-cased, so a name in another script keeps its letters.
std::string ExtensionKey(std::string_view fileName);

}  // namespace korvane
