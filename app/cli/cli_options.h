// The command line of korvane-cli: its options, their defaults (the window's
// initial settings) and the usage text.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "NColorReduction.h"

namespace korvane {

enum class TOutputFormat { Gif, Png };

struct TCliOptions {
  int ColorCount = 256;
  TDitherMode Dither = TDitherMode::dmSierra;
  bool KMeans = true;
  bool Grayscale = false;
  bool KeepAlpha = false;
  TOutputFormat Format = TOutputFormat::Gif;
  // Files converted at once; 0: one per processor the process may use.
  unsigned Jobs = 0;
  // The folder outputs are written into; none: beside each input.
  std::optional<std::string> OutputDir;
  // An output larger than its input is not written.
  bool SkipIfLarger = false;
  bool ShowHelp = false;
  bool ShowVersion = false;
  std::vector<std::string> Files;
};

// A command line that cannot be run; the message says which argument and why.
class TUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// args excludes the program name. Options may stand before or after the
// files and apply to all of them; "--" ends the options; "--help" and
// "--version" end the parsing at once. Throws TUsageError.
TCliOptions ParseCliArguments(const std::vector<std::string>& args);

// The full help (for --help) and its first lines (after a usage error).
std::string UsageText();
std::string UsageSynopsis();

}  // namespace korvane
