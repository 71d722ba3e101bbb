// One input's whole conversion: load, gray or reduce, pack, write, and the
// empty line that closes its block of log lines.
#pragma once

#include <string>

#include "conversion_host.h"

namespace korvane {

// fileName is a path, or empty for the clipboard's image. Errors leave as
// exceptions (TKorvaneError and its kinds, std::bad_alloc); the caller
// reports them.
void ConvertImage(const std::string& fileName, TConversionHost& host);

}  // namespace korvane
