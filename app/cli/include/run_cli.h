// The whole run of korvane-cli short of the process itself, so that tests
// can drive it with their own streams and conversion.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "conversion_host.h"
#include "convert_image.h"

namespace korvane {

// Converts every file named in args (the arguments after the program name),
// each folder among them replaced by its images as in a drop on the window,
// and returns the exit status: 0 all converted, 1 any file failed or was
// skipped, 2 a usage error, 130 stopped early. One file's failure, out of
// memory included, is reported on err and the next file is still converted.
// stopRequested, when given, is asked before each file starts (Ctrl+C).
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const TConvertFunction& convert = ConvertImage,
           const std::function<bool()>& stopRequested = {});

// The line reported for a file that failed with message. Error messages
// usually begin with the name of their file; that name is not repeated.
std::string FailureLine(const std::string& fileName, const std::string& message);

}  // namespace korvane
