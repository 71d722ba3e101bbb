/*
 * Works on real system objects: files reached through long-form paths, a window's text read back,
 * messages sent or pumped, a child process, the clipboard. Log checks build on each other: the
 * window's text is split into lines, and the lines are grouped into blocks. Failures to copy,
 * allocate, start a program or create an event throw, while an unreadable folder just gives an
 * empty list. Two classes change state outside the test, the clipboard and the current folder, and
 * give it back in their destructors.
 */
#include "win32_test_support.h"

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "folders.h"
#include "main_menu.h"
#include "main_form.h"
#include "test_data_path.h"
#include "version_banner.h"
#include "win_owners.h"
#include "wide_text.h"

namespace korvane::win::test {

namespace {

// The \\?\ form lets every file call take paths beyond 260 characters.
std::wstring LongForm(const std::string& path) { return L"\\\\?\\" + WideFromUtf8(path); }

// Text without a line break gives one line, and a break at the end adds an empty last one: "a\r\n"
// becomes "a" and "".
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return lines;
    start = end + 2;
  }
}

}  // namespace

std::string TestImage(const std::string& relative) {
  std::string path = korvane::test::TestDataPath(relative);
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// The path must be absolute and use backslashes: its part before the last one is the folder to
// make. An existing target is not overwritten but throws.
std::string CopyImageTo(const std::string& relative, const std::string& path) {
  korvane::test::MakeFolders(path.substr(0, path.find_last_of('\\')));
  if (!CopyFileW(LongForm(TestImage(relative)).c_str(), LongForm(path).c_str(), TRUE)) {
    throw std::runtime_error("cannot copy " + relative + " to " + path);
  }
  return path;
}

std::string CopyInto(const TTempDir& dir, const std::string& relative, const std::string& name) {
  // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept.
  const std::string fileName =
      name.empty() ? relative.substr(relative.find_last_of('/') + 1) : name;
  return CopyImageTo(relative, dir.File(fileName));
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileW((LongForm(folder) + L"\\*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      names.push_back(Utf8FromWide(entry.cFileName));
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

HDROP MakeDrop(const std::vector<std::string>& paths) {
  std::vector<std::wstring> wide;
  for (const std::string& path : paths) wide.push_back(WideFromUtf8(path));
  return MakeDrop(wide);
}

// Each path ends in a null and one more null ends the list: "a" and "bc" take 6 characters, 12
// bytes after the header. GHND zeroes the rest of the header and makes the block movable, so it is
// locked only while being filled. Release hands it to the caller.
HDROP MakeDrop(const std::vector<std::wstring>& paths) {
  std::wstring list;
  for (const std::wstring& path : paths) list += path + L'\0';
  list += L'\0';
  const std::size_t size = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
  TGlobalMemory memory(GlobalAlloc(GHND, size));
  if (!memory) throw std::bad_alloc();
  {
    TGlobalLock lock(memory.Get());
    auto* header = static_cast<DROPFILES*>(lock.Data());
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), list.data(),
                list.size() * sizeof(wchar_t));
  }
  return static_cast<HDROP>(memory.Release());
}

std::string WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(std::size_t(length) + 1, L'\0');
  // The buffer has room for the terminating null; the returned count leaves it out.
  text.resize(std::size_t(GetWindowTextW(window, text.data(), length + 1)));
  return Utf8FromWide(text);
}

std::vector<std::string> LogLines(const TMainForm& form) {
  return SplitLines(WindowText(form.MemoHandle()));
}

// A block is stored only when its empty line arrives, so lines after the last empty one are left
// out: "a", "b", "", "c" gives one block of "a" and "b".
std::vector<std::vector<std::string>> LogBlocks(const TMainForm& form) {
  const std::vector<std::string> lines = LogLines(form);
  std::vector<std::vector<std::string>> blocks;
  std::vector<std::string> block;
  // The banner's three lines come first.
  for (std::size_t i = 3; i < lines.size(); ++i) {
    if (lines[i].empty()) {
      blocks.push_back(block);
      block.clear();
    } else {
      block.push_back(lines[i]);
    }
  }
  return blocks;
}

// Sent, not posted: the window has handled the command when this returns, though messages it
// posted still wait for RunPendingMessages.
void ChooseMenuItem(TMainForm& form, const char* name) {
  SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(MenuCommandId(MenuRowNamed(name)), 0), 0);
}

void RunPendingMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

DWORD RunProgram(const std::string& commandLine) {
  // CreateProcessW may write into its command line, so it gets a buffer of its own.
  std::wstring line = WideFromUtf8(commandLine);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &startup, &process)) {
    throw std::runtime_error("cannot start " + commandLine);
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}

THeldClipboard::THeldClipboard(DWORD milliseconds) {
  HANDLE opened = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (opened == nullptr) throw std::runtime_error("cannot create an event");
  // The clipboard must be closed by the thread that opened it, so one thread does both. The event
  // is set after held_ is written, so Held() is settled once the constructor returns; it stays
  // true after the clipboard is let go.
  holder_ = std::thread([this, opened, milliseconds] {
    const HWND own = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
    held_ = OpenClipboard(own) != FALSE;
    SetEvent(opened);
    Sleep(milliseconds);
    if (held_) CloseClipboard();
    DestroyWindow(own);
  });
  WaitForSingleObject(opened, INFINITE);
  CloseHandle(opened);
}

THeldClipboard::~THeldClipboard() { holder_.join(); }

std::string ProgramFolder() {
  const std::string path = Utf8FromWide(OwnExecutablePath());
  return path.substr(0, path.find_last_of('\\'));
}

TCurrentFolder::TCurrentFolder(const std::string& folder) {
  // With no buffer the call returns the size including the null, then the length without it: 7,
  // then 6 for "C:\tmp".
  previous_.resize(GetCurrentDirectoryW(0, nullptr));
  previous_.resize(GetCurrentDirectoryW(DWORD(previous_.size()), previous_.data()));
  SetCurrentDirectoryW(WideFromUtf8(folder).c_str());
}

TCurrentFolder::~TCurrentFolder() { SetCurrentDirectoryW(previous_.c_str()); }

void ClearClipboard(HWND owner) {
  if (OpenClipboard(owner)) {
    EmptyClipboard();
    CloseClipboard();
  }
}

}  // namespace korvane::win::test
