// Starts Korvane: the window, shown, the files given on the command line,
// and the message loop until it closes.
#include <windows.h>

#include <exception>

#include "error_box.h"
#include "failure_text.h"
#include "main_form.h"
#include "start_files.h"
#include "system_pages.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
  korvane::UseSystemPages();
  try {
    korvane::win::TMainForm mainForm;
    mainForm.Show(showCommand);
    mainForm.TakeStartFiles(korvane::win::StartFileNames(GetCommandLineW()));
    return korvane::win::RunMessageLoop(mainForm);
  } catch (const std::exception& error) {
    // Only the window's creation can fail here; conversions report their own.
    korvane::win::ShowErrorBox(nullptr,
                               korvane::FailureMessage("Korvane", std::current_exception()));
    return 1;
  }
}
