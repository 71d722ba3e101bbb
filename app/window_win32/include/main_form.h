// Korvane's one window as a plain Win32 window: the log, the settings as
// checkable menu items, and the two ways work comes in, files dropped from
// the shell and File > Clipboard. Every input goes to ConvertImage, the
// same conversion the command line runs; the window only hosts it.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "conversion_host.h"
#include "drop_runner.h"
#include "event_pacing.h"
#include "form_layout.h"
#include "win_owners.h"

namespace korvane::win {

class TMainForm : public TConversionHost, private TDropWindow {
 public:
  // Creates the window (hidden until Show). When the window is destroyed,
  // quitWhenClosed posts WM_QUIT to end the program's message loop; tests,
  // which make many windows on one thread, pass false.
  explicit TMainForm(bool quitWhenClosed = true);
  ~TMainForm() override;
  TMainForm(const TMainForm&) = delete;
  TMainForm& operator=(const TMainForm&) = delete;

  void Show(int showCommand);

  // How a failed input's message (its full path or "the clipboard's image",
  // the reason and the full stop) is shown. The default is the error box;
  // tests capture it instead.
  using TErrorReporter = std::function<void(const std::string& text)>;
  void SetErrorReporter(TErrorReporter reporter);

  // Converts the files (or folders) given at start as one drop, from the
  // message loop once it runs: after the banner, with the settings as they
  // start.
  void TakeStartFiles(std::vector<std::string> names);

  // Gives the keyboard shortcuts their chance at a message before it is
  // dispatched; true when the message was a shortcut and is handled.
  bool TranslateShortcut(MSG& message);

  HWND Handle() const { return window_; }
  HWND MemoHandle() const { return memo_; }
  HWND StatusBarHandle() const { return statusBar_; }
  HMENU MenuHandle() const { return menu_; }
  // False once the window has been destroyed.
  bool IsOpen() const { return window_ != nullptr; }
  // Whether a conversion is running now, nested ones included.
  bool IsBusy() const { return activeHandlers_ > 0; }

  // The conversion host. The engine calls these from inside a conversion,
  // on the window's thread.
  void Log(const std::string& line) override;
  bool IsChecked(TSettingItem item) override;
  TBitmap ReadClipboardBitmap() override;
  void ProcessMessages() override;
  uint32_t Milliseconds() override;

 private:
  // The window class's procedure: it learns the form from the creation's
  // parameters at WM_NCCREATE and hands every message to it.
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  void CreateWnd();
  void CreateComponents();
  void ApplyLayout(const TFormLayout& layout, const RECT* suggested);
  // Moves the window, and makes it smaller where the work area is, so that
  // it lies wholly in its monitor's work area.
  void FormCreate();

  void MenuChoice(UINT id);
  void WMDropFiles(HDROP drop);
  void ClipboardMenuClick();
  void QuitMenuClick();
  void FormClose();
  // Converts the inputs of one drop, pasted list, start or the clipboard's
  // image (an empty name) as one drop (RunDrop). The first failure is
  // logged and reported there and ends the list; false then.
  bool RunInputs(const std::vector<std::string>& names);

  // What the drop runner asks of the window. A drop's progress in the
  // status bar; the closing notice, once shown, stays instead.
  bool AcceptsWork() const override { return !closeRequested_; }
  std::string StatusText() const override;
  void ShowStatus(const std::string& text) override;
  void ShowFailure(const std::string& message) noexcept override { ReportText(message); }

  // Counts a running handler for its lifetime: the busy cursor while any
  // runs, and a close asked for meanwhile carried out after the last.
  class THandlerScope;
  void RefreshCursor();
  void ShowClosingNotice();
  // Appends the lines logged since the last time to the log, in one edit.
  void FlushLog() noexcept;
  void ReportFailure(const std::string& inputName, std::exception_ptr failure) noexcept;
  void ReportText(const std::string& text) noexcept;

  HWND window_ = nullptr;
  HWND memo_ = nullptr;
  HWND statusBar_ = nullptr;
  HMENU menu_ = nullptr;  // owned by the window once attached
  TAcceleratorTable accelerators_;
  TGdiFont memoFont_;
  TGdiFont statusBarFont_;
  int dpi_ = kDesignDpi;
  bool quitWhenClosed_;
  // Set once CreateWindowExW has returned the window.
  bool created_ = false;
  bool memoHasText_ = false;
  // Lines logged during a conversion that the log has not taken yet, each
  // after its line break.
  std::wstring pendingLog_;
  // When the log last took the pending lines (Milliseconds).
  uint32_t logShownAt_ = 0;
  // When the conversion's offers to read the message queue are taken.
  TEventPacing eventPacing_;
  // True while a repeated key-down is being translated: its shortcut's
  // command is not run again.
  bool shortcutRepeats_ = false;
  // Error boxes showing now; the busy cursor waits while any does.
  int errorBoxes_ = 0;
  TErrorReporter errorReporter_;
  // The files given at start, until the message loop takes them.
  std::vector<std::string> startFiles_;

  // Handlers that are converting right now, nested ones included. A close
  // asked for meanwhile waits until the outermost one has returned, so that
  // no conversion loses its output or runs on a closed window.
  int activeHandlers_ = 0;
  bool closeRequested_ = false;
};

// Runs the program's message loop, shortcuts included, until the window
// has been closed; returns the exit code.
int RunMessageLoop(TMainForm& form);

}  // namespace korvane::win
