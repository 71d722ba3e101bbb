// The window's set-up, its log and settings as the conversion host, and the
// handlers through which work comes in.
#include "main_form.h"

#include <commctrl.h>
#include <mmsystem.h>
#include <shellapi.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

#include "clipboard_bitmap.h"
#include "clipboard_files.h"
#include "convert_image.h"
#include "drop_files.h"
#include "drop_runner.h"
#include "error_box.h"
#include "failure_text.h"
#include "log_word_breaks.h"
#include "main_menu.h"
#include "version_banner.h"
#include "window_frame.h"
#include "wide_text.h"

namespace korvane::win {

namespace {

constexpr wchar_t kCaption[] = L"Korvane";
// The log's face under its own name; Windows substitutes a Japanese face
// where it is missing.
constexpr wchar_t kMemoFontFace[] = L"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF";
// Sent when the display's scaling changes under the window (Windows 8.1
// and later), and before it, to ask the window's size at the new scaling
// (Windows 10 1703 and later); older headers may lack the names.
constexpr UINT kDpiChangedMessage = 0x02E0;
constexpr UINT kGetDpiScaledSizeMessage = 0x02E4;
// TranslateAcceleratorW marks the WM_COMMAND of a shortcut with this.
constexpr WORD kFromAccelerator = 1;
// How long lines logged during a conversion may wait before the log shows
// them.
constexpr uint32_t kLogRefreshMilliseconds = 250;
// Posted to itself: the files given at start are converted from the loop.
constexpr UINT kStartFilesMessage = WM_APP + 1;

bool IsRepeatedKeyDown(const MSG& message) {
  // Bit 30: the key was down already, so this press is the keyboard's repeat.
  return (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) &&
         (message.lParam & (LPARAM(1) << 30)) != 0;
}

std::wstring TextOf(HWND window) {
  if (window == nullptr) return {};
  std::wstring text(std::size_t(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(std::size_t(GetWindowTextW(window, text.data(), int(text.size()))));
  return text;
}

}  // namespace

class TMainForm::THandlerScope {
 public:
  explicit THandlerScope(TMainForm& form) : form_(form) {
    if (++form_.activeHandlers_ == 1) form_.RefreshCursor();
  }
  ~THandlerScope() {
    if (--form_.activeHandlers_ > 0) return;
    form_.FlushLog();
    form_.RefreshCursor();
    // Closed from the message loop, after this handler has returned.
    if (form_.closeRequested_ && form_.window_ != nullptr) {
      PostMessageW(form_.window_, WM_CLOSE, 0, 0);
    }
  }
  THandlerScope(const THandlerScope&) = delete;
  THandlerScope& operator=(const THandlerScope&) = delete;

 private:
  TMainForm& form_;
};

TMainForm::TMainForm(bool quitWhenClosed)
    : quitWhenClosed_(quitWhenClosed),
      errorReporter_([this](const std::string& text) { ShowErrorBox(window_, text); }) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
  if (!InitCommonControlsEx(&controls)) throw std::runtime_error("cannot load the status bar");
  RegisterWindowClass(&TMainForm::WindowProc);
  accelerators_ = BuildAccelerators();
  TMenuHandle menu = BuildMainMenu();
  const TFormLayout layout = ScaledFormLayout(DpiOf(nullptr));
  // The exact size is set once the window and its menu bar exist. The
  // window procedure knows this form from WM_NCCREATE on, so that no
  // message of the creation passes it by.
  const HWND window = CreateWindowExW(0, kWindowClass, kCaption, kWindowStyle, layout.Left,
                                      layout.Top, layout.ClientWidth, layout.ClientHeight, nullptr,
                                      menu.Get(), ProgramInstance(), this);
  if (window == nullptr) {
    window_ = nullptr;
    throw std::runtime_error("cannot create the window: " + SystemErrorText(GetLastError()));
  }
  // The window destroys its menu with itself.
  menu_ = menu.Release();
  created_ = true;
  try {
    CreateWnd();
    CreateComponents();
    dpi_ = DpiOf(window_);
    ApplyLayout(ScaledFormLayout(dpi_), nullptr);
  } catch (...) {
    DestroyWindow(std::exchange(window_, nullptr));
    throw;
  }
  FormCreate();
}

TMainForm::~TMainForm() {
  if (window_ != nullptr) DestroyWindow(window_);
}

void TMainForm::Show(int showCommand) {
  ShowWindow(window_, showCommand);
  UpdateWindow(window_);
  SetFocus(memo_);
}

void TMainForm::SetErrorReporter(TErrorReporter reporter) { errorReporter_ = std::move(reporter); }

void TMainForm::TakeStartFiles(std::vector<std::string> names) {
  if (names.empty()) return;
  startFiles_ = std::move(names);
  PostMessageW(window_, kStartFilesMessage, 0, 0);
}

void TMainForm::CreateWnd() {
  // The window takes files dropped from the shell from its creation on.
  DragAcceptFiles(window_, TRUE);
}

void TMainForm::CreateComponents() {
  // The log: first in the tab order, read-only, several lines, no scroll
  // bars; it scrolls to its newest line by itself.
  memo_ = CreateWindowExW(
      WS_EX_CLIENTEDGE, L"EDIT", L"",
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_LEFT, 0,
      0, 0, 0, window_, nullptr, ProgramInstance(), nullptr);
  if (memo_ == nullptr)
    throw std::runtime_error("cannot create the log: " + SystemErrorText(GetLastError()));
  // The default limit of 32767 characters would end the log after a few
  // hundred inputs.
  SendMessageW(memo_, EM_SETLIMITTEXT, 0, 0);
  // Lines too wide for the log (the timing line, long paths) are wrapped
  // at blanks by a rule of the window's own. Left to itself, wine's edit
  // control finds break points by analysing the whole log again for every
  // wrapped line it appends, into a block as large as the log that it
  // frees again: a drop of thousands of files then costs time per file
  // that grows with the log and fragments the heap by hundreds of MiB.
  SendMessageW(memo_, EM_SETWORDBREAKPROC, 0, reinterpret_cast<LPARAM>(&LogWordBreak));
  // Placed by the window rather than by its own rules, so that it keeps its
  // height; nothing writes to it but the closing notice.
  statusBar_ =
      CreateWindowExW(0, STATUSCLASSNAMEW, L"",
                      WS_CHILD | WS_VISIBLE | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER, 0,
                      0, 0, 0, window_, nullptr, ProgramInstance(), nullptr);
  if (statusBar_ == nullptr)
    throw std::runtime_error("cannot create the status bar: " + SystemErrorText(GetLastError()));
}

void TMainForm::ApplyLayout(const TFormLayout& layout, const RECT* suggested) {
  TGdiFont font(CreateFontW(layout.FontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                            SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                            DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, kMemoFontFace));
  if (!font) throw std::runtime_error("cannot create the log's font");
  TGdiFont statusFont = StatusBarFontFor(dpi_);
  SendMessageW(memo_, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), TRUE);
  SendMessageW(statusBar_, WM_SETFONT, reinterpret_cast<WPARAM>(statusFont.Get()), TRUE);
  // The old fonts are deleted only now that no control uses them.
  memoFont_ = std::move(font);
  statusBarFont_ = std::move(statusFont);

  PlaceWindow(window_, layout, dpi_, suggested);
  // The client area the work area left: the log takes what the status bar
  // does not.
  RECT client{};
  GetClientRect(window_, &client);
  const int clientWidth = client.right;
  const int memoHeight = std::max(0, int(client.bottom) - layout.StatusBarHeight);
  if (!MoveWindow(memo_, 0, 0, clientWidth, memoHeight, TRUE)) {
    throw std::runtime_error("cannot place the log: " + SystemErrorText(GetLastError()));
  }
  if (!MoveWindow(statusBar_, 0, memoHeight, clientWidth, layout.StatusBarHeight, TRUE)) {
    throw std::runtime_error("cannot place the status bar: " + SystemErrorText(GetLastError()));
  }
}

void TMainForm::FormCreate() {
  try {
    for (const std::string& line : ReadVersionBanner(OwnExecutablePath())) Log(line);
  } catch (...) {
    ReportFailure(Utf8FromWide(OwnExecutablePath()), std::current_exception());
  }
}

void TMainForm::Log(const std::string& line) {
  const std::wstring text = WideFromUtf8(line);
  if (memoHasText_) pendingLog_ += L"\r\n";
  pendingLog_ += text;
  memoHasText_ = true;
  // During a conversion the lines wait for a look at the message queue,
  // the only place where the log can be painted or read: the edit control's
  // cost per append and per paint grows with the lines it holds.
  if (!IsBusy()) FlushLog();
}

void TMainForm::FlushLog() noexcept {
  if (pendingLog_.empty()) return;
  if (memo_ != nullptr) {
    const int end = GetWindowTextLengthW(memo_);
    SendMessageW(memo_, EM_SETSEL, WPARAM(end), LPARAM(end));
    SendMessageW(memo_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(pendingLog_.c_str()));
    SendMessageW(memo_, EM_SCROLLCARET, 0, 0);
  }
  pendingLog_.clear();
  logShownAt_ = Milliseconds();
}

bool TMainForm::IsChecked(TSettingItem item) {
  for (std::size_t row = 0; row < std::size(kMainMenuRows); ++row) {
    if (kMainMenuRows[row].Setting == item) return IsMenuItemChecked(menu_, row);
  }
  throw std::logic_error("no menu item holds this setting");
}

// The setting is read when the clipboard's image is taken: which of its
// forms is read decides whether its alpha is kept.
TBitmap TMainForm::ReadClipboardBitmap() {
  return win::ReadClipboardBitmap(window_, IsChecked(TSettingItem::KeepTransparency));
}

void TMainForm::ProcessMessages() {
  // What was logged shows a few times a second, which a person reads as
  // at once, rather than at every band of rows: in a drop of small images
  // that is a paint every few files instead of one or more per file.
  // Everything shows before an error box and when the conversion ends.
  const uint32_t now = Milliseconds();
  if (now - logShownAt_ >= kLogRefreshMilliseconds) FlushLog();
  if (!eventPacing_.TakeLook(now)) return;
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // The program's own loop must still see it once the conversion returns.
      PostQuitMessage(int(message.wParam));
      return;
    }
    if (TranslateShortcut(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

uint32_t TMainForm::Milliseconds() { return timeGetTime(); }

bool TMainForm::TranslateShortcut(MSG& message) {
  if (window_ == nullptr || !accelerators_) return false;
  // A held key repeats its key-down. The repeat still belongs to the
  // shortcut, so the log does not take it for typing, but its command is
  // dropped: one press of Ctrl+V converts the clipboard once.
  const bool wasRepeat = std::exchange(shortcutRepeats_, IsRepeatedKeyDown(message));
  const bool translated = TranslateAcceleratorW(window_, accelerators_.Get(), &message) != 0;
  shortcutRepeats_ = wasRepeat;
  return translated;
}

LRESULT CALLBACK TMainForm::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The first message of a new window brings the form that creates it.
  if (message == WM_NCCREATE) {
    auto* form =
        static_cast<TMainForm*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
    if (form != nullptr) {
      form->window_ = window;
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
  }
  auto* form = reinterpret_cast<TMainForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (form == nullptr || form->window_ != window) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return form->HandleMessage(message, wParam, lParam);
}

LRESULT TMainForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // Menu items and shortcuts; the log's own notifications carry its handle.
      if (lParam == 0) {
        if (HIWORD(wParam) != kFromAccelerator || !shortcutRepeats_) MenuChoice(LOWORD(wParam));
        return 0;
      }
      break;
    case WM_DROPFILES: WMDropFiles(reinterpret_cast<HDROP>(wParam)); return 0;
    case kStartFilesMessage:
      if (AcceptsWork()) RunInputs(std::exchange(startFiles_, {}));
      return 0;
    case WM_CLOSE: FormClose(); return 0;
    case WM_SETFOCUS: SetFocus(memo_); return 0;
    case WM_SETCURSOR:
      // Busy but usable: the log, the menus and drops still answer.
      if (IsBusy() && errorBoxes_ == 0 && LOWORD(lParam) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
        return TRUE;
      }
      break;
    case WM_CTLCOLORSTATIC:
      // A read-only edit would take the dialog color; the log keeps the
      // color of text boxes.
      if (reinterpret_cast<HWND>(lParam) == memo_) {
        const auto dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
      }
      break;
    case kGetDpiScaledSizeMessage:
      // Windows' own guess scales the whole window, frame included, which
      // does not scale linearly; the window tells its exact size instead.
      try {
        const int dpi = LOWORD(wParam);
        *reinterpret_cast<SIZE*>(lParam) = WindowSizeFor(ScaledFormLayout(dpi), dpi);
        return TRUE;
      } catch (...) {
        return FALSE;
      }
    case kDpiChangedMessage:
      try {
        dpi_ = HIWORD(wParam);
        ApplyLayout(ScaledFormLayout(dpi_), reinterpret_cast<const RECT*>(lParam));
      } catch (...) {
        // No input is concerned: the message names what failed.
        ReportText(WithFullStop("cannot follow the display's new scaling: " +
                                FailureReason(std::current_exception())));
      }
      return 0;
    case WM_NCDESTROY: {
      const HWND window = std::exchange(window_, nullptr);
      memo_ = statusBar_ = nullptr;
      menu_ = nullptr;
      // A window whose creation failed ends no message loop: the error box
      // that says so must still show.
      if (quitWhenClosed_ && created_) PostQuitMessage(0);
      return DefWindowProcW(window, message, wParam, lParam);
    }
    default: break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void TMainForm::MenuChoice(UINT id) {
  const std::optional<std::size_t> row = MenuRowOfCommand(id);
  if (!row) return;
  switch (kMainMenuRows[*row].Command) {
    case TMenuCommand::Clipboard: ClipboardMenuClick(); break;
    case TMenuCommand::Quit: QuitMenuClick(); break;
    case TMenuCommand::None: ApplyMenuChoice(menu_, *row); break;
  }
}

void TMainForm::WMDropFiles(HDROP drop) {
  THandlerScope scope(*this);
  std::vector<std::string> names;
  std::exception_ptr unreadPath;
  {
    // Released at the end of this block in every case, before any
    // conversion or error box: the paths are copied out first, as folders
    // are listed before the first conversion.
    TDropFiles files(drop);
    // A window on its way out takes no new work.
    if (!AcceptsWork()) return;
    try {
      for (unsigned index = 0; index < files.Count(); ++index) names.push_back(files.Path(index));
    } catch (...) {
      // The files before it are converted; the drop ends there.
      unreadPath = std::current_exception();
    }
  }
  // A path that could not be fetched is named by its place in the drop.
  if (RunInputs(names) && unreadPath) ReportText(WithFullStop(FailureReason(unreadPath)));
}

bool TMainForm::RunInputs(const std::vector<std::string>& names) {
  THandlerScope scope(*this);
  return RunDrop(names, *this, *this, [this](const std::string& name, TConversionHost& host) {
    eventPacing_.Restart();
    return ConvertImage(name, host);
  });
}

std::string TMainForm::StatusText() const { return Utf8FromWide(TextOf(statusBar_)); }

void TMainForm::ShowStatus(const std::string& text) {
  if (closeRequested_ || statusBar_ == nullptr) return;
  SetWindowTextW(statusBar_, WideFromUtf8(text).c_str());
}

void TMainForm::ClipboardMenuClick() {
  if (!AcceptsWork()) return;
  if (!ClipboardHasBitmap()) {
    // Files copied in Explorer (CF_HDROP) convert as a drop.
    std::vector<std::string> names;
    try {
      names = ClipboardFileNames(window_);
    } catch (...) {
      ReportText(WithFullStop(FailureReason(std::current_exception())));
      return;
    }
    if (!names.empty()) RunInputs(names);
    return;
  }
  // An empty file name tells the conversion to read the clipboard.
  RunInputs({std::string()});
}

void TMainForm::QuitMenuClick() {
  // As the close box does; while converting, the window says that it will
  // close and waits.
  SendMessageW(window_, WM_CLOSE, 0, 0);
}

void TMainForm::FormClose() {
  if (IsBusy()) {
    closeRequested_ = true;
    // Drops are refused from now on, as the shell shows with its cursor,
    // rather than taken and dropped without a word.
    DragAcceptFiles(window_, FALSE);
    ShowClosingNotice();
    return;
  }
  DestroyWindow(window_);
}

void TMainForm::RefreshCursor() {
  POINT cursor{};
  if (window_ == nullptr || !GetCursorPos(&cursor)) return;
  const HWND under = WindowFromPoint(cursor);
  if (under == nullptr || GetAncestor(under, GA_ROOT) != window_) return;
  const LRESULT hit = SendMessageW(under, WM_NCHITTEST, 0, MAKELPARAM(cursor.x, cursor.y));
  SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under),
               MAKELPARAM(LOWORD(hit), WM_MOUSEMOVE));
}

void TMainForm::ReportFailure(const std::string& inputName, std::exception_ptr failure) noexcept {
  try {
    ReportText(FailureMessage(inputName, failure));
  } catch (...) {
    // Forming the message failed too (out of memory); the window goes on.
  }
}

void TMainForm::ReportText(const std::string& text) noexcept {
  // The lines before the failure are in the log when the box shows.
  FlushLog();
  // The box waits for the user, and the conversions it interrupts are paused
  // under it: no busy cursor meanwhile.
  ++errorBoxes_;
  RefreshCursor();
  try {
    errorReporter_(text);
  } catch (...) {
    // Showing the message failed too; the window goes on.
  }
  --errorBoxes_;
  RefreshCursor();
}

int RunMessageLoop(TMainForm& form) {
  MSG message;
  for (;;) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) return int(message.wParam);
    if (got == -1) return 1;
    if (form.TranslateShortcut(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace korvane::win
