// How work also comes in besides a drop of files: files named on the
// command line (as the shell passes them for a drop on the icon, "Open
// with" and "Send to"), files copied in Explorer and pasted (CF_HDROP), and
// folders; and the status bar's progress during a drop of several files.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "closing_notice.h"
#include "main_form.h"
#include "start_files.h"
#include "wide_text.h"
#include "win_owners.h"
#include "win32_test_support.h"

namespace korvane::win::test {

namespace {

const char kRgbBmp[] = "bmpsuite/g/rgb24.bmp";
const char kRgbPng[] = "pngsuite/basn2c08.png";
const char kPaletteBmp[] = "bmpsuite/g/pal8.bmp";
const char kColorJpeg[] = "jpeg/jpg-size-33x33.jpg";

void SendDrop(TMainForm& form, HDROP drop) {
  SendMessageW(form.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
}

std::vector<std::string> BlockHeads(const TMainForm& form) {
  std::vector<std::string> heads;
  for (const auto& block : LogBlocks(form)) heads.push_back(block.empty() ? "" : block.front());
  return heads;
}

// The window, recording what its status bar said as each input's first
// line was logged.
class TRecordingForm : public TMainForm {
 public:
  TRecordingForm() : TMainForm(false) {}
  std::vector<std::string> StatusAtInput;
  std::function<void()> OnInput;

  void Log(const std::string& line) override {
    if (line.rfind("Input: ", 0) == 0) {
      StatusAtInput.push_back(WindowText(StatusBarHandle()));
      if (OnInput) OnInput();
    }
    TMainForm::Log(line);
  }
};

// The window program as a Windows path (the build names it in Unix form).
std::string WindowProgram() {
  std::string path = KORVANE_WINDOW_PATH;
  if (path.starts_with("/")) path = "Z:" + path;
  for (char& c : path) c = c == '/' ? '\\' : c;
  return path;
}

// The top-level windows of a process.
std::vector<HWND> WindowsOf(DWORD processId) {
  struct TSearch {
    DWORD ProcessId;
    std::vector<HWND> Found;
  } search{processId, {}};
  EnumWindows(
      [](HWND window, LPARAM context) -> BOOL {
        auto* search = reinterpret_cast<TSearch*>(context);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == search->ProcessId) search->Found.push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

}  // namespace

TEST(Win32StartFiles, EveryArgumentIsAFileNameMadeAbsolute) {
  TTempDir dir;
  TCurrentFolder current(dir.Path());
  // The first argument is the program, however it is quoted.
  EXPECT_EQ(StartFileNames(L"\"C:\\Program Files\\Korvane\\korvane.exe\""),
            std::vector<std::string>());
  EXPECT_EQ(StartFileNames(L""), std::vector<std::string>());
  const std::vector<std::string> names =
      StartFileNames(L"korvane.exe \"C:\\My Pictures\\a b.jpg\" -x.png --help "
                     L"sub\\caf\u00e9.bmp \"\" C:\\c.png");
  EXPECT_EQ(names, (std::vector<std::string>{"C:\\My Pictures\\a b.jpg", dir.File("-x.png"),
                                             dir.File("--help"), dir.File("sub\\caf\xC3\xA9.bmp"),
                                             "C:\\c.png"}));
}

TEST(Win32StartFiles, TakenAsOneDropFromTheMessageLoop) {
  TTempDir dir;
  const std::vector<std::string> inputs = {CopyInto(dir, kColorJpeg), CopyInto(dir, kRgbBmp)};
  TMainForm form(false);
  std::vector<std::string> errors;
  form.SetErrorReporter([&](const std::string& text) { errors.push_back(text); });

  form.TakeStartFiles(inputs);
  // The window shows first; the files wait for the message loop.
  EXPECT_TRUE(LogBlocks(form).empty());
  RunPendingMessages();

  EXPECT_EQ(errors, std::vector<std::string>());
  EXPECT_EQ(BlockHeads(form),
            (std::vector<std::string>{"Input: " + inputs[0], "Input: " + inputs[1]}));
  EXPECT_TRUE(FileExists(dir.File("jpg-size-33x33.gif")));
  EXPECT_TRUE(FileExists(dir.File("rgb24.gif")));
}

// korvane.exe itself, started as the shell starts it for files dropped on
// its icon: a relative name that begins with "-" and a quoted full path.
TEST(Win32StartFiles, ProgramConvertsTheFilesOnItsCommandLine) {
  TTempDir dir;
  CopyInto(dir, kPaletteBmp, "-x.bmp");
  const std::string spaced = CopyInto(dir, kRgbBmp, "with space.bmp");
  std::wstring commandLine =
      L"\"" + WideFromUtf8(WindowProgram()) + L"\" -x.bmp \"" + WideFromUtf8(spaced) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             WideFromUtf8(dir.Path()).c_str(), &startup, &process));
  bool written = false;
  for (int i = 0; i < 300 && !written; ++i) {
    written = FileExists(dir.File("-x.gif")) && FileExists(dir.File("with space.gif"));
    if (!written) Sleep(100);
  }
  // Closed as a person closes it; ended by force if it does not go.
  for (HWND window : WindowsOf(process.dwProcessId)) PostMessageW(window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, 10000);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  EXPECT_TRUE(written);
}

TEST(Win32PastedFiles, FilesCopiedInExplorerConvertAsADrop) {
  TTempDir dir;
  TTempDir current;
  TCurrentFolder inCurrent(current.Path());
  const std::vector<std::string> inputs = {CopyInto(dir, kRgbPng), CopyInto(dir, kPaletteBmp)};
  TMainForm form(false);
  std::vector<std::string> errors;
  form.SetErrorReporter([&](const std::string& text) { errors.push_back(text); });
  ASSERT_TRUE(OpenClipboard(form.Handle()));
  EmptyClipboard();
  // The clipboard owns the list from here.
  EXPECT_NE(SetClipboardData(CF_HDROP, MakeDrop(inputs)), nullptr);
  CloseClipboard();

  ChooseMenuItem(form, "ClipboardMenu");

  EXPECT_EQ(errors, std::vector<std::string>());
  EXPECT_EQ(BlockHeads(form),
            (std::vector<std::string>{"Input: " + inputs[0], "Input: " + inputs[1]}));
  EXPECT_TRUE(FileExists(dir.File("basn2c08.gif")));
  EXPECT_TRUE(FileExists(dir.File("pal8.gif")));
  EXPECT_EQ(FilesIn(current.Path()), std::vector<std::string>());
  // The clipboard still holds its list: pasting again converts again.
  ChooseMenuItem(form, "ClipboardMenu");
  EXPECT_TRUE(FileExists(dir.File("basn2c08[1].gif")));
  ClearClipboard(form.Handle());
}

// A clipboard manager reading the list just copied holds the clipboard for
// a moment: the command waits for it, as it does for a bitmap.
TEST(Win32PastedFiles, FilesOnAClipboardHeldForAMomentStillConvert) {
  TTempDir dir;
  TTempDir current;
  TCurrentFolder inCurrent(current.Path());
  const std::string input = CopyInto(dir, kRgbPng);
  TMainForm form(false);
  std::vector<std::string> errors;
  form.SetErrorReporter([&](const std::string& text) { errors.push_back(text); });
  ASSERT_TRUE(OpenClipboard(form.Handle()));
  EmptyClipboard();
  EXPECT_NE(SetClipboardData(CF_HDROP, MakeDrop({input})), nullptr);
  CloseClipboard();
  bool held = false;
  {
    THeldClipboard holder(150);
    held = holder.Held();
    ChooseMenuItem(form, "ClipboardMenu");
  }

  ASSERT_TRUE(held);
  EXPECT_EQ(errors, std::vector<std::string>());
  EXPECT_EQ(BlockHeads(form), std::vector<std::string>{"Input: " + input});
  EXPECT_TRUE(FileExists(dir.File("basn2c08.gif")));
  ClearClipboard(form.Handle());
}

TEST(Win32PastedFiles, BitmapOnTheClipboardStillWinsOverFiles) {
  TTempDir dir;
  TTempDir current;
  TCurrentFolder inCurrent(current.Path());
  const std::string input = CopyInto(dir, kRgbPng);
  TMainForm form(false);
  TWindowDc screen(nullptr);
  ASSERT_TRUE(OpenClipboard(form.Handle()));
  EmptyClipboard();
  EXPECT_NE(SetClipboardData(CF_HDROP, MakeDrop({input})), nullptr);
  EXPECT_NE(SetClipboardData(CF_BITMAP, CreateCompatibleBitmap(screen.Get(), 4, 4)), nullptr);
  CloseClipboard();

  ChooseMenuItem(form, "ClipboardMenu");

  EXPECT_EQ(BlockHeads(form), std::vector<std::string>{"Input: <ClipBoard>"});
  EXPECT_EQ(FilesIn(current.Path()), std::vector<std::string>{"screenshot.gif"});
  EXPECT_FALSE(FileExists(dir.File("basn2c08.gif")));
  ClearClipboard(form.Handle());
}

TEST(Win32Progress, StatusBarShowsWhereADropOfSeveralFilesStands) {
  TTempDir dir;
  const std::vector<std::string> inputs = {CopyInto(dir, kPaletteBmp, "a.bmp"),
                                           CopyInto(dir, kPaletteBmp, "b c.bmp"),
                                           CopyInto(dir, kPaletteBmp, "d.bmp")};
  TRecordingForm form;

  SendDrop(form, MakeDrop(inputs));
  EXPECT_EQ(form.StatusAtInput,
            (std::vector<std::string>{"1 of 3: a.bmp", "2 of 3: b c.bmp", "3 of 3: d.bmp"}));
  EXPECT_EQ(WindowText(form.StatusBarHandle()), "");

  // One file: nothing to count.
  SendDrop(form, MakeDrop({inputs[0]}));
  EXPECT_EQ(form.StatusAtInput.back(), "");
}

TEST(Win32Progress, ClosingNoticeTakesPrecedence) {
  TTempDir dir;
  const std::vector<std::string> inputs = {CopyInto(dir, kPaletteBmp, "a.bmp"),
                                           CopyInto(dir, kPaletteBmp, "b.bmp"),
                                           CopyInto(dir, kPaletteBmp, "c.bmp")};
  TRecordingForm form;
  form.OnInput = [&] {
    if (form.StatusAtInput.size() == 1) ChooseMenuItem(form, "QuitMenu");
  };

  SendDrop(form, MakeDrop(inputs));

  ASSERT_FALSE(form.StatusAtInput.empty());
  EXPECT_EQ(form.StatusAtInput[0], "1 of 3: a.bmp");
  // Whether or not the drop goes on after Quit, the notice stays.
  for (std::size_t i = 1; i < form.StatusAtInput.size(); ++i) {
    EXPECT_EQ(form.StatusAtInput[i], kClosingNotice);
  }
  if (form.IsOpen()) {
    EXPECT_EQ(WindowText(form.StatusBarHandle()), kClosingNotice);
  }
  RunPendingMessages();
}

TEST(Win32Folders, DroppedFolderConvertsItsImagesInNameOrder) {
  TTempDir dir;
  const std::string folder = dir.File("Holiday");
  CopyImageTo(kRgbBmp, folder + "\\C.BMP");
  CopyImageTo(kRgbPng, folder + "\\a.png");
  CopyImageTo(kColorJpeg, folder + "\\b day two\\x.jpeg");
  WriteFileBytes(folder + "\\notes.txt", "no image");
  ASSERT_TRUE(CreateDirectoryW(WideFromUtf8(folder + "\\empty").c_str(), nullptr));
  TMainForm form(false);
  ChooseMenuItem(form, "PngMenu");
  std::vector<std::string> errors;
  form.SetErrorReporter([&](const std::string& text) { errors.push_back(text); });

  SendDrop(form, MakeDrop({folder}));

  EXPECT_EQ(errors, std::vector<std::string>());
  EXPECT_EQ(BlockHeads(form),
            (std::vector<std::string>{
                "Folder: " + folder + " (3 images)", "Input: " + folder + "\\a.png",
                "Input: " + folder + "\\b day two\\x.jpeg", "Input: " + folder + "\\C.BMP"}));
  // The outputs written meanwhile were not converted again.
  EXPECT_EQ(FilesIn(folder),
            (std::vector<std::string>{"C.BMP", "C.png", "a.png", "a[1].png", "notes.txt"}));
  EXPECT_TRUE(FileExists(folder + "\\b day two\\x.png"));
}

TEST(Win32Folders, FolderGivenAtStartOrPastedIsExpandedToo) {
  TTempDir dir;
  const std::string folder = dir.File("one");
  CopyImageTo(kPaletteBmp, folder + "\\p.bmp");
  TMainForm form(false);

  form.TakeStartFiles({folder});
  RunPendingMessages();
  ASSERT_TRUE(OpenClipboard(form.Handle()));
  EmptyClipboard();
  EXPECT_NE(SetClipboardData(CF_HDROP, MakeDrop({folder})), nullptr);
  CloseClipboard();
  ChooseMenuItem(form, "ClipboardMenu");
  ClearClipboard(form.Handle());

  const std::string head = "Folder: " + folder + " (1 image)";
  EXPECT_EQ(BlockHeads(form), (std::vector<std::string>{head, "Input: " + folder + "\\p.bmp", head,
                                                        "Input: " + folder + "\\p.bmp"}));
}

TEST(Win32Folders, BadFileInAFolderEndsTheDrop) {
  TTempDir dir;
  const std::string folder = dir.File("scans");
  CopyImageTo(kRgbBmp, folder + "\\1.bmp");
  WriteFileBytes(folder + "\\2.png", "this is not an image");
  CopyImageTo(kRgbBmp, folder + "\\3.bmp");
  const std::string after = CopyInto(dir, kColorJpeg);
  TMainForm form(false);
  std::vector<std::string> errors;
  form.SetErrorReporter([&](const std::string& text) { errors.push_back(text); });

  SendDrop(form, MakeDrop({folder, after}));

  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], folder + "\\2.png: not a PNG file (bad signature)");
  // The failure and the files it left, the rest of the folder and the file
  // dropped after it, stay in the log.
  EXPECT_EQ(BlockHeads(form),
            (std::vector<std::string>{"Folder: " + folder + " (3 images)",
                                      "Input: " + folder + "\\1.bmp", errors[0]}));
  EXPECT_EQ(LogBlocks(form).back(),
            (std::vector<std::string>{errors[0], "Not converted: 2 more files of this drop"}));
  EXPECT_FALSE(FileExists(folder + "\\3.gif"));
  EXPECT_FALSE(FileExists(dir.File("jpg-size-33x33.gif")));
}

}  // namespace korvane::win::test
