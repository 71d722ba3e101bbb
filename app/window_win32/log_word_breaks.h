// Where the log wraps a line too wide for it: after a blank, as the edit
// control's classic rule has it. Given to the log as its word-break
// procedure (EM_SETWORDBREAKPROC).
#pragma once

#include <windows.h>

namespace korvane::win {

// An EDITWORDBREAKPROCW for the log. text holds length characters of one
// line; position is an index into it. WB_LEFT gives the start of the word
// before position (0 when there is none), WB_RIGHT the first start of a
// word at or after it (length when there is none), WB_ISDELIMITER whether the
// character at position is a blank.
int CALLBACK LogWordBreak(LPWSTR text, int position, int length, int code);

}  // namespace korvane::win
