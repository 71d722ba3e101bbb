// The window's look: place, size, border, the log and the status bar, the
// log's font, and the start-up banner from the program's version resource.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form_layout.h"
#include "main_form.h"
#include "version.h"
#include "version_banner.h"
#include "wide_text.h"
#include "win32_test_support.h"

namespace korvane::win::test {

namespace {

RECT ClientRectOf(HWND window) {
  RECT rect{};
  GetClientRect(window, &rect);
  return rect;
}

// A child's rectangle in its parent's client coordinates.
RECT PlaceOf(HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// What Windows sends when the window moves to a display of another
// scaling; a test has to send it itself, as wine keeps one scaling.
constexpr UINT kDpiChanged = 0x02E0;
constexpr UINT kGetDpiScaledSize = 0x02E4;

template <typename TFunction>
TFunction User32Function(const char* name) {
  return reinterpret_cast<TFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

// The system's status bar font at a scaling, as Windows gives it.
LONG SystemStatusFontHeight(UINT dpi) {
  using TParametersForDpi = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);
  const auto parametersForDpi = User32Function<TParametersForDpi>("SystemParametersInfoForDpi");
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  EXPECT_NE(parametersForDpi, nullptr);
  if (parametersForDpi == nullptr) return 0;
  EXPECT_TRUE(parametersForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi));
  return metrics.lfStatusFont.lfHeight;
}

LONG FontHeightOf(HWND control) {
  const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  LOGFONTW log{};
  if (font == nullptr || GetObjectW(font, sizeof log, &log) != int(sizeof log)) return 0;
  return log.lfHeight;
}

// Tells the window that its display is now scaled to dpi, suggesting the
// window's rectangle as Windows would after asking its size.
void ChangeScaling(TMainForm& form, UINT dpi, SIZE size) {
  RECT window{};
  GetWindowRect(form.Handle(), &window);
  RECT suggested{window.left, window.top, window.left + size.cx, window.top + size.cy};
  SendMessageW(form.Handle(), kDpiChanged, MAKEWPARAM(dpi, dpi),
               reinterpret_cast<LPARAM>(&suggested));
}

}  // namespace

TEST(Win32Form, WindowHasTheDesignedPlaceSizeAndBorder) {
  TMainForm form(false);
  ASSERT_EQ(ScaledFormLayout(kDesignDpi).ClientWidth, 506);
  EXPECT_EQ(WindowText(form.Handle()), "Korvane");
  RECT window{};
  GetWindowRect(form.Handle(), &window);
  EXPECT_EQ(window.left, 342);
  EXPECT_EQ(window.top, 217);
  const RECT client = ClientRectOf(form.Handle());
  EXPECT_EQ(client.right, 506);
  EXPECT_EQ(client.bottom, 340);

  const LONG style = GetWindowLongW(form.Handle(), GWL_STYLE);
  EXPECT_NE(style & WS_SYSMENU, 0);
  EXPECT_NE(style & WS_MINIMIZEBOX, 0);
  EXPECT_EQ(style & WS_MAXIMIZEBOX, 0);
  EXPECT_EQ(style & WS_THICKFRAME, 0);
  EXPECT_EQ(GetClassLongPtrW(form.Handle(), GCLP_HBRBACKGROUND), ULONG_PTR(COLOR_BTNFACE + 1));
  EXPECT_NE(GetClassLongPtrW(form.Handle(), GCLP_HICON), 0u);
  EXPECT_NE(GetWindowLongW(form.Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
}

// The class is registered with the form's own window procedure, which
// meets the form at the window's first message, rather than having the
// procedure swapped in after creation, when the creation's messages have
// gone to the default one.
TEST(Win32Form, RunsOnItsClassesOwnWindowProcedure) {
  TMainForm form(false);
  const LONG_PTR procedure = GetWindowLongPtrW(form.Handle(), GWLP_WNDPROC);
  EXPECT_EQ(LONG_PTR(GetClassLongPtrW(form.Handle(), GCLP_WNDPROC)), procedure);
  EXPECT_NE(procedure, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
}

TEST(Win32Form, LogFillsTheAreaAboveTheStatusBar) {
  TMainForm form(false);
  const RECT memo = PlaceOf(form.MemoHandle());
  EXPECT_EQ(memo.left, 0);
  EXPECT_EQ(memo.top, 0);
  EXPECT_EQ(memo.right - memo.left, 506);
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
  EXPECT_EQ(SendMessageW(form.StatusBarHandle(), SB_GETPARTS, 0, 0), 1);
  EXPECT_EQ(WindowText(form.StatusBarHandle()), "");
}

TEST(Win32Form, LogFontIsTheJapaneseGothicAtTwelvePixels) {
  TMainForm form(false);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(form.MemoHandle(), WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  LOGFONTW log{};
  ASSERT_EQ(GetObjectW(font, sizeof log, &log), int(sizeof log));
  EXPECT_EQ(log.lfHeight, -12);
  EXPECT_EQ(log.lfCharSet, SHIFTJIS_CHARSET);
  EXPECT_EQ(
      Utf8FromWide(log.lfFaceName),
      "\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF");
}

struct TScaleCase {
  int Dpi;
  TFormLayout Expected;
};

TEST(Win32Form, LayoutScalesWithTheDisplayAndKeepsItsProportions) {
  const TScaleCase cases[] = {
      {96, {342, 217, 506, 340, 19, -12}},
      {120, {428, 271, 633, 425, 24, -15}},
      {144, {513, 326, 759, 510, 28, -18}},
      {192, {684, 434, 1012, 680, 38, -24}},
  };
  for (const TScaleCase& c : cases) {
    const TFormLayout layout = ScaledFormLayout(c.Dpi);
    SCOPED_TRACE(c.Dpi);
    EXPECT_EQ(layout.Left, c.Expected.Left);
    EXPECT_EQ(layout.Top, c.Expected.Top);
    EXPECT_EQ(layout.ClientWidth, c.Expected.ClientWidth);
    EXPECT_EQ(layout.ClientHeight, c.Expected.ClientHeight);
    EXPECT_EQ(layout.StatusBarHeight, c.Expected.StatusBarHeight);
    EXPECT_EQ(layout.FontHeight, c.Expected.FontHeight);
    EXPECT_EQ(layout.MemoHeight() + layout.StatusBarHeight, layout.ClientHeight);
  }
}

// Moved to a display at 200 %, the window asks for the size its frame has
// there, ends with twice the client area, and its status bar's font grows
// with the log's.
TEST(Win32Form, WindowFollowsANewDisplayScaling) {
  TMainForm form(false);
  EXPECT_EQ(FontHeightOf(form.StatusBarHandle()), SystemStatusFontHeight(96));
  using TAdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  const auto adjustForDpi = User32Function<TAdjustForDpi>("AdjustWindowRectExForDpi");
  ASSERT_NE(adjustForDpi, nullptr);
  RECT expected{0, 0, 1012, 680};
  ASSERT_TRUE(
      adjustForDpi(&expected, DWORD(GetWindowLongW(form.Handle(), GWL_STYLE)), TRUE, 0, 192));

  SIZE size{};
  const LRESULT answered =
      SendMessageW(form.Handle(), kGetDpiScaledSize, 192, reinterpret_cast<LPARAM>(&size));
  ChangeScaling(form, 192, size);

  EXPECT_EQ(answered, TRUE);
  EXPECT_EQ(size.cx, expected.right - expected.left);
  EXPECT_EQ(size.cy, expected.bottom - expected.top);
  const RECT client = ClientRectOf(form.Handle());
  EXPECT_EQ(client.right, 1012);
  EXPECT_EQ(client.bottom, 680);
  EXPECT_EQ(FontHeightOf(form.MemoHandle()), -24);
  const LONG statusFont = FontHeightOf(form.StatusBarHandle());
  EXPECT_EQ(statusFont, SystemStatusFontHeight(192));
  EXPECT_NE(statusFont, SystemStatusFontHeight(96));
}

TEST(Win32Form, WindowIsKeptInTheWorkArea) {
  const struct {
    TScreenRect Window;
    TScreenRect Area;
    TScreenRect Expected;
  } cases[] = {
      // Fits: stays where it was designed to be.
      {{342, 217, 864, 596}, {0, 0, 1600, 960}, {342, 217, 864, 596}},
      // 200 % on 1600 x 1000 with a taskbar of 40 at the bottom.
      {{684, 434, 1712, 1186}, {0, 0, 1600, 960}, {572, 208, 1600, 960}},
      // A taskbar on the left, and a second monitor to the right.
      {{0, 0, 522, 379}, {48, 0, 1600, 1000}, {48, 0, 570, 379}},
      {{342, 217, 864, 596}, {1600, 0, 3200, 1000}, {1600, 217, 2122, 596}},
      // Larger than the area: as large as the area.
      {{1026, 651, 2568, 1779}, {0, 0, 1280, 1024}, {0, 0, 1280, 1024}},
  };
  for (const auto& c : cases) {
    const TScreenRect placed = KeptInArea(c.Window, c.Area);
    SCOPED_TRACE(c.Window.Left);
    EXPECT_EQ(placed.Left, c.Expected.Left);
    EXPECT_EQ(placed.Top, c.Expected.Top);
    EXPECT_EQ(placed.Right, c.Expected.Right);
    EXPECT_EQ(placed.Bottom, c.Expected.Bottom);
  }
}

// On a display scaled to 200 % and 300 % the window grows from its place;
// the whole of it stays in its monitor's work area, made smaller where the
// area is, with the log and the status bar filling what is left.
TEST(Win32Form, ScaledWindowStaysInItsMonitorsWorkArea) {
  for (const UINT dpi : {192u, 288u}) {
    SCOPED_TRACE(dpi);
    TMainForm form(false);
    SIZE size{};
    SendMessageW(form.Handle(), kGetDpiScaledSize, dpi, reinterpret_cast<LPARAM>(&size));
    ChangeScaling(form, dpi, size);

    RECT window{};
    GetWindowRect(form.Handle(), &window);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(
        GetMonitorInfoW(MonitorFromWindow(form.Handle(), MONITOR_DEFAULTTONEAREST), &monitor));
    const RECT& work = monitor.rcWork;
    EXPECT_GE(window.left, work.left);
    EXPECT_GE(window.top, work.top);
    EXPECT_LE(window.right, work.right);
    EXPECT_LE(window.bottom, work.bottom);
    const RECT client = ClientRectOf(form.Handle());
    const RECT memo = PlaceOf(form.MemoHandle());
    const RECT status = PlaceOf(form.StatusBarHandle());
    EXPECT_EQ(memo.right - memo.left, client.right);
    EXPECT_EQ(status.right - status.left, client.right);
    EXPECT_EQ(memo.bottom, status.top);
    EXPECT_EQ(status.bottom, client.bottom);
  }
}

// A failure while following the new scaling concerns no input: it is told
// as what it is, not as a failure of the clipboard's image. The status bar
// is taken away to make the layout fail.
TEST(Win32Form, ScalingFailureIsToldAsItself) {
  TMainForm form(false);
  std::vector<std::string> errors;
  form.SetErrorReporter([&](const std::string& text) { errors.push_back(text); });
  ASSERT_TRUE(DestroyWindow(form.StatusBarHandle()));

  ChangeScaling(form, 120, SIZE{700, 500});

  // The system's reason comes with it: the status bar's handle is gone.
  EXPECT_EQ(errors, std::vector<std::string>{
                        "cannot follow the display's new scaling: cannot place the status bar: " +
                        SystemErrorText(ERROR_INVALID_WINDOW_HANDLE) + "."});
  EXPECT_TRUE(form.IsOpen());
}

TEST(Win32Form, BannerIsReadFromTheVersionResource) {
  TMainForm form(false);
  const std::vector<std::string> lines = LogLines(form);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], std::string(kFileDescription) + " " + kProductVersion);
  EXPECT_EQ(lines[1], kLegalCopyright);
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines.size(), 3u);
}

TEST(Win32Form, BannerOfAFileWithoutVersionResourceFailsNamingIt) {
  const std::string image = TestImage("bmpsuite/g/rgb24.bmp");
  try {
    ReadVersionBanner(WideFromUtf8(image));
    FAIL() << "no error";
  } catch (const std::exception& error) {
    EXPECT_EQ(std::string(error.what()), image + ": no version resource");
  }
}

}  // namespace korvane::win::test
