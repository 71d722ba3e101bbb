// Windows speaks UTF-16; the program keeps every text, file names included,
// in UTF-8. These convert at each call into the system.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace korvane {

// A lone surrogate, which NTFS names may hold, goes both ways unchanged:
// UTF-16 gives it as the three bytes UTF-8 would give its value, and those
// bytes give it back, so a name read from the system opens the same file.
// Any other invalid UTF-8 sequence becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

// A file name as the system's file calls take it: UTF-16, and a name whose
// full path (a relative name's too) is too long for the classic
// 260-character limit in the full path's "\\?\" form, which every call
// honours whether or not long paths are enabled on the machine.
std::wstring SystemPath(const std::string& name);
// The "\\?\" form of the name's full path, whatever its length: a name
// that a call takes literally, relative to no folder.
std::wstring FullSystemPath(const std::string& name);

// The system's text for an error code, without its closing full stop.
std::string SystemErrorText(DWORD error);

}  // namespace korvane
