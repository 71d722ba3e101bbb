/*
 * Answers what a conversion asks of its host, for one step of a batch, from the parsed options and
 * the step's own data. Log lines enter the shared report under the step's index, which decides
 * when they are printed. BeforeNaming blocks the calling thread until all earlier steps are done,
 * so each of them must reach Done or this one waits forever.
 */
#include "cli_host.h"

#include "errors.h"
#include "new_folder.h"

namespace korvane {

void TCliHost::Log(const std::string& line) { report_.Add(step_.Index, TReportStream::Out, line); }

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
    case TSettingItem::KeepTransparency: return options_.KeepAlpha;
  }
  return false;
}

TBitmap TCliHost::ReadClipboardBitmap() {
  throw TClipboardError(
      "an empty file name stands for the clipboard, which korvane-cli cannot read");
}

std::string TCliHost::OutputBase(const std::string& inputName) {
  return step_.Place ? step_.Place->Base : inputName;
}

void TCliHost::BeforeNaming(const std::string& /*outputName*/) {
  // Waiting comes before making folders; step 0 passes at once, since next_ starts at 0.
  turns_.Wait(step_.Index);
  // Made only now, so that a subfolder whose images all fail, or are all
  // left unwritten, is not made at all.
  if (step_.Place) {
    // Outermost first: a parent is there before the folder inside it.
    for (const std::string& folder : step_.Place->Folders) MakeFolder(folder);
  }
}

}  // namespace korvane
