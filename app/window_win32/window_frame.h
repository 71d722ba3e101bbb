// The frame work of the Win32 window: the window class, the scaling of the
// display a window is on, the size of the frame around a client area, the
// window's place on its monitor, and the status bar's font at a scaling. What the window shows and
// does is in main_form.cpp.
#pragma once

#include <windows.h>

#include "form_layout.h"
#include "win_owners.h"

namespace korvane::win {

inline constexpr wchar_t kWindowClass[] = L"KorvaneMainForm";
// Single border, caption, system menu and minimize box; not sizable.
inline constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

HINSTANCE ProgramInstance();

// Registers the window's class with its window procedure, once per process:
// tests make many windows.
void RegisterWindowClass(WNDPROC procedure);

// The scaling of the display the window is on: per window where Windows
// knows it (Windows 10 1607 and later), else the system's (for a null
// window too).
int DpiOf(HWND window);

// The whole window's size for a client area at the given scaling: the
// frame, caption and menu bar are measured at that scaling, not at the
// system's, which differs on a second display.
SIZE WindowSizeFor(const TFormLayout& layout, int dpi);

// Sizes the window for the layout's client area at the given scaling and
// places it at the layout's position (or the suggested rectangle's, as
// Windows proposes on a change of scaling), then keeps it wholly in its
// monitor's work area.
void PlaceWindow(HWND window, const TFormLayout& layout, int dpi, const RECT* suggested);

// The system's status bar font at the given scaling. Windows gives it at
// the system's scaling only, unless it can say it for another.
TGdiFont StatusBarFontFor(int dpi);

}  // namespace korvane::win
