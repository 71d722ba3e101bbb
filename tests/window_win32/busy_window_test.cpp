// The window while a conversion runs: the engine lets it handle pending
// messages, so drops, menu choices and Quit arrive in the middle of a
// reduction, and the busy cursor shows.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "closing_notice.h"
#include "event_pacing.h"
#include "main_form.h"
#include "win32_test_support.h"

namespace korvane::win::test {

namespace {

const char kRgbBmp[] = "bmpsuite/g/rgb24.bmp";
const char kColorJpeg[] = "jpeg/jpg-size-33x33.jpg";

// A hidden window whose posted calls run when the queue is next read: by a
// conversion that lets the window handle its messages.
class TWhileConverting {
 public:
  TWhileConverting() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &TWhileConverting::Proc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"KorvaneTestCalls";
    RegisterClassW(&windowClass);
    window_ = CreateWindowExW(0, L"KorvaneTestCalls", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~TWhileConverting() { DestroyWindow(window_); }

  // Queues the call behind whatever is queued now.
  void Post(std::function<void()> call) {
    calls_.push_back(std::move(call));
    PostMessageW(window_, WM_APP, calls_.size() - 1, 0);
  }
  int Ran() const { return ran_; }

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<TWhileConverting*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_APP && self != nullptr) {
      ++self->ran_;
      self->calls_.at(wParam)();
      return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  HWND window_ = nullptr;
  std::vector<std::function<void()>> calls_;
  int ran_ = 0;
};

std::ptrdiff_t IndexOf(const std::vector<std::string>& lines, const std::string& line) {
  const auto found = std::find(lines.begin(), lines.end(), line);
  return found == lines.end() ? -1 : found - lines.begin();
}

void SendDrop(TMainForm& form, HDROP drop) {
  SendMessageW(form.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
}

bool ShowsBusyCursor(TMainForm& form) {
  SendMessageW(form.Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(form.Handle()),
               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  return GetCursor() == LoadCursorW(nullptr, IDC_APPSTARTING);
}

}  // namespace

TEST(Win32BusyWindow, DropDuringAConversionRunsNestedAndItsLinesInterleave) {
  TTempDir dir;
  const std::string outer = CopyInto(dir, kRgbBmp);
  const std::string inner = CopyInto(dir, kColorJpeg);
  TMainForm form(false);
  // Posted as the shell posts it: handled when the outer conversion lets
  // the window read its queue.
  PostMessageW(form.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({inner})), 0);

  SendDrop(form, MakeDrop({outer}));

  const std::vector<std::string> lines = LogLines(form);
  const auto outerInput = IndexOf(lines, "Input: " + outer);
  const auto innerInput = IndexOf(lines, "Input: " + inner);
  const auto innerOutput = IndexOf(lines, "Output: " + dir.File("jpg-size-33x33.gif"));
  const auto outerOutput = IndexOf(lines, "Output: " + dir.File("rgb24.gif"));
  ASSERT_GE(outerInput, 0);
  // The inner file runs to its end, empty line included, inside the outer.
  EXPECT_LT(outerInput, innerInput);
  EXPECT_LT(innerInput, innerOutput);
  EXPECT_EQ(lines.at(std::size_t(innerOutput) + 1), "");
  EXPECT_LT(innerOutput + 1, outerOutput);
  EXPECT_EQ(lines.at(std::size_t(outerOutput) + 1), "");
}

namespace {

// A window on a clock of the test's own, moved on by `Step` milliseconds
// at each reading, that counts each time a conversion lets it read its
// queue and whether its log then showed every line logged until then.
class TWatchedForm : public TMainForm {
 public:
  explicit TWatchedForm(uint32_t step) : TMainForm(false), Expected(LogLines(*this)), Step(step) {}
  void Log(const std::string& line) override {
    TMainForm::Log(line);
    Expected.push_back(line);
  }
  void ProcessMessages() override {
    TMainForm::ProcessMessages();
    ++Looks;
    if (LogLines(*this) != Expected) ++Behind;
  }
  uint32_t Milliseconds() override { return now_ += Step; }

  std::vector<std::string> Expected;
  const uint32_t Step;
  int Looks = 0;
  int Behind = 0;

 private:
  uint32_t now_ = 0;
};

}  // namespace

TEST(Win32BusyWindow, LogShowsTheLinesWhenTheWindowReadsItsQueueAQuarterSecondLater) {
  TTempDir dir;
  const std::string first = CopyInto(dir, kRgbBmp);
  const std::string second = CopyInto(dir, kColorJpeg);
  // Each reading of the clock is 0.3 s after the one before.
  TWatchedForm form(300);

  SendDrop(form, MakeDrop({first, second}));

  EXPECT_GT(form.Looks, 0);
  EXPECT_EQ(form.Behind, 0);
  EXPECT_EQ(LogLines(form), form.Expected);
}

TEST(Win32BusyWindow, LogTakesTheLinesOfAQuickConversionWhenItEnds) {
  TTempDir dir;
  const std::string first = CopyInto(dir, kRgbBmp);
  const std::string second = CopyInto(dir, kColorJpeg);
  // No time passes: the lines wait, and all of them show at the end.
  TWatchedForm form(0);

  SendDrop(form, MakeDrop({first, second}));

  EXPECT_GT(form.Behind, 0);
  const std::vector<std::string> lines = LogLines(form);
  EXPECT_EQ(lines, form.Expected);
  EXPECT_GE(IndexOf(lines, "Output: " + dir.File("jpg-size-33x33.gif")), 0);
}

namespace {

// A message of the test's own, left on the queue for the window's next
// read of it.
constexpr UINT kLookMessage = WM_APP + 7;

// A window on a clock of the test's own, moved on by `Step` milliseconds
// at each reading, that counts the looks a conversion offers and the
// reads of its queue the window made of them.
class TLookCountingForm : public TMainForm {
 public:
  explicit TLookCountingForm(uint32_t step) : TMainForm(false), Step(step) {}
  void ProcessMessages() override {
    MSG waiting;
    if (!PeekMessageW(&waiting, nullptr, kLookMessage, kLookMessage, PM_NOREMOVE)) {
      PostThreadMessageW(GetCurrentThreadId(), kLookMessage, 0, 0);
    }
    TMainForm::ProcessMessages();
    ++Offers;
    if (!PeekMessageW(&waiting, nullptr, kLookMessage, kLookMessage, PM_NOREMOVE)) ++Reads;
  }
  uint32_t Milliseconds() override { return now_ += Step; }

  const uint32_t Step;
  int Offers = 0;
  int Reads = 0;

 private:
  uint32_t now_ = 0;
};

}  // namespace

// A small image offers some hundreds of looks in a millisecond or two; the
// window reads its queue at the first of each conversion and then once per
// interval.
TEST(Win32BusyWindow, ReadsItsQueueOncePerConversionAndThenOncePerInterval) {
  struct TCase {
    const char* Name;
    uint32_t Step;  // milliseconds between readings of the clock
  };
  const TCase cases[] = {
      {"no time passes: each conversion's first look only", 0},
      {"under the interval: some looks left", TEventPacing::kIntervalMilliseconds - 1},
      {"the interval: every look", TEventPacing::kIntervalMilliseconds},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTempDir dir;
    const std::string first = CopyInto(dir, kRgbBmp);
    const std::string second = CopyInto(dir, kColorJpeg);
    TLookCountingForm form(c.Step);

    SendDrop(form, MakeDrop({first, second}));

    EXPECT_EQ(FilesIn(dir.Path()),
              (std::vector<std::string>{"jpg-size-33x33.gif", "jpg-size-33x33.jpg", "rgb24.bmp",
                                        "rgb24.gif"}));
    EXPECT_GT(form.Offers, 100);
    if (c.Step == 0) {
      EXPECT_EQ(form.Reads, 2);
    } else if (c.Step < TEventPacing::kIntervalMilliseconds) {
      EXPECT_GT(form.Reads, 2);
      EXPECT_LT(form.Reads, form.Offers);
    } else {
      EXPECT_EQ(form.Reads, form.Offers);
    }
    MSG left;
    while (PeekMessageW(&left, nullptr, kLookMessage, kLookMessage, PM_REMOVE)) {
    }
  }
}

TEST(Win32BusyWindow, SettingChangedDuringAConversionCountsForItsLaterSteps) {
  TTempDir dir;
  const std::string input = CopyInto(dir, kRgbBmp);
  TMainForm form(false);
  TWhileConverting during;
  // The format is read when the file is written, after the reduction.
  during.Post([&] { ChooseMenuItem(form, "PngMenu"); });

  SendDrop(form, MakeDrop({input}));

  EXPECT_EQ(during.Ran(), 1);
  EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"rgb24.bmp", "rgb24.png"}));
}

TEST(Win32BusyWindow, BusyCursorShowsWhileConverting) {
  TTempDir dir;
  const std::string input = CopyInto(dir, kRgbBmp);
  TMainForm form(false);
  TWhileConverting during;
  bool busyDuring = false;
  during.Post([&] { busyDuring = ShowsBusyCursor(form); });

  SendDrop(form, MakeDrop({input}));

  EXPECT_TRUE(busyDuring);
  EXPECT_FALSE(ShowsBusyCursor(form));
}

TEST(Win32BusyWindow, QuitDuringAConversionSaysSoAndClosesAfterItsOutputIsWritten) {
  TTempDir dir;
  const std::string input = CopyInto(dir, kRgbBmp);
  const std::string late = CopyInto(dir, kColorJpeg);
  TMainForm form(false);
  TWhileConverting during;
  bool openAfterQuit = false;
  std::string notice;
  HDROP lateDrop = nullptr;
  during.Post([&] {
    ChooseMenuItem(form, "QuitMenu");
    openAfterQuit = form.IsOpen();
    notice = WindowText(form.StatusBarHandle());
    // A window on its way out takes no new work, but still releases the drop.
    lateDrop = MakeDrop({late});
    SendDrop(form, lateDrop);
  });

  SendDrop(form, MakeDrop({input}));
  const auto blocks = LogBlocks(form);
  EXPECT_TRUE(form.IsOpen());
  RunPendingMessages();

  EXPECT_TRUE(openAfterQuit);
  EXPECT_EQ(notice, kClosingNotice);
  EXPECT_EQ(GlobalSize(lateDrop), 0u);
  EXPECT_FALSE(form.IsOpen());
  EXPECT_EQ(FilesIn(dir.Path()),
            (std::vector<std::string>{"jpg-size-33x33.jpg", "rgb24.bmp", "rgb24.gif"}));
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].back(), "Output: " + dir.File("rgb24.gif"));
}

// Quit ends the work of every drop: the running file is written, the rest of
// its drop is not started, and a drop made after it is refused, as the
// shell shows with its cursor, rather than taken and forgotten.
TEST(Win32BusyWindow, QuitDuringADropOfSeveralFilesStartsNoFurtherFile) {
  TTempDir dir;
  const std::string first = CopyInto(dir, kRgbBmp);
  const std::string second = CopyInto(dir, kColorJpeg);
  const std::string third = CopyInto(dir, kRgbBmp, "third.bmp");
  TMainForm form(false);
  TWhileConverting during;
  bool takesDropsAfterQuit = true;
  during.Post([&] {
    ChooseMenuItem(form, "QuitMenu");
    takesDropsAfterQuit = (GetWindowLongW(form.Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0;
  });

  SendDrop(form, MakeDrop({first, second, third}));
  const std::string notice = WindowText(form.StatusBarHandle());
  const auto blocks = LogBlocks(form);
  RunPendingMessages();

  EXPECT_EQ(during.Ran(), 1);
  EXPECT_FALSE(takesDropsAfterQuit);
  EXPECT_EQ(notice, kClosingNotice);
  EXPECT_FALSE(form.IsOpen());
  EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"jpg-size-33x33.jpg", "rgb24.bmp",
                                                           "rgb24.gif", "third.bmp"}));
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].back(), "Output: " + dir.File("rgb24.gif"));
}

// The error box waits for the user: no busy cursor under it, also when it
// interrupts a conversion that goes on after it.
TEST(Win32BusyWindow, ErrorBoxShowsWithoutTheBusyCursor) {
  TTempDir dir;
  const std::string input = CopyInto(dir, kRgbBmp);
  const std::string bad = dir.File("broken.png");
  WriteFileBytes(bad, "this is not an image");
  TMainForm form(false);
  std::vector<std::string> errors;
  std::vector<bool> busyUnderTheBox;
  form.SetErrorReporter([&](const std::string& text) {
    errors.push_back(text);
    busyUnderTheBox.push_back(ShowsBusyCursor(form));
  });
  TWhileConverting during;
  bool busyAfterTheBox = false;
  during.Post([&] {
    SendDrop(form, MakeDrop({bad}));
    busyAfterTheBox = ShowsBusyCursor(form);
  });

  SendDrop(form, MakeDrop({input}));
  SendDrop(form, MakeDrop({bad}));

  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], bad + ": not a PNG file (bad signature)");
  EXPECT_EQ(busyUnderTheBox, (std::vector<bool>{false, false}));
  // The interrupted conversion still runs: busy again.
  EXPECT_TRUE(busyAfterTheBox);
  EXPECT_FALSE(ShowsBusyCursor(form));
  EXPECT_TRUE(FileExists(dir.File("rgb24.gif")));
}

TEST(Win32BusyWindow, ShortcutTypedDuringAConversionIsTranslatedThere) {
  TTempDir dir;
  const std::string input = CopyInto(dir, kRgbBmp);
  TMainForm form(false);
  BYTE keys[256] = {};
  ASSERT_TRUE(GetKeyboardState(keys));
  BYTE pressed[256];
  std::copy(std::begin(keys), std::end(keys), std::begin(pressed));
  pressed[VK_CONTROL] = 0x80;
  ASSERT_TRUE(SetKeyboardState(pressed));
  // Ctrl+X as typed into the log, read by the conversion's message loop.
  PostMessageW(form.MemoHandle(), WM_KEYDOWN, 'X', 0x002D0001);

  SendDrop(form, MakeDrop({input}));
  SetKeyboardState(keys);
  const std::string notice = WindowText(form.StatusBarHandle());
  RunPendingMessages();

  EXPECT_EQ(notice, kClosingNotice);
  EXPECT_FALSE(form.IsOpen());
  EXPECT_TRUE(FileExists(dir.File("rgb24.gif")));
}

TEST(Win32BusyWindow, QuitWhenIdleClosesAtOnce) {
  TMainForm form(false);
  ChooseMenuItem(form, "QuitMenu");
  EXPECT_FALSE(form.IsOpen());
}

}  // namespace korvane::win::test
