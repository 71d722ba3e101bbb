#include "run_cli.h"

#include <exception>

#include "cli_host.h"
#include "cli_options.h"
#include "failure_text.h"
#include "version.h"

namespace korvane {

namespace {

constexpr char kProgram[] = "korvane-cli";

// Runs one file; returns the message of its failure, or an empty string.
std::string ConvertOne(const std::string& fileName, TCliHost& host,
                       const TConvertFunction& convert) {
  try {
    const TConversionResult result = convert(fileName, host);
    return result.Skipped ? "skipped: " + result.SkipReason : std::string();
  } catch (...) {
    return FailureReason(std::current_exception());
  }
}

int ConvertAll(const TCliOptions& options, std::ostream& out, std::ostream& err,
               const TConvertFunction& convert) {
  TCliHost host(options, out);
  int status = 0;
  for (const std::string& fileName : options.Files) {
    const std::string failure = ConvertOne(fileName, host, convert);
    if (!failure.empty()) {
      err << FailureLine(fileName, failure) << '\n' << std::flush;
      status = 1;
    }
  }
  // A log lost on a full disk or a closed pipe is a failure too.
  if (!out.flush()) {
    err << kProgram << ": cannot write the log to standard output\n";
    status = 1;
  }
  return status;
}

}  // namespace

std::string FailureLine(const std::string& fileName, const std::string& message) {
  const std::string prefix = std::string(kProgram) + ": ";
  // An empty argument is no clipboard on the command line: it is shown as
  // the empty name the user typed.
  if (fileName.empty()) return prefix + "\"\": " + message;
  return prefix + FailureText(fileName, message);
}

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const TConvertFunction& convert) {
  TCliOptions options;
  try {
    options = ParseCliArguments(args);
  } catch (const TUsageError& error) {
    err << kProgram << ": " << error.what() << '\n'
        << UsageSynopsis() << "Try '" << kProgram << " --help' for more information.\n";
    return 2;
  }
  if (options.ShowHelp) {
    out << UsageText() << std::flush;
    return out ? 0 : 1;
  }
  if (options.ShowVersion) {
    out << kFileDescription << ' ' << kProductVersion << '\n'
        << kLegalCopyright << '\n'
        << std::flush;
    return out ? 0 : 1;
  }
  return ConvertAll(options, out, err, convert);
}

}  // namespace korvane
