// The conversions of one run of korvane-cli: its names planned as the
// windows plan a drop (each folder replaced by its images), then converted
// up to the chosen number at once, with everything a user or a script sees
// as it is one file at a time.
#pragma once

#include <functional>
#include <ostream>

#include "cli_options.h"
#include "convert_image.h"

namespace korvane {

// Images of at least this many pixels are converted alone, with every
// processor: the engine and the writers share their work among them, and
// two such images side by side would hold twice the memory.
inline constexpr uint64_t kAlonePixels = uint64_t{1} << 20;

// Exit status of a run that a stop request ended before every file was
// converted, as a shell reports a program that Ctrl+C ended.
inline constexpr int kStoppedStatus = 130;

// Converts every planned file and returns the exit status (0, 1 or
// kStoppedStatus). stopRequested, when given, is asked before each file is
// started: once it says yes no further file starts, the running ones
// finish, and the files not converted are counted on err.
int RunBatch(const TCliOptions& options, std::ostream& out, std::ostream& err,
             const TConvertFunction& convert, const std::function<bool()>& stopRequested);

}  // namespace korvane
