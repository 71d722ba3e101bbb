// Shows korvane's window for the documentation's picture: opens it, drops
// the given images on it as the shell would, and keeps it on screen for the
// given seconds so that a screenshot of the display can be taken.
//   window_showcase SECONDS IMAGE...
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "main_form.h"
#include "wide_text.h"
#include "win32_test_support.h"

int wmain(int argc, wchar_t* argv[]) {
  if (argc < 3) return 2;
  const UINT seconds = UINT(std::wcstoul(argv[1], nullptr, 10));
  std::vector<std::string> images;
  for (int i = 2; i < argc; ++i) images.push_back(korvane::Utf8FromWide(argv[i]));
  korvane::win::TMainForm form;
  form.Show(SW_SHOWNORMAL);
  korvane::win::test::RunPendingMessages();
  PostMessageW(form.Handle(), WM_DROPFILES,
               reinterpret_cast<WPARAM>(korvane::win::test::MakeDrop(images)), 0);
  SetTimer(form.Handle(), 1, seconds * 1000,
           [](HWND window, UINT, UINT_PTR, DWORD) { PostMessageW(window, WM_CLOSE, 0, 0); });
  return korvane::win::RunMessageLoop(form);
}
