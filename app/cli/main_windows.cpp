// korvane-cli.exe: the arguments arrive as UTF-16 and go on as UTF-8, the
// program's own encoding, and the log leaves as UTF-8.
#include <iostream>
#include <string>
#include <vector>

#include "console_text.h"
#include "freed_memory.h"
#include "run_cli.h"
#include "stop_request.h"
#include "system_pages.h"
#include "wide_text.h"

int wmain(int argc, wchar_t** argv) {
  korvane::UseSystemPages();
  // One file after another: the memory one frees serves the next.
  korvane::KeepFreedMemoryForReuse();
  const korvane::TUtf8Console console;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(korvane::Utf8FromWide(argv[i]));
  // Ctrl+C lets the files being converted finish instead of ending the
  // program in the middle of one.
  const korvane::TStopRequestWatch stops;
  return korvane::RunCli(args, std::cout, std::cerr, korvane::ConvertImage,
                         korvane::TStopRequestWatch::Requested);
}
