// Windows only. What a virus scanner or an indexer does to a new file cannot
// be arranged on a test machine: it opens the file at a moment of its own
// choosing. This hook lets a test open it at the moment that matters, once
// the data is written and before the file is given its name.
#pragma once

#include <functional>
#include <string>

namespace korvane {

// Called with the temporary file's system path (UTF-16, as CreateFileW takes
// it). For tests only; set it while no file is being written, and clear it
// with an empty function.
using TBeforeNamingHook = std::function<void(const std::wstring& temporaryPath)>;
void SetBeforeNamingHook(TBeforeNamingHook hook);

}  // namespace korvane
