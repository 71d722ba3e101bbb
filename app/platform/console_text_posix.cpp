#include "console_text.h"

namespace korvane {

// A POSIX terminal decodes the bytes by its own locale.
TUtf8Console::TUtf8Console() = default;
TUtf8Console::~TUtf8Console() = default;

}  // namespace korvane
