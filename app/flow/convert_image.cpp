#include "convert_image.h"

#include <cstdint>
#include <new>
#include <optional>
#include <string>

#include "NColorReduction.h"
#include "alpha_reduction.h"
#include "composite_alpha.h"
#include "errors.h"
#include "image_limits.h"
#include "load_input_image.h"
#include "name_lookup.h"
#include "pack_to_4bit.h"
#include "save_output_image.h"
#include "to_grayscale.h"
#include "usable_cores.h"

namespace korvane {

namespace {

// Each setting is read when its step is reached: the engine lets the window
// handle events while it works, so a setting changed during one step still
// counts for the steps after it.

TDitherMode ChosenDitherMode(TConversionHost& host) {
  if (host.IsChecked(TSettingItem::FloydSteinberg)) return TDitherMode::dmFloydSteinberg;
  if (host.IsChecked(TSettingItem::Sierra)) return TDitherMode::dmSierra;
  return TDitherMode::dmNone;
}

// A Colors group with no item checked reduces to 4 colors, like "4 Colors".
int ChosenColorCount(TConversionHost& host) {
  if (host.IsChecked(TSettingItem::Colors256)) return 256;
  if (host.IsChecked(TSettingItem::Colors64)) return 64;
  if (host.IsChecked(TSettingItem::Colors16)) return 16;
  return 4;
}

// An image reporting no pixel format was never read: its extension names no
// decoder. Any other empty image came out of a decoder (or the clipboard)
// with a zero side.
std::string SkipReason(const std::string& fileName, const TBitmap& bitmap) {
  if (bitmap.PixelFormat() == TPixelFormat::pfDevice && !fileName.empty()) {
    // A dropped folder is no file at all; saying its name lacks an image
    // extension would send the user looking for the wrong fault.
    if (IsDirectory(fileName)) return "it is a folder, not an image file";
    return "the file name does not end in .bmp, .jpg, .jpeg or .png";
  }
  return "the image has no pixels (" + std::to_string(bitmap.Width()) + " x " +
         std::to_string(bitmap.Height()) + ")";
}

// An image that keeps its palette may be larger than a full-color one, but
// its gray conversion goes through 24-bit pixels, which the full-color limit
// bounds; it is refused before that conversion allocates anything.
void CheckGrayConversionSize(const std::string& fileName, const TBitmap& bitmap) {
  const uint64_t pixels = uint64_t(bitmap.Width()) * uint64_t(bitmap.Height());
  if (pixels <= kMaxImagePixels) return;
  throw TLimitError((fileName.empty() ? std::string("clipboard") : fileName) + ": image size " +
                    std::to_string(bitmap.Width()) + " x " + std::to_string(bitmap.Height()) +
                    " (" + std::to_string(pixels) + " pixels) exceeds the limit of " +
                    std::to_string(kMaxImagePixels) + " pixels for a gray conversion");
}

// From this many pixels on, the file is written while the image is being
// mapped; below it the writers' threads would cost more than they save.
constexpr int64_t kEarlyWritingPixels = int64_t{1} << 20;

// Enough processors for any image that is shared among threads to get more
// than one.
constexpr unsigned kSharingProcessors = 2;

// Relays the engine's calls to the front end's host, and hands the rows the
// engine has finished to an encoder that makes the file meanwhile. The
// format is read when the first rows are final, as a guess: writing reads
// the settings again when its step is reached and takes the early file
// only when they still ask for it, so a format chosen during the mapping
// still counts. The guess is checked again with every band of rows: once
// the format is another, the early file is given up at once, so that its
// work neither takes the cores from the mapping and the writing that
// follow nor holds the window when it ends. Choosing the first format
// again later costs only the time of writing the file after the mapping.
class TEarlyWritingHost : public TReductionHost {
 public:
  TEarlyWritingHost(TConversionHost& host, int colorCount, std::optional<TBandEncoder>& encoder)
      : host_(host), colorCount_(colorCount), encoder_(encoder) {}

  void Log(const std::string& line) override { host_.Log(line); }
  bool KMeansEnabled() override { return host_.KMeansEnabled(); }
  void ProcessMessages() override { host_.ProcessMessages(); }
  uint32_t Milliseconds() override { return host_.Milliseconds(); }

  void RowsMapped(const TBitmap& indexed, int rows) override {
    if (!started_) {
      started_ = true;
      Start(indexed);
    }
    if (!encoder_ || givenUp_) return;
    if (ChosenOutputFormat(host_) != encoder_->Format()) {
      encoder_->GiveUp();
      givenUp_ = true;
      return;
    }
    try {
      encoder_->Take(indexed, rows);
    } catch (const std::bad_alloc&) {
      // Without the memory for the copies the file is made afresh after
      // the reduction, as for a small image.
      encoder_.reset();
    }
  }

 private:
  void Start(const TBitmap& indexed) {
    if (int64_t{indexed.Width()} * indexed.Height() < kEarlyWritingPixels) return;
    const std::optional<TOutputFormat> chosen = ChosenOutputFormat(host_);
    if (!chosen) return;
    const TOutputFormat format = *chosen;
    try {
      encoder_.emplace(format, indexed, WrittenAt4Bits(format, colorCount_), &host_);
    } catch (const std::exception&) {
      // The writing after the reduction meets the same trouble (an image too
      // large for GIF, no memory) and reports it as it always has.
      encoder_.reset();
    }
  }

  TConversionHost& host_;
  const int colorCount_;
  std::optional<TBandEncoder>& encoder_;
  bool started_ = false;
  bool givenUp_ = false;
};

// Alpha kept by the reader counts only where a pixel is not fully opaque:
// an opaque image takes the plain path and gives the very file it gives
// without the setting. The gray conversion has no alpha: it sees the image
// composited over black, as without the setting.
void KeepAlphaWhereShown(TBitmap& bitmap, TConversionHost& host) {
  if (!bitmap.HasAlpha()) return;
  if (host.IsChecked(TSettingItem::Grayscale) || !HasTranslucentPixel(bitmap)) {
    CompositeAlphaOverBlack(bitmap);
  }
}

void ReduceUnlessIndexed(TBitmap& bitmap, TConversionHost& host,
                         std::optional<TBandEncoder>& early) {
  if (IsIndexed(bitmap.PixelFormat())) return;
  const TDitherMode mode = ChosenDitherMode(host);
  const int colorCount = ChosenColorCount(host);
  if (bitmap.HasAlpha()) {
    // Alpha was kept and some pixel shows through (KeepAlphaWhereShown).
    // The file is written after the reduction: its table's alphas decide
    // how each format marks transparency.
    ReduceColorsWithAlpha(bitmap, colorCount, mode, host);
    if (host.IsChecked(TSettingItem::Png) && WrittenAt4Bits(TOutputFormat::Png, colorCount)) {
      PackTo4Bit(bitmap, &host);
    }
    return;
  }
  TEarlyWritingHost writing(host, colorCount, early);
  // The processors the process may run on, not those the machine has: held
  // to two of many (taskset, a container's share), the diffusion's row
  // groups would otherwise wait on threads that are not running. They are
  // asked for only for an image large enough to share (asking reads the
  // process's CPU quota from files): a small one has one thread whatever
  // the processors. A front end converting several files at once gives each
  // its share.
  const bool shared = ReductionThreads(bitmap, kSharingProcessors) > 1;
  const unsigned processors = !shared                  ? 1u
                              : host.Processors() != 0 ? host.Processors()
                                                       : UsableCores();
  ReduceColors(bitmap, colorCount, mode, writing, ReductionThreads(bitmap, processors));
  if (host.IsChecked(TSettingItem::Png) && WrittenAt4Bits(TOutputFormat::Png, colorCount)) {
    PackTo4Bit(bitmap, &host);
  }
}

}  // namespace

TConversionResult ConvertImage(const std::string& fileName, TConversionHost& host) {
  TBitmap bitmap = LoadInputImage(fileName, host);
  // Nothing to reduce or write: an empty output file would only look like a
  // conversion that worked. This holds with Grayscale on too.
  if (bitmap.Empty()) {
    TConversionResult skipped{true, SkipReason(fileName, bitmap)};
    host.Log("Skipped: " + skipped.SkipReason);
    host.Log("");
    return skipped;
  }
  KeepAlphaWhereShown(bitmap, host);
  if (host.IsChecked(TSettingItem::Grayscale)) {
    CheckGrayConversionSize(fileName, bitmap);
    ToGrayscale(bitmap, &host);
  }
  // The file's encoding, when it was begun while the image was mapped.
  std::optional<TBandEncoder> early;
  ReduceUnlessIndexed(bitmap, host, early);
  SaveOutputImage(fileName, bitmap, host, early ? &*early : nullptr);
  host.Log("");
  return {};
}

}  // namespace korvane
