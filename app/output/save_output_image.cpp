// Writing one converted image: choose the format, encode it in memory (or
// finish the encoding begun while the image was mapped), then create the
// file under a name no file has. Encoding first means a failing encoder
// leaves no file at all.
#include "save_output_image.h"

#include <cstdint>
#include <string>
#include <vector>

#include "current_folder.h"
#include "errors.h"
#include "file_reading.h"
#include "free_name_writer.h"
#include "gif_writer.h"
#include "output_name.h"
#include "path_syntax.h"
#include "png_writer.h"

namespace korvane {

namespace {

// The clipboard's image has no file; it is written under this name with its
// extension changed, in the working folder, and named by its full path so
// that the log tells the user where it went.
constexpr const char* kClipboardFileName = "screenshot.bmp";

}  // namespace

std::optional<TOutputFormat> ChosenOutputFormat(TConversionHost& host) {
  if (host.IsChecked(TSettingItem::Gif)) return TOutputFormat::Gif;
  if (host.IsChecked(TSettingItem::Png)) return TOutputFormat::Png;
  return std::nullopt;
}

std::string UniqueFileName(const std::string& fileName) {
  TNameSequence names(fileName);
  names.SkipTaken();
  return names.Current();
}

void SaveOutputImage(const std::string& fileName, const TBitmap& image, TConversionHost& host,
                     TBandEncoder* early) {
  const std::optional<TOutputFormat> chosen = ChosenOutputFormat(host);
  if (!chosen) return;
  const TOutputFormat format = *chosen;
  const bool gif = format == TOutputFormat::Gif;
  const std::string name =
      fileName.empty() ? PathInFolder(CurrentFolder(), kClipboardFileName) : fileName;
  const std::string base = host.OutputBase(name);
  const std::string firstName = ChangeFileExt(base, gif ? ".gif" : ".png");

  std::vector<uint8_t> bytes;
  try {
    if (early != nullptr && early->Fits(format, image)) {
      bytes = early->Finish(image);
    } else {
      TDeflateOptions options;
      options.Events = &host;
      bytes = gif ? EncodeGif(image, &host) : EncodePng(image, options);
    }
  } catch (const TEncodeError& error) {
    // Named as the file would have been, its counter included.
    host.BeforeNaming(firstName);
    throw TEncodeError(UniqueFileName(firstName) + ": " + error.what());
  }
  if (!fileName.empty() && host.SkipsLargerOutput()) {
    const uint64_t inputBytes = ReadFileStart(fileName, 0).Size;
    if (bytes.size() > inputBytes) {
      host.Log("Not written: the output (" + std::to_string(bytes.size()) +
               " bytes) would be larger than the input (" + std::to_string(inputBytes) + " bytes)");
      return;
    }
  }
  host.BeforeNaming(firstName);
  TNameSequence names(firstName);
  const std::string written = WriteUnderFreeName(names, bytes);
  host.Log("Output: " + written);
}

}  // namespace korvane
