#include "png_reader.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "byte_order.h"
#include "errors.h"
#include "image_limits.h"
#include "image_size_check.h"
#include "png_layout.h"
#include "row_bands.h"

namespace korvane {

namespace {

// Everything libpng's callbacks touch. Plain data only: libpng leaves a
// failed call by longjmp, which must not skip any destructor.
struct TPngInput {
  const uint8_t* Data;
  std::size_t Size;
  std::size_t Position;
  char Message[256];
};

void ReadBytes(png_structp png, png_bytep out, size_t length) {
  auto* input = static_cast<TPngInput*>(png_get_io_ptr(png));
  if (length > input->Size - input->Position) png_error(png, "the file ends early");
  std::memcpy(out, input->Data + input->Position, length);
  input->Position += length;
}

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  auto* input = static_cast<TPngInput*>(png_get_error_ptr(png));
  std::snprintf(input->Message, sizeof input->Message, "%s", message);
  png_longjmp(png, 1);
}

// Warnings concern chunks we do not use or damage libpng works around.
void OnWarning(png_structp, png_const_charp) {}

// Runs one step of libpng calls; false when libpng reported an error. The
// step and everything it calls own no object with a destructor.
bool Guarded(png_structp png, png_infop info, void (*step)(png_structp, png_infop, void*),
             void* arg) {
  if (setjmp(png_jmpbuf(png))) return false;
  step(png, info, arg);
  return true;
}

// Owns libpng's read structures.
class TPngReadStruct {
 public:
  explicit TPngReadStruct(TPngInput& input) {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &input, OnError, OnWarning);
    if (png_ == nullptr) throw std::bad_alloc();
    info_ = png_create_info_struct(png_);
    if (info_ == nullptr) {
      png_destroy_read_struct(&png_, nullptr, nullptr);
      throw std::bad_alloc();
    }
  }
  ~TPngReadStruct() { png_destroy_read_struct(&png_, &info_, nullptr); }
  TPngReadStruct(const TPngReadStruct&) = delete;
  TPngReadStruct& operator=(const TPngReadStruct&) = delete;
  png_structp Png() const { return png_; }
  png_infop Info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

// The header's facts, as libpng reports them after the chunks before IDAT.
struct THeaderFacts {
  png_uint_32 Width, Height;
  int BitDepth, ColorType, Interlace;
  png_colorp Palette;
  int PaletteSize;
  png_bytep TrnsAlpha;
  int TrnsCount;
  png_color_16p TrnsColor;
  bool HasTrns, HasGamma;
  png_fixed_point Gamma;
};

// Chunks that never change the result are skipped unread (text, profiles,
// histograms...), which saves their memory and any decompression; gAMA
// and the critical chunks stay.
void ReadHeaderStep(png_structp png, png_infop info, void* arg) {
  auto* facts = static_cast<THeaderFacts*>(arg);
  png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
  png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
  png_set_chunk_cache_max(png, 1000);
  png_set_chunk_malloc_max(png, 8u << 20);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  static const png_byte kGamma[] = "gAMA";
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, kGamma, 1);
  png_read_info(png, info);
  png_get_IHDR(png, info, &facts->Width, &facts->Height, &facts->BitDepth, &facts->ColorType,
               &facts->Interlace, nullptr, nullptr);
  facts->PaletteSize = 0;
  facts->Palette = nullptr;
  png_get_PLTE(png, info, &facts->Palette, &facts->PaletteSize);
  facts->TrnsCount = 0;
  facts->TrnsAlpha = nullptr;
  facts->TrnsColor = nullptr;
  facts->HasTrns =
      png_get_tRNS(png, info, &facts->TrnsAlpha, &facts->TrnsCount, &facts->TrnsColor) != 0;
  facts->HasGamma = png_get_gAMA_fixed(png, info, &facts->Gamma) != 0;
}

TPngSource SourceOf(const THeaderFacts& facts) {
  TPngSource source;
  source.Width = static_cast<int>(facts.Width);
  source.ColorType = static_cast<TPngColorType>(facts.ColorType);
  source.BitDepth = facts.BitDepth;
  for (int i = 0; i < facts.PaletteSize; ++i) {
    const png_color& c = facts.Palette[i];
    source.Palette.push_back(TRGBQuad{c.blue, c.green, c.red, 0});
  }
  source.HasTrns = facts.HasTrns;
  if (facts.HasTrns && facts.TrnsAlpha != nullptr && facts.TrnsCount > 0) {
    source.PaletteAlpha.assign(facts.TrnsAlpha, facts.TrnsAlpha + facts.TrnsCount);
  }
  if (facts.HasTrns && facts.TrnsColor != nullptr) {
    source.TrnsGray = facts.TrnsColor->gray;
    source.TrnsRed = facts.TrnsColor->red;
    source.TrnsGreen = facts.TrnsColor->green;
    source.TrnsBlue = facts.TrnsColor->blue;
  }
  source.HasGamma = facts.HasGamma && facts.Gamma > 0;
  if (source.HasGamma) source.Gamma = static_cast<uint32_t>(facts.Gamma);
  return source;
}

struct TTransformStep {
  const TPngReadPlan* Layout;
  bool Interlaced;
  size_t RowBytes;  // out: bytes libpng writes a row
  int Passes;       // out: passes over the rows, 7 for an interlaced image
};

void TransformStep(png_structp png, png_infop info, void* arg) {
  auto* step = static_cast<TTransformStep*>(arg);
  const TPngReadPlan& layout = *step->Layout;
  if (layout.StripSixteen) png_set_strip_16(png);  // the high byte, unrounded
  if (layout.GrayToRgb) png_set_gray_to_rgb(png);
  if (layout.Bgr) png_set_bgr(png);
  if (layout.Packing) png_set_packing(png);
  if (layout.TrnsToAlpha) png_set_tRNS_to_alpha(png);
  step->Passes = step->Interlaced ? png_set_interlace_handling(png) : 1;
  png_read_update_info(png, info);
  step->RowBytes = png_get_rowbytes(png, info);
}

struct TPngRowsStep {
  const TPngReadPlan* Layout;
  png_bytep* Rows;  // every row of the image, top first
  int Width;
  int First, End;  // the band of rows this step reads
  bool Finish;     // whether the rows are complete after this pass
};

// Rows are decoded straight into the image, one band per step so that the
// host gets its events in between. An interlaced image needs every pass
// before any row is complete; the others are finished one by one while they
// are still in cache.
void RowsStep(png_structp png, png_infop, void* arg) {
  auto* step = static_cast<TPngRowsStep*>(arg);
  for (int y = step->First; y < step->End; ++y) {
    png_read_row(png, step->Rows[y], nullptr);
    if (step->Finish) FinishPngRow(*step->Layout, step->Rows[y], step->Width);
  }
}

// Reading to IEND checks the rest of the file.
void EndStep(png_structp png, png_infop, void*) { png_read_end(png, nullptr); }

[[noreturn]] void ThrowPngError(const std::string& fileName, const TPngInput& input) {
  throw TDecodeError(fileName + ": PNG error: " + input.Message);
}

// Deflate codes at best 258 repeated bytes in 2 bits.
constexpr uint64_t kMaxDeflateRatio = 1032;

int ChannelsOf(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
  }
}

// The format the header alone promises, for the limits: palette images and
// gray ones of 1, 2 or 4 bits keep a palette, others are full color. A
// palette image whose tRNS chunk turns out to need 32 bits is checked again
// once its chunks have been read.
TPixelFormat LikelyFormat(int bitDepth, int colorType) {
  const bool indexed =
      colorType == PNG_COLOR_TYPE_PALETTE || (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8);
  if (!indexed) return TPixelFormat::pf24bit;
  if (bitDepth == 1) return TPixelFormat::pf1bit;
  return bitDepth == 8 ? TPixelFormat::pf8bit : TPixelFormat::pf4bit;
}

// The IHDR chunk sits at a fixed place; its size is refused here, with the
// limit named, before libpng reads anything. A file too short to hold the
// image's rows at deflate's best ratio is refused too, before an image of
// that size is allocated for a handful of bytes.
void CheckDeclaredSize(std::span<const uint8_t> data, const std::string& fileName) {
  if (data.size() < 29 || std::memcmp(data.data() + 12, "IHDR", 4) != 0) return;
  const uint64_t width = LoadBe32(data.data() + 16);
  const uint64_t height = LoadBe32(data.data() + 20);
  CheckImageSize(width, height, LikelyFormat(data[24], data[25]), fileName);
  const uint64_t rowBits = width * data[24] * ChannelsOf(data[25]);
  const uint64_t stored = height * (1 + (rowBits + 7) / 8);  // each row has a filter byte
  if (data.size() * kMaxDeflateRatio < stored) {
    throw TDecodeError(fileName + ": PNG data is too short for a " + std::to_string(width) + " x " +
                       std::to_string(height) + " image");
  }
}

}  // namespace

TBitmap ReadPng(std::span<const uint8_t> data, const std::string& fileName, TReductionHost* events,
                bool keepAlpha) {
  if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0) {
    throw TDecodeError(fileName + ": not a PNG file (bad signature)");
  }
  CheckDeclaredSize(data, fileName);

  TPngInput input{data.data(), data.size(), 0, {}};
  TPngReadStruct reader(input);
  png_set_read_fn(reader.Png(), &input, ReadBytes);

  THeaderFacts facts{};
  if (!Guarded(reader.Png(), reader.Info(), ReadHeaderStep, &facts)) {
    ThrowPngError(fileName, input);
  }
  const TPngReadPlan layout = PlanPngRead(SourceOf(facts), keepAlpha);
  CheckImageSize(facts.Width, facts.Height, layout.Format, fileName);

  const bool interlaced = facts.Interlace != PNG_INTERLACE_NONE;
  TTransformStep transform{&layout, interlaced, 0, 1};
  if (!Guarded(reader.Png(), reader.Info(), TransformStep, &transform)) {
    ThrowPngError(fileName, input);
  }
  TBitmap image(static_cast<int>(facts.Width), static_cast<int>(facts.Height), layout.Format);
  if (transform.RowBytes > image.Stride()) {
    throw std::logic_error("PNG rows do not fit the image they are decoded into");
  }
  std::vector<png_bytep> rows(facts.Height);
  for (int y = 0; y < image.Height(); ++y) rows[y] = image.ScanLine(y);
  TRowBands bands(events, image.Width());
  for (int pass = 0; pass < transform.Passes; ++pass) {
    for (int first = 0; first < image.Height(); first += bands.Rows()) {
      TPngRowsStep rowsStep{&layout,
                            rows.data(),
                            image.Width(),
                            first,
                            std::min(image.Height(), first + bands.Rows()),
                            !interlaced};
      if (!Guarded(reader.Png(), reader.Info(), RowsStep, &rowsStep)) {
        ThrowPngError(fileName, input);
      }
      bands.Yield();
    }
  }
  if (interlaced) {
    for (int y = 0; y < image.Height(); ++y) {
      FinishPngRow(layout, rows[y], image.Width());
      bands.RowDone();
    }
  }
  if (!Guarded(reader.Png(), reader.Info(), EndStep, nullptr)) ThrowPngError(fileName, input);

  if (IsIndexed(layout.Format)) image.SetColorTable(layout.ColorTable);
  if (layout.Transparent) image.SetTransparentColor(layout.TransparentColor);
  image.SetHasAlpha(layout.Alpha);
  return image;
}

TBitmap ReadPng(std::span<const uint8_t> data, const std::string& fileName,
                TReductionHost* events) {
  return ReadPng(data, fileName, events, false);
}

}  // namespace korvane
