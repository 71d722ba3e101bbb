// Windows only. What a virus scanner or an indexer does to a new file cannot
// be arranged on a test machine: it opens the file at a moment of its own
// choosing; nor can the end of a process in the middle of a write. These
// hooks let a test act at the moments that matter: once the data is written
// and before the file is given its name, and while it is still marked for
// removal.
#pragma once

#include <functional>
#include <string>

namespace korvane {

// Called with the temporary file's system path (UTF-16, as CreateFileW takes
// it). For tests only; set it while no file is being written, and clear it
// with an empty function.
using TBeforeNamingHook = std::function<void(const std::wstring& temporaryPath)>;
void SetBeforeNamingHook(TBeforeNamingHook hook);

// The same once the data is written, while the file is still marked for
// removal (the temporary file, or an exclusive file under its own name):
// where a test ends the process, as Task Manager or a logoff may.
void SetAfterWritingHook(TBeforeNamingHook hook);

}  // namespace korvane
