// The GIF file of an indexed image as giflib's encoder writes it, in the
// layout the program's writer uses: the reference its bytes are compared
// with. giflib's return codes are checked and become TEncodeError.
#include "giflib_gif_encoder.h"

#include <gif_lib.h>

#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "color_table_search.h"
#include "errors.h"

namespace korvane::test {
namespace {

// giflib's colour resolution argument: 8 bits per primary gives the 7 in the
// screen descriptor's packed byte.
constexpr int kColorResolution = 8;

struct TGifSink {
  std::vector<uint8_t> bytes;
  bool outOfMemory = false;
};

// giflib calls this for every piece of output. It must not throw through C
// code, so a failed allocation is reported as a short write and remembered.
int AppendToSink(GifFileType* gif, const GifByteType* data, int length) {
  auto* sink = static_cast<TGifSink*>(gif->UserData);
  try {
    sink->bytes.insert(sink->bytes.end(), data, data + length);
  } catch (const std::bad_alloc&) {
    sink->outOfMemory = true;
    return 0;
  }
  return length;
}

struct TGifCloser {
  void operator()(GifFileType* gif) const noexcept {
    int ignored = 0;
    EGifCloseFile(gif, &ignored);
  }
};
using TGifHandle = std::unique_ptr<GifFileType, TGifCloser>;

struct TMapFreer {
  void operator()(ColorMapObject* map) const noexcept { GifFreeMapObject(map); }
};
using TColorMap = std::unique_ptr<ColorMapObject, TMapFreer>;

[[noreturn]] void Fail(const TGifSink& sink, const char* step, int errorCode) {
  if (sink.outOfMemory || errorCode == E_GIF_ERR_NOT_ENOUGH_MEM) throw std::bad_alloc();
  const char* reason = GifErrorString(errorCode);
  throw TEncodeError(std::string("GIF encoder failed while writing the ") + step + ": " +
                     (reason ? reason : "error " + std::to_string(errorCode)));
}

void Check(int result, GifFileType* gif, const TGifSink& sink, const char* step) {
  if (result == GIF_ERROR) Fail(sink, step, gif->Error);
}

// The smallest b >= 1 with 2^b at or above the entry count.
int TableBits(std::size_t count) {
  int bits = 1;
  while ((std::size_t{1} << bits) < count) ++bits;
  return bits;
}

TColorMap MakeLocalTable(const std::vector<TRGBQuad>& table, int bits) {
  const int size = 1 << bits;
  std::vector<GifColorType> colors(size, GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < table.size(); ++i) {
    colors[i] = GifColorType{table[i].Red, table[i].Green, table[i].Blue};
  }
  TColorMap map(GifMakeMapObject(size, colors.data()));
  if (!map) throw std::bad_alloc();
  return map;
}

void PutTransparency(GifFileType* gif, const TGifSink& sink, int index) {
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSAL_UNSPECIFIED;
  control.UserInputFlag = false;
  control.DelayTime = 0;
  control.TransparentColor = index;
  GifByteType block[4];
  const std::size_t length = EGifGCBToExtension(&control, block);
  Check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), block), gif, sink,
        "graphic control extension");
}

void PutImage(GifFileType* gif, const TGifSink& sink, const TBitmap& image,
              const std::vector<unsigned>& shownIndices) {
  const auto& table = image.ColorTable();
  const int tableBits = TableBits(table.size());
  TColorMap map = MakeLocalTable(table, tableBits);
  Check(EGifPutImageDesc(gif, 0, 0, image.Width(), image.Height(), false, map.get()), gif, sink,
        "image descriptor");
  const std::size_t width = static_cast<std::size_t>(image.Width());
  if (shownIndices.size() != width * static_cast<std::size_t>(image.Height())) {
    throw std::logic_error("the reference GIF needs one shown index per pixel");
  }
  // giflib masks the line it is given in place, so it gets a scratch row.
  std::vector<GifPixelType> line(width);
  for (int y = 0; y < image.Height(); ++y) {
    for (std::size_t x = 0; x < width; ++x) {
      line[x] = static_cast<GifPixelType>(shownIndices[y * width + x]);
    }
    Check(EGifPutLine(gif, line.data(), image.Width()), gif, sink, "image data");
  }
}

}  // namespace

std::vector<uint8_t> EncodeGifWithGiflib(const TBitmap& image,
                                         const std::vector<unsigned>& shownIndices) {
  // What the writer refuses is its own tests' business; the reference only
  // makes sure it is given what giflib can take.
  if (!IsIndexed(image.PixelFormat()) && !image.Empty()) {
    throw std::invalid_argument("the reference encodes indexed images only");
  }
  TGifSink sink;
  int openError = 0;
  TGifHandle gif(EGifOpen(&sink, AppendToSink, &openError));
  if (!gif) Fail(sink, "header", openError);

  std::optional<std::size_t> transparentIndex;
  if (image.Transparent() && !image.Empty()) {
    transparentIndex = LastEntryOfColor(image.ColorTable(), image.TransparentColor());
  }
  // Version 89a is needed only for the extension; everything else is 87a.
  EGifSetGifVersion(gif.get(), transparentIndex.has_value());
  Check(EGifPutScreenDesc(gif.get(), image.Width(), image.Height(), kColorResolution, 0, nullptr),
        gif.get(), sink, "screen descriptor");
  if (!image.Empty()) {
    if (transparentIndex) PutTransparency(gif.get(), sink, static_cast<int>(*transparentIndex));
    PutImage(gif.get(), sink, image, shownIndices);
  }
  // Closing writes the trailer and frees the handle whatever it returns.
  int closeError = 0;
  if (EGifCloseFile(gif.release(), &closeError) == GIF_ERROR) Fail(sink, "trailer", closeError);
  return std::move(sink.bytes);
}

}  // namespace korvane::test
