#include "load_input_image.h"

#include <span>

#include "bmp_reader.h"
#include "extension_key.h"
#include "file_bytes.h"
#include "jpeg_reader.h"
#include "name_lookup.h"
#include "png_reader.h"

namespace korvane {

namespace {

// The last argument asks to keep transparency, where a format has it.
using TDecoder = TBitmap (*)(std::span<const uint8_t>, const std::string&, TReductionHost*, bool);

TBitmap ReadJpegFile(std::span<const uint8_t> data, const std::string& fileName,
                     TReductionHost* events, bool) {
  return ReadJpeg(data, fileName, events);
}

struct TDecoderEntry {
  const char* Key;
  TDecoder Decode;
};

constexpr TDecoderEntry kDecoders[] = {
    {"bmp", ReadBmp},
    {"jpeg", ReadJpegFile},
    {"jpg", ReadJpegFile},
    {"png", ReadPng},
};

TDecoder DecoderFor(const std::string& key) {
  for (const TDecoderEntry& entry : kDecoders) {
    if (key == entry.Key) return entry.Decode;
  }
  return nullptr;
}

}  // namespace

bool HasImageExtension(const std::string& fileName) {
  return DecoderFor(ExtensionKey(fileName)) != nullptr;
}

TBitmap LoadInputImage(const std::string& fileName, TConversionHost& host) {
  if (fileName.empty()) {
    TBitmap image = host.ReadClipboardBitmap();
    host.Log("Input: <ClipBoard>");
    return image;
  }
  // The name alone chooses the decoder; a file whose content is of another
  // format fails in the decoder its name chose. A folder is no file whatever
  // its name (a folder may be called x.png): it is not read, and comes back
  // empty like a name that no decoder takes.
  TBitmap image;
  const TDecoder decode = DecoderFor(ExtensionKey(fileName));
  if (decode && !IsDirectory(fileName)) {
    const std::vector<uint8_t> bytes = ReadFileBytes(fileName, &host);
    // Read when the decoder is reached: that is where alpha is composited.
    image = decode(bytes, fileName, &host, host.IsChecked(TSettingItem::KeepTransparency));
  }
  host.Log("Input: " + fileName);
  return image;
}

}  // namespace korvane
