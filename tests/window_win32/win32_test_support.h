// Fixtures for the Win32 window's tests: a fresh folder per test (long
// paths included), test images copied into it, drops built as the shell
// builds them, the log read back, and the message queue run.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "temp_dir.h"
#include "whole_files.h"

namespace korvane::win {
class TMainForm;
}

namespace korvane::win::test {

using korvane::test::FileExists;
using korvane::test::ReadFileText;
using korvane::test::TTempDir;
using korvane::test::WriteFileBytes;

// The shared test image as a Windows path, such as "bmpsuite/g/rgb24.bmp".
std::string TestImage(const std::string& relative);
// Copies a test image to the path (folders are made as needed, however
// long the path) and returns the path.
std::string CopyImageTo(const std::string& relative, const std::string& path);
std::string CopyInto(const TTempDir& dir, const std::string& relative,
                     const std::string& name = {});
// The folder's file names, sorted.
std::vector<std::string> FilesIn(const std::string& folder);

// The drop handle the shell would post with WM_DROPFILES: a DROPFILES
// header and the paths as wide text. The window releases it.
HDROP MakeDrop(const std::vector<std::string>& paths);
// The same from the system's own names, which need not be valid UTF-16 (a
// lone surrogate is allowed in an NTFS name).
HDROP MakeDrop(const std::vector<std::wstring>& paths);

// Every line of the log.
std::vector<std::string> LogLines(const TMainForm& form);
// The log after the start-up banner, cut into the blocks that each input's
// empty line closes.
std::vector<std::vector<std::string>> LogBlocks(const TMainForm& form);
std::string WindowText(HWND window);

// Chooses the named menu item as a click on it would.
void ChooseMenuItem(TMainForm& form, const char* name);
// Dispatches every message waiting in the thread's queue.
void RunPendingMessages();

// Another program holding the clipboard open, as a clipboard manager does
// for a moment after each copy: from construction, which returns once it
// holds it, for `milliseconds`. The destructor waits for it to let go.
class THeldClipboard {
 public:
  explicit THeldClipboard(DWORD milliseconds);
  ~THeldClipboard();
  THeldClipboard(const THeldClipboard&) = delete;
  THeldClipboard& operator=(const THeldClipboard&) = delete;
  // Whether it had the clipboard at all (the test means nothing otherwise).
  bool Held() const { return held_; }

 private:
  bool held_ = false;
  std::thread holder_;
};

// Makes the folder (UTF-8) current for as long as this lives; the window
// writes the clipboard's image there.
class TCurrentFolder {
 public:
  explicit TCurrentFolder(const std::string& folder);
  ~TCurrentFolder();
  TCurrentFolder(const TCurrentFolder&) = delete;
  TCurrentFolder& operator=(const TCurrentFolder&) = delete;

 private:
  std::wstring previous_;
};

// Empties the clipboard, if it can be had, so that no test leaves its data
// to the next.
void ClearClipboard(HWND owner);

// Runs a program with the command line (UTF-8) and waits; its exit code.
DWORD RunProgram(const std::string& commandLine);
// The folder of the running test program.
std::string ProgramFolder();

}  // namespace korvane::win::test
