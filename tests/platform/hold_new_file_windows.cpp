// The process a test ends in the middle of a write: writes a new file and,
// once its data is written and while it is still marked for removal, makes
// the marker file and waits until it is ended.
//   hold_new_file_windows NAME automatic|exclusive MARKER
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "new_file.h"
#include "new_file_hook_windows.h"
#include "wide_text.h"
#include "win_owners.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) return 2;
  const std::string name = korvane::Utf8FromWide(argv[1]);
  const bool exclusive = std::wstring(argv[2]) == L"exclusive";
  const std::wstring marker = argv[3];
  korvane::SetAfterWritingHook([&marker](const std::wstring&) {
    {
      const korvane::TWindowsHandle made(CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr,
                                                     CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
      if (!made.Valid()) ExitProcess(3);
    }
    Sleep(INFINITE);
  });
  korvane::WriteNewFile(
      name, std::vector<uint8_t>(1 << 20, 7),
      exclusive ? korvane::TCreateMethod::OpenExclusive : korvane::TCreateMethod::Automatic);
  return 1;  // the hook never returns
}
