// One input's whole conversion: load, gray or reduce, pack, write, and the
// empty line that closes its block of log lines.
#pragma once

#include <functional>
#include <string>

#include "conversion_host.h"

namespace korvane {

// What became of an input that did not fail. An input without pixels (a
// name whose extension names no decoder, or an image of zero width or
// height) is skipped: its log block says why in a "Skipped: ..." line and no
// file is written. Front ends that report a status (the command line) use
// this; the window only shows the log.
struct TConversionResult {
  bool Skipped = false;
  std::string SkipReason;  // the text after "Skipped: " in the log
};

// fileName is a path, or empty for the clipboard's image. Errors leave as
// exceptions (TKorvaneError and its kinds, std::bad_alloc); the caller
// reports them. A failed input gets no closing empty line.
TConversionResult ConvertImage(const std::string& fileName, TConversionHost& host);

// ConvertImage or a stand-in with its contract, for front ends under test.
using TConvertFunction = std::function<TConversionResult(const std::string&, TConversionHost&)>;

}  // namespace korvane
