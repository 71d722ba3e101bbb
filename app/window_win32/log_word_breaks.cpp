#include "log_word_breaks.h"

namespace korvane::win {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// A word starts where a blank is followed by a character that is not one.
// The log's lines are wrapped only there, or inside a word too wide for a
// line of its own.
bool StartsWord(const wchar_t* text, int position, int length) {
  return position > 0 && position < length && IsBlank(text[position - 1]) &&
         !IsBlank(text[position]);
}

}  // namespace

int CALLBACK LogWordBreak(LPWSTR text, int position, int length, int code) {
  if (text == nullptr || length <= 0) return 0;
  if (position < 0) position = 0;
  if (position > length) position = length;
  switch (code) {
    case WB_LEFT:
      if (position > 0) --position;
      while (position > 0 && !StartsWord(text, position, length)) --position;
      return position;
    case WB_RIGHT:
      while (position < length && !StartsWord(text, position, length)) ++position;
      return position;
    case WB_ISDELIMITER: return position < length && IsBlank(text[position]) ? TRUE : FALSE;
    default: return 0;
  }
}

}  // namespace korvane::win
