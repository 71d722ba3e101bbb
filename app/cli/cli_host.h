// The command line's side of one file's conversion: settings from the
// options, its log lines to the batch's ordered report, no events to
// process and no clipboard; where its output goes, when it may be named,
// and the processors it may use.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "cli_options.h"
#include "conversion_host.h"
#include "naming_turns.h"
#include "ordered_report.h"
#include "output_place.h"

namespace korvane {

// What one step of a batch has of its own.
struct TCliStep {
  std::size_t Index = 0;
  // Under --output-dir, where its output goes; else beside its input.
  std::optional<TOutputPlace> Place;
  // 0: every processor the process may use.
  unsigned Processors = 0;
};

class TCliHost : public TConversionHost {
 public:
  TCliHost(const TCliOptions& options, TOrderedReport& report, TNamingTurns& turns, TCliStep step)
      : options_(options), report_(report), turns_(turns), step_(std::move(step)) {}

  void Log(const std::string& line) override;
  // Exactly one item of each radio group is checked, as in a fresh window.
  bool IsChecked(TSettingItem item) override;
  // Throws TClipboardError: an empty file name asks for the clipboard.
  TBitmap ReadClipboardBitmap() override;

  std::string OutputBase(const std::string& inputName) override;
  // Waits for the steps before this one to be named, then makes the
  // mirrored subfolders the output goes into.
  void BeforeNaming(const std::string& outputName) override;
  bool SkipsLargerOutput() override { return options_.SkipIfLarger; }
  unsigned Processors() override { return step_.Processors; }

 private:
  const TCliOptions& options_;
  TOrderedReport& report_;
  TNamingTurns& turns_;
  const TCliStep step_;
};

}  // namespace korvane
