/*
 * Answers a conversion's questions on the command line: settings come from the parsed options, log
 * lines go to the stream given at construction, and a request for the clipboard's image ends in an
 * exception.
 */
#include "cli_host.h"

#include "errors.h"

namespace korvane {

void TCliHost::Log(const std::string& line) {
  // Flushed per line so that a long conversion shows its progress in a pipe.
  log_ << line << '\n' << std::flush;
}

// Reads the options afresh on each call. With ColorCount 64 only Colors64 of the four color items
// is true.
bool TCliHost::IsChecked(TSettingItem item) {
  switch (item) {
    case TSettingItem::Colors256: return options_.ColorCount == 256;
    case TSettingItem::Colors64: return options_.ColorCount == 64;
    case TSettingItem::Colors16: return options_.ColorCount == 16;
    case TSettingItem::Colors4: return options_.ColorCount == 4;
    case TSettingItem::WithoutDither: return options_.Dither == TDitherMode::dmNone;
    case TSettingItem::FloydSteinberg: return options_.Dither == TDitherMode::dmFloydSteinberg;
    case TSettingItem::Sierra: return options_.Dither == TDitherMode::dmSierra;
    case TSettingItem::KMeans: return options_.KMeans;
    case TSettingItem::Grayscale: return options_.Grayscale;
    case TSettingItem::Gif: return options_.Format == TOutputFormat::Gif;
    case TSettingItem::Png: return options_.Format == TOutputFormat::Png;
  }
  return false;
}

TBitmap TCliHost::ReadClipboardBitmap() {
  // Ends this file only: ConvertOne turns the exception into a failure line and ConvertAll goes
  // on.
  throw TClipboardError(
      "an empty file name stands for the clipboard, which korvane-cli cannot read");
}

}  // namespace korvane
