// korvane-cli: the conversion of the window, file by file from the command line.
#include <iostream>
#include <string>
#include <vector>

#include "file_size_signal.h"
#include "freed_memory.h"
#include "run_cli.h"
#include "stop_request.h"
#include "system_pages.h"

int main(int argc, char** argv) {
  korvane::UseSystemPages();
  korvane::IgnoreFileSizeSignal();
  // One file after another: the memory one frees serves the next.
  korvane::KeepFreedMemoryForReuse();
  // Ctrl+C lets the files being converted finish instead of ending the
  // program in the middle of one.
  const korvane::TStopRequestWatch stops;
  return korvane::RunCli(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr,
                         korvane::ConvertImage, korvane::TStopRequestWatch::Requested);
}
