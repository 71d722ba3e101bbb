#include "run_cli.h"

#include <exception>
#include <new>

#include "cli_host.h"
#include "cli_options.h"
#include "version.h"

namespace korvane {

namespace {

constexpr char kProgram[] = "korvane-cli";

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Runs one file; returns the message of its failure, or an empty string.
std::string ConvertOne(const std::string& fileName, TCliHost& host, const TConvertFunction& convert) {
  try {
    const TConversionResult result = convert(fileName, host);
    return result.Skipped ? "skipped: " + result.SkipReason : std::string();
  } catch (const std::bad_alloc&) {
    return "out of memory";
  } catch (const std::exception& error) {
    const std::string message = error.what();
    return message.empty() ? "unknown error" : message;
  } catch (...) {
    return "unknown error";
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
  if (fileName.empty()) return prefix + "\"\": " + message;
  if (message.starts_with(fileName + ":")) return prefix + message;
  // A message that names the file without its directory gets the name as the
  // user typed it instead.
  const std::string base = BaseName(fileName);
  if (!base.empty() && message.starts_with(base + ":")) {
    return prefix + fileName + message.substr(base.size());
  }
  return prefix + fileName + ": " + message;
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
    out << kFileDescription << ' ' << kProductVersion << '\n' << kLegalCopyright << '\n' << std::flush;
    return out ? 0 : 1;
  }
  return ConvertAll(options, out, err, convert);
}

}  // namespace korvane
