// How the log wraps a line too wide for it: after a blank, or inside a word
// too wide for a line of its own, every character kept in its place.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "log_word_breaks.h"
#include "main_form.h"
#include "win32_test_support.h"

namespace korvane::win::test {

namespace {

struct TBreakCase {
  const wchar_t* Text;
  int Position;
  int Code;
  int Expected;
};

// The line as the log holds it, from the start of its first row.
std::wstring RowText(HWND memo, int row) {
  const int start = int(SendMessageW(memo, EM_LINEINDEX, WPARAM(row), 0));
  std::wstring text(std::size_t(SendMessageW(memo, EM_LINELENGTH, WPARAM(start), 0)) + 1, L'\0');
  // EM_GETLINE reads the buffer's size from its first character.
  text[0] = wchar_t(text.size());
  text.resize(
      std::size_t(SendMessageW(memo, EM_GETLINE, WPARAM(row), reinterpret_cast<LPARAM>(&text[0]))));
  return text;
}

}  // namespace

TEST(Win32LogWrap, WordBreaksFallAfterBlanks) {
  const TBreakCase cases[] = {
      // The start of the word before the position.
      {L"0.012s (MakeHistgram: 0.001s)", 12, WB_LEFT, 7},
      {L"0.012s (MakeHistgram: 0.001s)", 7, WB_LEFT, 0},
      {L"0.012s (MakeHistgram: 0.001s)", 8, WB_LEFT, 7},
      {L"one  two", 8, WB_LEFT, 5},
      {L"tab\tstop", 6, WB_LEFT, 4},
      // No blank before it: no word start, the caller breaks inside.
      {L"C:\\photos\\img00001.bmp", 15, WB_LEFT, 0},
      {L"abc", 0, WB_LEFT, 0},
      // The first word start at or after the position.
      {L"0.012s (MakeHistgram: 0.001s)", 1, WB_RIGHT, 7},
      {L"0.012s (MakeHistgram: 0.001s)", 7, WB_RIGHT, 7},
      {L"0.012s (MakeHistgram: 0.001s)", 23, WB_RIGHT, 29},
      {L"one  two", 4, WB_RIGHT, 5},
      // Blanks are the only delimiters.
      {L"a b\tc\\d", 1, WB_ISDELIMITER, TRUE},
      {L"a b\tc\\d", 3, WB_ISDELIMITER, TRUE},
      {L"a b\tc\\d", 5, WB_ISDELIMITER, FALSE},
      {L"a b\tc\\d", 0, WB_ISDELIMITER, FALSE},
  };
  for (const TBreakCase& c : cases) {
    std::wstring text = c.Text;
    EXPECT_EQ(LogWordBreak(text.data(), c.Position, int(text.size()), c.Code), c.Expected)
        << "code " << c.Code << " at " << c.Position << " in "
        << std::string(text.begin(), text.end());
  }
}

TEST(Win32LogWrap, WideLinesWrapAtABlankAndKeepTheirText) {
  TMainForm form(false);
  form.Show(SW_SHOWNOACTIVATE);
  const HWND memo = form.MemoHandle();
  EXPECT_EQ(reinterpret_cast<EDITWORDBREAKPROCW>(SendMessageW(memo, EM_GETWORDBREAKPROC, 0, 0)),
            &LogWordBreak);
  const int rowsBefore = int(SendMessageW(memo, EM_GETLINECOUNT, 0, 0));
  const std::string timing =
      "0.012s (MakeHistgram: 0.001s, MakePalette: 0.002s, OptimizePalette: 0.003s, "
      "MapColor: 0.004s) and more words to be sure that it is wider than the log";
  const std::string path(300, 'x');
  form.Log(timing);
  form.Log(path);
  RunPendingMessages();

  // The log keeps both lines whole.
  const std::vector<std::string> lines = LogLines(form);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], timing);
  EXPECT_EQ(lines.back(), path);

  // The timing line takes more than one row, each wrapped after a blank.
  int row = rowsBefore;
  const std::wstring wideTiming(timing.begin(), timing.end());
  std::wstring joined;
  while (joined.size() < wideTiming.size()) {
    const std::wstring text = RowText(memo, row);
    ASSERT_FALSE(text.empty()) << "row " << row;
    if (!joined.empty()) {
      EXPECT_EQ(joined.back(), L' ') << "row " << row << " starts inside a word";
    }
    joined += text;
    ++row;
  }
  EXPECT_GT(row - rowsBefore, 1);
  EXPECT_EQ(joined, wideTiming);
  // The blank-free line is cut where the row is full, nothing lost.
  std::wstring cut;
  const int pathRows = int(SendMessageW(memo, EM_GETLINECOUNT, 0, 0)) - row;
  EXPECT_GT(pathRows, 1);
  for (int i = 0; i < pathRows; ++i) cut += RowText(memo, row + i);
  EXPECT_EQ(cut, std::wstring(path.begin(), path.end()));
}

}  // namespace korvane::win::test
