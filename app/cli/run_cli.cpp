/*
 * Parses the arguments, then either prints the help or version text or passes the options to
 * RunBatch, whose status it returns. Usage errors end here with status 2, before any file is
 * touched. FailureLine gives the batch's error lines their program prefix.
 */
#include "run_cli.h"

#include "batch_run.h"
#include "cli_options.h"
#include "failure_text.h"
#include "version.h"

namespace korvane {

namespace {

constexpr char kProgram[] = "korvane-cli";

}  // namespace

std::string FailureLine(const std::string& fileName, const std::string& message) {
  const std::string prefix = std::string(kProgram) + ": ";
  // An empty argument is no clipboard on the command line: it is shown as
  // the empty name the user typed.
  if (fileName.empty()) return prefix + "\"\": " + message;
  return prefix + FailureText(fileName, message);
}

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const TConvertFunction& convert, const std::function<bool()>& stopRequested) {
  TCliOptions options;
  try {
    options = ParseCliArguments(args);
  } catch (const TUsageError& error) {
    err << kProgram << ": " << error.what() << '\n'
        << UsageSynopsis() << "Try '" << kProgram << " --help' for more information.\n";
    return 2;
  }
  // Help and version must be handled before the batch, as their options may hold no files.
  if (options.ShowHelp) {
    out << UsageText() << std::flush;
    // The stream is tested after the flush, so text that could not be written gives status 1.
    return out ? 0 : 1;
  }
  if (options.ShowVersion) {
    out << kFileDescription << ' ' << kProductVersion << '\n'
        << kLegalCopyright << '\n'
        << std::flush;
    return out ? 0 : 1;
  }
  return RunBatch(options, out, err, convert, stopRequested);
}

}  // namespace korvane
