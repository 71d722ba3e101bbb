#include "file_size_signal.h"

namespace korvane {

// Windows has no such signal: a write beyond a quota or a full disk fails
// with an error code, which the writers report.
void IgnoreFileSizeSignal() {}

}  // namespace korvane
