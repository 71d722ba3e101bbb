// The window's look: place, size, border, the log and the status bar, the
// log's font, and the start-up banner from the program's version resource.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "form_layout.h"
#include "main_window.h"
#include "version.h"
#include "version_banner.h"
#include "wide_text.h"
#include "win32_test_support.h"

namespace korvane::win::test {

namespace {

RECT ClientRectOf(HWND window) {
  // The left and top of a client rectangle are 0, so right and bottom are its width and height.
  RECT rect{};
  GetClientRect(window, &rect);
  return rect;
}

// A child's rectangle in its parent's client coordinates.
RECT PlaceOf(HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  // A null source window means screen coordinates. The rectangle is passed as its two corner
  // points, hence the count of 2.
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

}  // namespace

TEST(Win32Form, WindowHasTheDesignedPlaceSizeAndBorder) {
  TMainForm form(false);
  ASSERT_EQ(ScaledFormLayout(kDesignDpi).ClientWidth, 506);
  EXPECT_EQ(WindowText(form.Handle()), "Korvane");
  RECT window{};
  GetWindowRect(form.Handle(), &window);
  // The place is that of the outer frame on the screen, while the size checked below is the client
  // area, without caption and border.
  EXPECT_EQ(window.left, 342);
  EXPECT_EQ(window.top, 217);
  const RECT client = ClientRectOf(form.Handle());
  EXPECT_EQ(client.right, 506);
  EXPECT_EQ(client.bottom, 340);

  const LONG style = GetWindowLongW(form.Handle(), GWL_STYLE);
  EXPECT_NE(style & WS_SYSMENU, 0);
  EXPECT_NE(style & WS_MINIMIZEBOX, 0);
  // Neither a maximize box nor a sizing border: the user cannot resize the window by these.
  EXPECT_EQ(style & WS_MAXIMIZEBOX, 0);
  EXPECT_EQ(style & WS_THICKFRAME, 0);
  // A class background given as a system color is stored as the color's index plus one, so that
  // index 0 differs from no brush.
  EXPECT_EQ(GetClassLongPtrW(form.Handle(), GCLP_HBRBACKGROUND), ULONG_PTR(COLOR_BTNFACE + 1));
  EXPECT_NE(GetClassLongPtrW(form.Handle(), GCLP_HICON), 0u);
  EXPECT_NE(GetWindowLongW(form.Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
}

TEST(Win32Form, LogFillsTheAreaAboveTheStatusBar) {
  TMainForm form(false);
  const RECT memo = PlaceOf(form.MemoHandle());
  EXPECT_EQ(memo.left, 0);
  EXPECT_EQ(memo.top, 0);
  EXPECT_EQ(memo.right - memo.left, 506);
  // The log's 321 and the status bar's 19 make up the client height of 340.
  EXPECT_EQ(memo.bottom - memo.top, 321);
  const LONG memoStyle = GetWindowLongW(form.MemoHandle(), GWL_STYLE);
  EXPECT_NE(memoStyle & ES_MULTILINE, 0);
  EXPECT_NE(memoStyle & ES_READONLY, 0);
  EXPECT_NE(memoStyle & WS_TABSTOP, 0);
  EXPECT_EQ(memoStyle & (WS_VSCROLL | WS_HSCROLL), 0);
  // First in the tab order: the first child and the only tab stop.
  EXPECT_EQ(GetWindow(form.Handle(), GW_CHILD), form.MemoHandle());
  EXPECT_EQ(GetWindowLongW(form.StatusBarHandle(), GWL_STYLE) & WS_TABSTOP, 0);

  const RECT status = PlaceOf(form.StatusBarHandle());
  EXPECT_EQ(status.left, 0);
  EXPECT_EQ(status.top, 321);
  EXPECT_EQ(status.right - status.left, 506);
  EXPECT_EQ(status.bottom - status.top, 19);
  // With no array to fill, SB_GETPARTS just returns the number of parts.
  EXPECT_EQ(SendMessageW(form.StatusBarHandle(), SB_GETPARTS, 0, 0), 1);
  EXPECT_EQ(WindowText(form.StatusBarHandle()), "");
}

TEST(Win32Form, LogFontIsTheJapaneseGothicAtTwelvePixels) {
  TMainForm form(false);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(form.MemoHandle(), WM_GETFONT, 0, 0));
  // WM_GETFONT returns null for a control that uses the system font, so this also proves a font
  // was set.
  ASSERT_NE(font, nullptr);
  LOGFONTW log{};
  ASSERT_EQ(GetObjectW(font, sizeof log, &log), int(sizeof log));
  // A negative height asks for the height of the characters, a positive one for that of the whole
  // cell.
  EXPECT_EQ(log.lfHeight, -12);
  EXPECT_EQ(log.lfCharSet, SHIFTJIS_CHARSET);
  // The face name is spelled as UTF-8 bytes, so the encoding of the source file does not matter.
  EXPECT_EQ(
      Utf8FromWide(log.lfFaceName),
      "\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF");
}

// A display resolution and the layout expected there: left, top, client width, client height,
// status bar height, font height.
struct TScaleCase {
  int Dpi;
  TFormLayout Expected;
};

TEST(Win32Form, LayoutScalesWithTheDisplayAndKeepsItsProportions) {
  // The factor is Dpi / 96: at 120 the left edge is 342 * 1.25 = 427.5, listed as 428. The status
  // bar at 144 is 28, not 29 from 28.5, because a log of 321 * 1.5 = 481.5, rounded up to 482,
  // leaves 28 of the 510.
  const TScaleCase cases[] = {
      {96, {342, 217, 506, 340, 19, -12}},
      {120, {428, 271, 633, 425, 24, -15}},
      {144, {513, 326, 759, 510, 28, -18}},
      {192, {684, 434, 1012, 680, 38, -24}},
  };
  for (const TScaleCase& c : cases) {
    const TFormLayout layout = ScaledFormLayout(c.Dpi);
    // Names the resolution in the message of a failed check.
    SCOPED_TRACE(c.Dpi);
    EXPECT_EQ(layout.Left, c.Expected.Left);
    EXPECT_EQ(layout.Top, c.Expected.Top);
    EXPECT_EQ(layout.ClientWidth, c.Expected.ClientWidth);
    EXPECT_EQ(layout.ClientHeight, c.Expected.ClientHeight);
    EXPECT_EQ(layout.StatusBarHeight, c.Expected.StatusBarHeight);
    EXPECT_EQ(layout.FontHeight, c.Expected.FontHeight);
    // Rounding must not open a gap or an overlap of a pixel between the log and the status bar.
    EXPECT_EQ(layout.MemoHeight() + layout.StatusBarHeight, layout.ClientHeight);
  }
}

TEST(Win32Form, BannerIsReadFromTheVersionResource) {
  TMainForm form(false);
  const std::vector<std::string> lines = LogLines(form);
  // Stops here when lines are missing, since the indexing below would run past the end.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], std::string(kFileDescription) + " " + kProductVersion);
  EXPECT_EQ(lines[1], kLegalCopyright);
  EXPECT_EQ(lines[2], "");
  // Nothing else may be logged at start-up after the empty line.
  EXPECT_EQ(lines.size(), 3u);
}

TEST(Win32Form, BannerOfAFileWithoutVersionResourceFailsNamingIt) {
  // A bitmap is a readable file that holds no Windows resources at all.
  const std::string image = TestImage("bmpsuite/g/rgb24.bmp");
  try {
    ReadVersionBanner(WideFromUtf8(image));
    FAIL() << "no error";
  } catch (const std::exception& error) {
    // The name must come back in the UTF-8 form it had before it was widened for the call.
    EXPECT_EQ(std::string(error.what()), image + ": no version resource");
  }
}

}  // namespace korvane::win::test
