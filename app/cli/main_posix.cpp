// korvane-cli: the conversion of the window, file by file from the command line.
#include <iostream>
#include <string>
#include <vector>

#include "file_size_signal.h"
#include "run_cli.h"
#include "system_pages.h"

int main(int argc, char** argv) {
  korvane::UseSystemPages();
  korvane::IgnoreFileSizeSignal();
  return korvane::RunCli(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
