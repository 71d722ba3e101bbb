/*
 * Turns the argument list into a TCliOptions, or throws TUsageError at the first argument that
 * does not fit. ParseCliArguments sorts arguments into file names and options, and hands each
 * option to ApplyOption together with the reader, which may take one more argument as its value.
 * Both therefore advance the same position in the list. The small parsers check a value's text and
 * name the accepted choices in their error. An option given twice keeps its last value.
 */
#include "cli_options.h"

#include <optional>

namespace korvane {

namespace {

int ParseColorCount(const std::string& value) {
  // The text is compared with each number's plain decimal form instead of being parsed, so "064",
  // "+16" and "16 " are all refused.
  for (int count : {256, 64, 16, 4}) {
    if (value == std::to_string(count)) return count;
  }
  throw TUsageError("invalid value '" + value + "' for --colors (choose 256, 64, 16 or 4)");
}

TDitherMode ParseDither(const std::string& value) {
  if (value == "none") return TDitherMode::dmNone;
  if (value == "floyd-steinberg") return TDitherMode::dmFloydSteinberg;
  if (value == "sierra") return TDitherMode::dmSierra;
  throw TUsageError("invalid value '" + value +
                    "' for --dither (choose none, floyd-steinberg or sierra)");
}

TOutputFormat ParseFormat(const std::string& value) {
  if (value == "gif") return TOutputFormat::Gif;
  if (value == "png") return TOutputFormat::Png;
  throw TUsageError("invalid value '" + value + "' for --format (choose gif or png)");
}

// Beyond this many files at once, each would only wait for a processor
// while holding its memory.
constexpr unsigned kMaxJobs = 1024;

unsigned ParseJobs(const std::string& value) {
  // std::stoul would accept leading spaces and a sign and would throw on an empty or huge text, so
  // only one to four digits reach it. "0016" gives 16, while "00016" is refused for its length. A
  // kMaxJobs above 9999 would need a longer limit here.
  const bool digits = !value.empty() && value.size() <= 4 &&
                      value.find_first_not_of("0123456789") == std::string::npos;
  // Text that is no number becomes 0 and fails the range check below, so one message covers "abc",
  // "0" and "1025". The 0 that stands for the default can thus not be typed.
  const unsigned jobs = digits ? unsigned(std::stoul(value)) : 0;
  if (jobs < 1 || jobs > kMaxJobs) {
    throw TUsageError("invalid value '" + value + "' for --jobs (choose a number from 1 to " +
                      std::to_string(kMaxJobs) + ")");
  }
  return jobs;
}

// Walks the arguments, splitting "--name=value" and handing out the next
// argument as the value of an option that needs one.
class TArgumentReader {
 public:
  // Only a reference is kept: the vector must outlive the reader, and the strings Take returns
  // stay valid as long as it is unchanged.
  explicit TArgumentReader(const std::vector<std::string>& args) : args_(args) {}

  bool AtEnd() const { return next_ >= args_.size(); }
  // Does not check the range: call it only when AtEnd is false.
  const std::string& Take() { return args_[next_++]; }

  std::string ValueOf(const std::string& name, const std::optional<std::string>& inlineValue) {
    // An inline value wins even when empty: "--colors=" hands on an empty text and leaves the next
    // argument alone.
    if (inlineValue) return *inlineValue;
    if (AtEnd()) throw TUsageError("option '" + name + "' needs a value");
    // The next argument is the value whatever it looks like: in "--output-dir --grayscale" the
    // folder is "--grayscale", and a "--" taken here does not end the options.
    return Take();
  }

 private:
  const std::vector<std::string>& args_;
  std::size_t next_ = 0;
};

// Makes "--grayscale=no" an error, where ignoring the value would switch the option on.
void RejectValue(const std::string& name, const std::optional<std::string>& inlineValue) {
  if (inlineValue) throw TUsageError("option '" + name + "' takes no value");
}

// Applies one option; returns false when parsing should stop (help, version).
bool ApplyOption(const std::string& arg, TArgumentReader& reader, TCliOptions& options) {
  // The split is at the first '=', so "--output-dir=a=b" gives the value "a=b". Without one,
  // equals is npos and substr returns the whole argument.
  const std::size_t equals = arg.find('=');
  const std::string name = arg.substr(0, equals);
  std::optional<std::string> inlineValue;
  if (equals != std::string::npos && name.starts_with("--")) inlineValue = arg.substr(equals + 1);

  if (name == "--colors") {
    options.ColorCount = ParseColorCount(reader.ValueOf(name, inlineValue));
  } else if (name == "--dither") {
    options.Dither = ParseDither(reader.ValueOf(name, inlineValue));
  } else if (name == "--format") {
    options.Format = ParseFormat(reader.ValueOf(name, inlineValue));
  } else if (name == "--jobs") {
    options.Jobs = ParseJobs(reader.ValueOf(name, inlineValue));
  } else if (name == "--output-dir") {
    const std::string folder = reader.ValueOf(name, inlineValue);
    // Catches both "--output-dir=" and a separate empty argument, so an OutputDir that is set is
    // never empty.
    if (folder.empty()) throw TUsageError("option '--output-dir' needs a folder name");
    options.OutputDir = folder;
  } else if (name == "--skip-if-larger") {
    RejectValue(name, inlineValue);
    options.SkipIfLarger = true;
  } else if (name == "--no-kmeans") {
    RejectValue(name, inlineValue);
    options.KMeans = false;
  } else if (name == "--grayscale") {
    RejectValue(name, inlineValue);
    options.Grayscale = true;
  } else if (name == "--keep-alpha") {
    RejectValue(name, inlineValue);
    options.KeepAlpha = true;
  } else if (arg == "--help" || arg == "-h") {
    options.ShowHelp = true;
    return false;
  } else if (arg == "--version") {
    options.ShowVersion = true;
    return false;
  } else {
    // "--help=x" and "-h=x" end here too, because those options are matched against the whole
    // argument and not the name before '='.
    throw TUsageError("unknown option '" + arg + "'");
  }
  return true;
}

}  // namespace

TCliOptions ParseCliArguments(const std::vector<std::string>& args) {
  TCliOptions options;
  TArgumentReader reader(args);
  bool optionsEnded = false;
  while (!reader.AtEnd()) {
    const std::string& arg = reader.Take();
    // A lone "-" is a file name like any other, as with most tools.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      // An empty argument also lands here, through the size test, and so does "--help" once "--"
      // has been seen.
      options.Files.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (!ApplyOption(arg, reader, options)) {
      // Returns before the check for files, so a lone "--help" is valid and Files may be empty.
      // Errors in earlier arguments have already been thrown: "--colors 5 --help" fails, "--help
      // --colors 5" does not.
      return options;
    }
  }
  if (options.Files.empty()) throw TUsageError("no FILE given");
  return options;
}

std::string UsageSynopsis() {
  return "Usage: korvane-cli [--colors 256|64|16|4] [--dither none|floyd-steinberg|sierra]\n"
         "                   [--no-kmeans] [--grayscale] [--keep-alpha] [--format gif|png]\n"
         "                   [--jobs N] [--output-dir DIR] [--skip-if-larger] FILE|FOLDER...\n";
}

std::string UsageText() {
  return UsageSynopsis() +
         "Reduces the colors of each BMP, JPEG or PNG FILE and writes it as a GIF or PNG\n"
         "file, by default beside its input (photo.jpg gives photo.gif in the same\n"
         "folder). An existing file is never replaced: photo.gif taken, photo[1].gif is\n"
         "written. A FOLDER stands for the BMP, JPEG and PNG files in it and in its\n"
         "subfolders, in name order; links inside it are not followed. Images that\n"
         "already have a palette are written with their own colors.\n"
         "\n"
         "  --colors N        choose 256, 64, 16 or 4 colors (default 256); the palette's\n"
         "                    unfilled entries stay black and pixels can be mapped to\n"
         "                    them too (most often with dithering), so --colors 4 can\n"
         "                    give 5 colors, the fifth black\n"
         "  --dither MODE     none, floyd-steinberg or sierra error diffusion\n"
         "                    (default sierra)\n"
         "  --no-kmeans       skip the K-means refinement of the palette\n"
         "  --grayscale       make 8-bit gray images instead of reducing colors\n"
         "  --keep-alpha      keep transparency: reduce colors with their alpha\n"
         "  --format FORMAT   gif or png (default gif)\n"
         "  --jobs N          convert up to N files at once (default: one per processor);\n"
         "                    the log, the errors and the output names are the same as\n"
         "                    one at a time, and a large image is converted alone\n"
         "  --output-dir DIR  write the outputs into DIR instead, made if missing, a\n"
         "                    FOLDER's subfolders mirrored below it\n"
         "  --skip-if-larger  write no output that would be larger than its input; the\n"
         "                    log says so, and the file counts as converted\n"
         "  --help            show this help and exit\n"
         "  --version         show the version and exit\n"
         "  --                end of options: every later argument is a FILE or FOLDER\n"
         "\n"
         "The log of each conversion goes to standard output, errors to standard error,\n"
         "both in the order of the files. Ctrl+C starts no further file, lets the ones\n"
         "being converted finish, and leaves no partial file.\n"
         "Exit status: 0 when every file was converted (an output left unwritten by\n"
         "--skip-if-larger included: that is what was asked for), 1 when any failed or\n"
         "was skipped (not a .bmp, .jpg, .jpeg or .png name, or no pixels), 2 for a\n"
         "usage error, 130 when stopped by Ctrl+C before every file was converted.\n";
}

}  // namespace korvane
