// Running one drop in a window: a drop of files or folders, the files given
// at start, a pasted list and the clipboard's image all take this way, in
// both windows. The window brings what differs between them: whether it
// still takes work, its status bar and its error box.
#pragma once

#include <string>
#include <vector>

#include "conversion_host.h"
#include "convert_image.h"

namespace korvane {

// What the runner needs of the window besides the conversion host.
class TDropWindow {
 public:
  // False once the window is closing: no further file of a drop starts.
  virtual bool AcceptsWork() const = 0;
  // The status bar's text, and a new one for it (empty: cleared); a window
  // that shows its closing notice keeps it instead.
  virtual std::string StatusText() const = 0;
  virtual void ShowStatus(const std::string& text) = 0;
  // Shows a failure's whole message (FailureMessage) in the error box and
  // returns once the user has closed it.
  virtual void ShowFailure(const std::string& message) noexcept = 0;

 protected:
  ~TDropWindow() = default;
};

// Converts the inputs in order (an empty name is the clipboard's image),
// each folder among them replaced by its images (PlanDrop), with where the
// drop stands in the status bar while it runs; the status bar's text from
// before is given back at the end, so that a drop made during another one
// hands the outer drop's progress back. After Quit no further file starts.
// The first failure ends the drop: it is logged (its message, then how many
// files of the drop are left unconverted, then the empty line that closes
// the block), so that the log keeps a trace of it once the box is gone,
// and then shown. Returns false when a failure ended the drop. No
// exception leaves it.
bool RunDrop(const std::vector<std::string>& names, TConversionHost& host, TDropWindow& window,
             const TConvertFunction& convert) noexcept;

}  // namespace korvane
