// PNG writing: the image data is compressed by png_deflate, and libpng frames
// the chunks (signature, IHDR, PLTE, tRNS through png_write_info; IDAT and
// IEND through its raw chunk calls, so libpng's own row compressor never
// runs). No other chunk is written: the info structure holds nothing else.
//
// libpng reports errors by longjmp. The setjmp sits in FrameChunks, which
// owns no object with a destructor; the caller turns its failure into an
// exception.
#include "png_writer.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <new>
#include <string>

#include "color_table_search.h"
#include "errors.h"

namespace korvane {
namespace {

constexpr std::size_t kMaxIdatBytes = 65535;
constexpr std::size_t kChunkOverhead = 12;  // length, type and CRC

// What FrameChunks writes, as plain data.
struct TPngChunks {
  png_uint_32 Width = 0;
  png_uint_32 Height = 0;
  int BitDepth = 0;
  png_color Palette[256] = {};
  int PaletteSize = 0;
  png_byte Alpha[256] = {};
  int AlphaCount = 0;
  const TZlibStream* Data = nullptr;
};

struct TPngSink {
  std::vector<uint8_t> Bytes;
  bool OutOfMemory = false;
  char Error[256] = {};
  char Warning[256] = {};
};

bool Append(TPngSink& sink, const uint8_t* data, std::size_t size) noexcept {
  try {
    sink.Bytes.insert(sink.Bytes.end(), data, data + size);
    return true;
  } catch (...) {
    sink.OutOfMemory = true;
    return false;
  }
}

void CopyMessage(char (&to)[256], const char* message) {
  std::strncpy(to, message ? message : "unknown error", sizeof to - 1);
  to[sizeof to - 1] = '\0';
}

extern "C" {

void WriteToSink(png_structp png, png_bytep data, size_t size) {
  if (!Append(*static_cast<TPngSink*>(png_get_io_ptr(png)), data, size)) {
    png_error(png, "out of memory");
  }
}

void FlushSink(png_structp) {}

[[noreturn]] void RaiseError(png_structp png, png_const_charp message) {
  CopyMessage(static_cast<TPngSink*>(png_get_error_ptr(png))->Error, message);
  png_longjmp(png, 1);
}

// A warning means libpng changed or dropped something of the fixed layout,
// so it fails the encoding once libpng returns.
void KeepWarning(png_structp png, png_const_charp message) {
  auto* sink = static_cast<TPngSink*>(png_get_error_ptr(png));
  if (sink->Warning[0] == '\0') CopyMessage(sink->Warning, message);
}

}  // extern "C"

class TPngWriteStruct {
 public:
  explicit TPngWriteStruct(TPngSink& sink) {
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, RaiseError, KeepWarning);
    if (!png_) throw std::bad_alloc();
    info_ = png_create_info_struct(png_);
    if (!info_) {
      png_destroy_write_struct(&png_, nullptr);
      throw std::bad_alloc();
    }
    png_set_write_fn(png_, &sink, WriteToSink, FlushSink);
  }
  ~TPngWriteStruct() { png_destroy_write_struct(&png_, &info_); }
  TPngWriteStruct(const TPngWriteStruct&) = delete;
  TPngWriteStruct& operator=(const TPngWriteStruct&) = delete;

  png_structp Png() const { return png_; }
  png_infop Info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

const png_byte kIdat[5] = "IDAT";
const png_byte kIend[5] = "IEND";

// Every IDAT chunk but the last is full; a chunk may span the stream's pieces.
void WriteIdatChunks(png_structp png, const TZlibStream& data) {
  std::size_t remaining = data.Size();
  std::size_t piece = 0;
  std::size_t offset = 0;
  while (remaining > 0) {
    std::size_t chunkLeft = std::min(remaining, kMaxIdatBytes);
    remaining -= chunkLeft;
    png_write_chunk_start(png, kIdat, static_cast<png_uint_32>(chunkLeft));
    while (chunkLeft > 0) {
      const std::vector<uint8_t>& bytes = data.Pieces[piece];
      const std::size_t take = std::min(chunkLeft, bytes.size() - offset);
      png_write_chunk_data(png, bytes.data() + offset, take);
      chunkLeft -= take;
      offset += take;
      if (offset == bytes.size()) {
        ++piece;
        offset = 0;
      }
    }
    png_write_chunk_end(png);
  }
}

bool FrameChunks(png_structp png, png_infop info, const TPngChunks& chunks) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, chunks.Width, chunks.Height, chunks.BitDepth, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, chunks.Palette, chunks.PaletteSize);
  if (chunks.AlphaCount > 0) png_set_tRNS(png, info, chunks.Alpha, chunks.AlphaCount, nullptr);
  png_write_info(png, info);
  WriteIdatChunks(png, *chunks.Data);
  png_write_chunk(png, kIend, nullptr, 0);
  return true;
}

void CheckEncodable(const TBitmap& image) {
  if (image.Empty()) {
    throw TEncodeError("PNG cannot hold an image without pixels (" + std::to_string(image.Width()) +
                       " x " + std::to_string(image.Height()) + ")");
  }
  if (!IsIndexed(image.PixelFormat())) {
    throw TEncodeError("PNG writing needs an indexed image, not one of " +
                       std::to_string(BitsPerPixel(image.PixelFormat())) + " bits per pixel");
  }
}

// The table in order, cut at or padded with black to 2^depth entries.
void FillPalette(const TBitmap& image, TPngChunks& chunks) {
  const auto& table = image.ColorTable();
  chunks.PaletteSize = 1 << chunks.BitDepth;
  const std::size_t used = std::min(table.size(), static_cast<std::size_t>(chunks.PaletteSize));
  for (std::size_t i = 0; i < used; ++i) {
    chunks.Palette[i] = png_color{table[i].Red, table[i].Green, table[i].Blue};
  }
}

// Opaque entries up to the first one of the transparent color, which is
// fully transparent and ends the list. A mark whose color the written table
// does not hold makes nothing transparent and gets no chunk.
//
// A table with alpha (HasAlpha) lists every entry's alpha up to the last
// entry below full opacity; the later, opaque entries need none. The engine
// sorts translucent entries first, which keeps that list short.
void FillTransparency(const TBitmap& image, TPngChunks& chunks) {
  if (image.HasAlpha()) {
    const auto& table = image.ColorTable();
    const std::size_t used = std::min(table.size(), static_cast<std::size_t>(chunks.PaletteSize));
    for (std::size_t i = 0; i < used; ++i) {
      chunks.Alpha[i] = table[i].Reserved;
      if (table[i].Reserved != 255) chunks.AlphaCount = static_cast<int>(i) + 1;
    }
    return;
  }
  if (!image.Transparent()) return;
  const auto index = FirstEntryOfColor(
      image.ColorTable(), static_cast<std::size_t>(chunks.PaletteSize), image.TransparentColor());
  if (!index) return;
  chunks.AlphaCount = static_cast<int>(*index) + 1;
  std::fill(chunks.Alpha, chunks.Alpha + *index, png_byte{255});
  chunks.Alpha[*index] = 0;
}

std::size_t FileSize(const TPngChunks& chunks) {
  const std::size_t idat = chunks.Data->Size();
  const std::size_t idatChunks = (idat + kMaxIdatBytes - 1) / kMaxIdatBytes;
  std::size_t size = 8 + (kChunkOverhead + 13) + (kChunkOverhead + 3 * chunks.PaletteSize);
  if (chunks.AlphaCount > 0) size += kChunkOverhead + static_cast<std::size_t>(chunks.AlphaCount);
  return size + idat + idatChunks * kChunkOverhead + kChunkOverhead;
}

}  // namespace

std::vector<uint8_t> EncodePng(const TBitmap& image, const TDeflateOptions& options) {
  CheckEncodable(image);
  return FramePng(image, DeflateFilteredRows(image, options));
}

std::vector<uint8_t> FramePng(const TBitmap& image, const TZlibStream& data) {
  CheckEncodable(image);
  TPngChunks chunks;
  chunks.Width = static_cast<png_uint_32>(image.Width());
  chunks.Height = static_cast<png_uint_32>(image.Height());
  chunks.BitDepth = BitsPerPixel(image.PixelFormat());
  FillPalette(image, chunks);
  FillTransparency(image, chunks);
  chunks.Data = &data;

  TPngSink sink;
  sink.Bytes.reserve(FileSize(chunks));
  TPngWriteStruct writer(sink);
  if (!FrameChunks(writer.Png(), writer.Info(), chunks)) {
    if (sink.OutOfMemory) throw std::bad_alloc();
    throw TEncodeError(std::string("libpng failed to write the file: ") + sink.Error);
  }
  if (sink.Warning[0] != '\0') {
    throw TEncodeError(std::string("libpng changed the file's layout: ") + sink.Warning);
  }
  return std::move(sink.Bytes);
}

}  // namespace korvane
