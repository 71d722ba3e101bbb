// The frame work of the Win32 window, apart from what it shows: its class,
// the display's scaling, the frame's size at a scaling and the status bar's
// font; see window_frame.h.
#include "window_frame.h"

#include <stdexcept>

#include "wide_text.h"

namespace korvane::win {

namespace {

// The icon resource both programs carry.
constexpr int kIconResource = 1;

// A function of user32 that older systems lack, or null there.
template <typename TFunction>
TFunction User32Function(const char* name) {
  return reinterpret_cast<TFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

// Moves the window, and shrinks it where it must, so that it lies wholly in
// the work area of the monitor it is on.
void KeepInWorkArea(HWND window) {
  RECT rect{};
  if (!GetWindowRect(window, &rect)) return;
  const HMONITOR monitor = MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (monitor == nullptr || !GetMonitorInfoW(monitor, &info)) return;
  const TScreenRect placed =
      KeptInArea({rect.left, rect.top, rect.right, rect.bottom},
                 {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom});
  if (placed.Left == rect.left && placed.Top == rect.top && placed.Right == rect.right &&
      placed.Bottom == rect.bottom) {
    return;
  }
  if (!SetWindowPos(window, nullptr, placed.Left, placed.Top, placed.Right - placed.Left,
                    placed.Bottom - placed.Top, SWP_NOZORDER | SWP_NOACTIVATE)) {
    throw std::runtime_error("cannot place the window: " + SystemErrorText(GetLastError()));
  }
}

}  // namespace

HINSTANCE ProgramInstance() { return GetModuleHandleW(nullptr); }

void RegisterWindowClass(WNDPROC procedure) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  if (GetClassInfoExW(ProgramInstance(), kWindowClass, &windowClass)) return;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = ProgramInstance();
  windowClass.hIcon = LoadIconW(ProgramInstance(), MAKEINTRESOURCEW(kIconResource));
  windowClass.hIconSm = static_cast<HICON>(
      LoadImageW(ProgramInstance(), MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                 GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kWindowClass;
  if (RegisterClassExW(&windowClass) == 0) {
    throw std::runtime_error("cannot register the window class: " +
                             SystemErrorText(GetLastError()));
  }
}

int DpiOf(HWND window) {
  using TGetDpiForWindow = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = reinterpret_cast<TGetDpiForWindow>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (getDpiForWindow != nullptr && window != nullptr) {
    if (const UINT dpi = getDpiForWindow(window)) return int(dpi);
  }
  TWindowDc screen(nullptr);
  const int dpi = screen.Get() != nullptr ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 0;
  return dpi > 0 ? dpi : kDesignDpi;
}

SIZE WindowSizeFor(const TFormLayout& layout, int dpi) {
  using TAdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  static const auto adjustForDpi = User32Function<TAdjustForDpi>("AdjustWindowRectExForDpi");
  RECT frame{0, 0, layout.ClientWidth, layout.ClientHeight};
  const BOOL adjusted = adjustForDpi != nullptr
                            ? adjustForDpi(&frame, kWindowStyle, TRUE, 0, UINT(dpi))
                            : AdjustWindowRectEx(&frame, kWindowStyle, TRUE, 0);
  if (!adjusted)
    throw std::runtime_error("cannot measure the window's frame: " +
                             SystemErrorText(GetLastError()));
  return {frame.right - frame.left, frame.bottom - frame.top};
}

TGdiFont StatusBarFontFor(int dpi) {
  using TParametersForDpi = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);
  static const auto parametersForDpi =
      User32Function<TParametersForDpi>("SystemParametersInfoForDpi");
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  const BOOL read =
      parametersForDpi != nullptr
          ? parametersForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, UINT(dpi))
          : SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  if (!read)
    throw std::runtime_error("cannot read the status bar's font: " +
                             SystemErrorText(GetLastError()));
  if (parametersForDpi == nullptr) {
    metrics.lfStatusFont.lfHeight = MulDiv(metrics.lfStatusFont.lfHeight, dpi, DpiOf(nullptr));
  }
  TGdiFont font(CreateFontIndirectW(&metrics.lfStatusFont));
  if (!font) throw std::runtime_error("cannot create the status bar's font");
  return font;
}

void PlaceWindow(HWND window, const TFormLayout& layout, int dpi, const RECT* suggested) {
  const SIZE size = WindowSizeFor(layout, dpi);
  const int left = suggested != nullptr ? suggested->left : layout.Left;
  const int top = suggested != nullptr ? suggested->top : layout.Top;
  const int width = size.cx;
  const int height = size.cy;
  if (!SetWindowPos(window, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE)) {
    throw std::runtime_error("cannot place the window: " + SystemErrorText(GetLastError()));
  }
  // A menu bar that wraps, or a frame other than Windows predicted, would
  // shrink the client area: grow the window by what is missing.
  RECT client{};
  GetClientRect(window, &client);
  const int missingWidth = layout.ClientWidth - client.right;
  const int missingHeight = layout.ClientHeight - client.bottom;
  if (missingWidth != 0 || missingHeight != 0) {
    SetWindowPos(window, nullptr, 0, 0, width + missingWidth, height + missingHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  KeepInWorkArea(window);
}

}  // namespace korvane::win
