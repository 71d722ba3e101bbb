// The command line's side of a conversion: settings from the options, the
// log on an output stream, no events to process and no clipboard.
#pragma once

#include <ostream>

#include "cli_options.h"
#include "conversion_host.h"

namespace korvane {

class TCliHost : public TConversionHost {
 public:
  TCliHost(const TCliOptions& options, std::ostream& log) : options_(options), log_(log) {}

  void Log(const std::string& line) override;
  // Exactly one item of each radio group is checked, as in a fresh window.
  bool IsChecked(TSettingItem item) override;
  // Throws TClipboardError: an empty file name asks for the clipboard.
  TBitmap ReadClipboardBitmap() override;

 private:
  const TCliOptions& options_;
  std::ostream& log_;
};

}  // namespace korvane
