#include "jpeg_reader.h"

#include <csetjmp>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <jerror.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "errors.h"
#include "image_limits.h"
#include "image_size_check.h"
#include "row_bands.h"

namespace korvane {

namespace {

// A file with more scans than this is hostile: each progressive scan may
// pass over the whole image again, so their number bounds the decoding time.
constexpr int kMaxScans = 1000;
constexpr int kGrayLevels = 236;

struct TJpegErrors {
  jpeg_error_mgr Base;
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
  bool Damaged;  // the message is a warning taken as damage, in our own words
};

// libjpeg's error_exit must not return: the error leaves through longjmp to
// the guarded step below, which reports it to C++ code that throws.
[[noreturn]] void OnError(j_common_ptr info) {
  auto* errors = reinterpret_cast<TJpegErrors*>(info->err);
  if (info->err->msg_code == JERR_NO_BACKING_STORE) {
    // libjpeg's words for reaching max_memory_to_use mean nothing to a user.
    std::snprintf(errors->Message, sizeof errors->Message,
                  "decoding needs more memory than the limit of %llu bytes",
                  static_cast<unsigned long long>(info->mem->max_memory_to_use));
  } else {
    (*info->err->format_message)(info, errors->Message);
  }
  std::longjmp(errors->Jump, 1);
}

// libjpeg goes on past these warnings with zeros where the data should be:
// the rest of the image comes out flat gray, or rows are skipped to find the
// next restart marker. The file is damaged or cut short, and the output
// would not be its picture.
bool IsDamage(j_decompress_ptr info, int code) {
  switch (code) {
    case JWRN_JPEG_EOF:       // the data ends before the image (or its end marker)
    case JWRN_MUST_RESYNC:    // a restart marker missing or out of place
    case JWRN_HUFF_BAD_CODE:  // coded data that no code table can read
    case JWRN_ARITH_BAD_CODE: return true;
    // A scan whose coded data stops short of its codes, read on as zeros.
    // Whole files from some encoders end a scan a few bits short so, and
    // other decoders read those bits as zeros too: in the scan's last row of
    // blocks that is taken as the encoder's habit; above it, rows of the
    // picture are missing.
    case JWRN_HIT_MARKER: return info->input_iMCU_row + 1 < info->total_iMCU_rows;
    default: return false;
  }
}

// Warnings are either damage, which ends the decoding as an error does, or
// quirks that leave the picture as other decoders show it: stray bytes
// between two segments (JWRN_EXTRANEOUS_DATA), a progression the standard
// does not allow but libjpeg decodes (JWRN_BOGUS_PROGRESSION), an unknown
// JFIF or Adobe version, odd scan parameters of a sequential file, a bad
// color profile (never read here). A file cut short is always refused: the
// source runs dry, and libjpeg says so (JWRN_JPEG_EOF), before any other
// warning about the missing data. Trace messages stay quiet; nothing reaches
// the standard error stream.
void OnMessage(j_common_ptr info, int level) {
  const int code = info->err->msg_code;
  if (level >= 0 || !IsDamage(reinterpret_cast<j_decompress_ptr>(info), code)) return;
  auto* errors = reinterpret_cast<TJpegErrors*>(info->err);
  if (code == JWRN_JPEG_EOF) {
    std::snprintf(errors->Message, sizeof errors->Message, "the JPEG data ends early");
  } else {
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    // libjpeg's text begins with its own "Corrupt JPEG data: ".
    std::string_view reason = text;
    if (const auto colon = reason.find(": "); colon != std::string_view::npos) {
      reason.remove_prefix(colon + 2);
    }
    std::snprintf(errors->Message, sizeof errors->Message, "the JPEG data is damaged (%.*s)",
                  static_cast<int>(reason.size()), reason.data());
  }
  errors->Damaged = true;
  // Every libjpeg call runs in a guarded step, and libjpeg leaves any call
  // through longjmp when its error_exit does: a warning may leave the same way.
  std::longjmp(errors->Jump, 1);
}
void OnOutput(j_common_ptr) {}

// libjpeg's progress monitor with what it needs beside. While a file of
// several scans is read whole into the coefficient buffers (in
// jpeg_start_decompress, one call per row of blocks) it is the only place
// where the host can get its events.
struct TJpegProgress {
  jpeg_progress_mgr Base;
  TRowBands* Bands;  // set while the scans are read; null otherwise
  // What the host threw while the scans were read: the host's own failure
  // (out of memory, say), to be rethrown as it is once libjpeg is left.
  std::exception_ptr HostFailure;
};

void OnProgress(j_common_ptr info) {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  auto* errors = reinterpret_cast<TJpegErrors*>(info->err);
  if (decompress->input_scan_number > kMaxScans) {
    std::snprintf(errors->Message, sizeof errors->Message, "more than %d scans", kMaxScans);
    std::longjmp(errors->Jump, 1);
  }
  auto* progress = reinterpret_cast<TJpegProgress*>(info->progress);
  if (progress->Bands == nullptr) return;
  // Nothing may leave this callback as an exception through libjpeg's frames:
  // the exception is kept, and leaves by longjmp once its handler has ended.
  try {
    progress->Bands->RowDone();
  } catch (...) {
    progress->HostFailure = std::current_exception();
  }
  if (progress->HostFailure) std::longjmp(errors->Jump, 1);
}

// Owns libjpeg's decompressor. It is created inside a guarded step, as its
// creation can fail too; destroying a zeroed one does nothing.
class TJpegDecoder {
 public:
  TJpegDecoder() {
    std::memset(&info_, 0, sizeof info_);
    std::memset(&errors_, 0, sizeof errors_);
    info_.err = jpeg_std_error(&errors_.Base);
    errors_.Base.error_exit = OnError;
    errors_.Base.emit_message = OnMessage;
    errors_.Base.output_message = OnOutput;
    progress_.Base.progress_monitor = OnProgress;
  }
  ~TJpegDecoder() { jpeg_destroy_decompress(&info_); }
  TJpegDecoder(const TJpegDecoder&) = delete;
  TJpegDecoder& operator=(const TJpegDecoder&) = delete;

  j_decompress_ptr Info() { return &info_; }
  TJpegErrors& Errors() { return errors_; }
  TJpegProgress& Progress() { return progress_; }

 private:
  jpeg_decompress_struct info_;
  TJpegErrors errors_;
  TJpegProgress progress_{};
};

// Runs one step of libjpeg calls; false when libjpeg reported an error. The
// step and everything it calls own no object with a destructor.
bool Guarded(TJpegDecoder& decoder, void (*step)(j_decompress_ptr, void*), void* arg) {
  if (setjmp(decoder.Errors().Jump)) return false;
  step(decoder.Info(), arg);
  return true;
}

struct TSourceStep {
  const uint8_t* Data;
  std::size_t Size;
  jpeg_progress_mgr* Progress;
};

void HeaderStep(j_decompress_ptr info, void* arg) {
  auto* source = static_cast<TSourceStep*>(arg);
  jpeg_create_decompress(info);
  info->progress = source->Progress;
  jpeg_mem_src(info, source->Data, static_cast<unsigned long>(source->Size));
  jpeg_read_header(info, TRUE);
}

void StartStep(j_decompress_ptr info, void*) { jpeg_start_decompress(info); }

// Converts one row of CMYK samples to blue, green, red.
void CmykToBgr(const uint8_t* in, uint8_t* out, int width, bool inverted) {
  for (int x = 0; x < width; ++x) {
    const uint8_t* p = in + 4 * x;
    // Adobe files store 255 - ink, the very factor the formula multiplies;
    // others store the ink itself.
    const unsigned c = inverted ? p[0] : 255 - p[0];
    const unsigned m = inverted ? p[1] : 255 - p[1];
    const unsigned y = inverted ? p[2] : 255 - p[2];
    const unsigned k = inverted ? p[3] : 255 - p[3];
    out[3 * x] = static_cast<uint8_t>((y * k + 127) / 255);
    out[3 * x + 1] = static_cast<uint8_t>((m * k + 127) / 255);
    out[3 * x + 2] = static_cast<uint8_t>((c * k + 127) / 255);
  }
}

struct TJpegRowsStep {
  uint8_t* Pixels;  // the image's first row
  std::size_t Stride;
  uint8_t* CmykRow;  // a row of CMYK samples, or null when libjpeg writes the rows
  bool Inverted;
  JDIMENSION End;  // the row this step stops before
  bool Stalled;    // out: libjpeg returned no row
};

// Reads the rows up to step->End, so that the host gets its events between
// bands.
void RowsStep(j_decompress_ptr info, void* arg) {
  auto* step = static_cast<TJpegRowsStep*>(arg);
  constexpr int kBatch = 8;
  JSAMPROW rows[kBatch];
  const JDIMENSION end = std::min(step->End, info->output_height);
  while (info->output_scanline < end) {
    const JDIMENSION first = info->output_scanline;
    JDIMENSION count = 1;
    if (step->CmykRow != nullptr) {
      rows[0] = step->CmykRow;
    } else {
      count = std::min<JDIMENSION>(kBatch, end - first);
      for (JDIMENSION i = 0; i < count; ++i) rows[i] = step->Pixels + (first + i) * step->Stride;
    }
    const JDIMENSION got = jpeg_read_scanlines(info, rows, count);
    if (got == 0) {
      step->Stalled = true;
      return;
    }
    if (step->CmykRow != nullptr) {
      CmykToBgr(step->CmykRow, step->Pixels + first * step->Stride,
                static_cast<int>(info->output_width), step->Inverted);
    }
  }
}

void FinishStep(j_decompress_ptr info, void*) { jpeg_finish_decompress(info); }

[[noreturn]] void ThrowJpegError(const std::string& fileName, TJpegDecoder& decoder) {
  const TJpegErrors& errors = decoder.Errors();
  throw TDecodeError(fileName + (errors.Damaged ? ": " : ": JPEG error: ") + errors.Message);
}

// Chooses the output and returns the image's pixel format.
TPixelFormat SetUpOutput(j_decompress_ptr info, const std::string& fileName) {
  info->dct_method = JDCT_FLOAT;
  info->do_fancy_upsampling = TRUE;
  info->do_block_smoothing = TRUE;
  switch (info->num_components) {
    case 1:
      info->out_color_space = JCS_GRAYSCALE;
      info->quantize_colors = TRUE;
      info->desired_number_of_colors = kGrayLevels;
      info->dither_mode = JDITHER_FS;
      info->two_pass_quantize = FALSE;
      return TPixelFormat::pf8bit;
    case 3:
      info->out_color_space = JCS_EXT_BGR;  // the image's own byte order
      return TPixelFormat::pf24bit;
    case 4:
      if (info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK) {
        info->out_color_space = JCS_CMYK;  // libjpeg turns YCCK into CMYK
        return TPixelFormat::pf24bit;
      }
      break;
    default: break;
  }
  throw TDecodeError(fileName + ": unsupported JPEG color space (" +
                     std::to_string(info->num_components) + " components)");
}

// Room for libjpeg's own buffers beside the coefficients: rows of samples,
// Huffman tables, the quantizer's tables. A few megabytes even for the
// widest image; this leaves plenty.
constexpr uint64_t kLibraryWorkingBytes = uint64_t{64} << 20;

// A file whose first scan does not hold every component, or a progressive
// one, is read whole before its first row comes out: libjpeg keeps every
// block's coefficients (64 of 2 bytes each) of every component, rounded up
// to whole sampling units. That is counted here, after the header and
// before libjpeg allocates it, and held to the same budget as an image.
void CheckCoefficientBuffers(j_decompress_ptr info, const std::string& fileName) {
  const bool multiScan = info->progressive_mode || info->comps_in_scan < info->num_components;
  if (!multiScan) return;
  uint64_t bytes = 0;
  for (int i = 0; i < info->num_components; ++i) {
    const jpeg_component_info& component = info->comp_info[i];
    const uint64_t h = static_cast<uint64_t>(std::max(1, component.h_samp_factor));
    const uint64_t v = static_cast<uint64_t>(std::max(1, component.v_samp_factor));
    const uint64_t columns = (component.width_in_blocks + h - 1) / h * h;
    const uint64_t rows = (component.height_in_blocks + v - 1) / v * v;
    bytes += columns * rows * sizeof(JBLOCK);
  }
  if (bytes > kMaxImageBytes) {
    throw TLimitError(fileName + ": this " +
                      std::string(info->progressive_mode ? "progressive" : "multi-scan") +
                      " JPEG of " + std::to_string(info->image_width) + " x " +
                      std::to_string(info->image_height) + " needs " + std::to_string(bytes) +
                      " bytes of coefficient buffers to decode, beyond the limit of " +
                      std::to_string(kMaxImageBytes) + " bytes");
  }
}

std::vector<TRGBQuad> QuantizerColorTable(j_decompress_ptr info) {
  std::vector<TRGBQuad> table;
  for (int i = 0; i < info->actual_number_of_colors; ++i) {
    const uint8_t v = info->colormap[0][i];
    table.push_back(TRGBQuad{v, v, v, 0});
  }
  return table;
}

}  // namespace

TBitmap ReadJpeg(std::span<const uint8_t> data, const std::string& fileName,
                 TReductionHost* events) {
  TJpegDecoder decoder;
  TSourceStep source{data.data(), data.size(), &decoder.Progress().Base};
  if (!Guarded(decoder, HeaderStep, &source)) ThrowJpegError(fileName, decoder);
  j_decompress_ptr info = decoder.Info();
  const TPixelFormat format = SetUpOutput(info, fileName);
  CheckImageSize(info->image_width, info->image_height, format, fileName);
  CheckCoefficientBuffers(info, fileName);
  // Should the count above ever fall short of what libjpeg allocates, the
  // library fails cleanly instead of taking more (it has no backing store).
  info->mem->max_memory_to_use = static_cast<long>(kMaxImageBytes + kLibraryWorkingBytes);

  TBitmap image(static_cast<int>(info->image_width), static_cast<int>(info->image_height), format);
  // A file of several scans is read whole while decoding starts: the host
  // gets its events once per band of block rows meanwhile.
  const int blockRowHeight = std::max(1, info->max_v_samp_factor) * DCTSIZE;
  TRowBands scanBands(events, int64_t{blockRowHeight} * image.Width());
  decoder.Progress().Bands = &scanBands;
  const bool started = Guarded(decoder, StartStep, nullptr);
  decoder.Progress().Bands = nullptr;
  if (const std::exception_ptr failure = decoder.Progress().HostFailure) {
    std::rethrow_exception(failure);
  }
  if (!started) ThrowJpegError(fileName, decoder);
  if (info->output_width != info->image_width || info->output_height != info->image_height) {
    throw std::logic_error("JPEG output size differs from the image size at full scale");
  }
  // The quantizer's colormap lives in libjpeg's image pool, which finishing
  // the decompression frees.
  if (format == TPixelFormat::pf8bit) image.SetColorTable(QuantizerColorTable(info));
  const bool cmyk = info->out_color_space == JCS_CMYK;
  std::vector<uint8_t> cmykRow(cmyk ? 4 * static_cast<std::size_t>(info->output_width) : 0);
  TRowBands bands(events, image.Width());
  TJpegRowsStep rows{image.ScanLine(0),
                     image.Stride(),
                     cmyk ? cmykRow.data() : nullptr,
                     info->saw_Adobe_marker != 0,
                     0,
                     false};
  while (info->output_scanline < info->output_height) {
    rows.End = info->output_scanline + static_cast<JDIMENSION>(bands.Rows());
    if (!Guarded(decoder, RowsStep, &rows)) ThrowJpegError(fileName, decoder);
    if (rows.Stalled) throw TDecodeError(fileName + ": JPEG error: no more rows could be decoded");
    bands.Yield();
  }
  if (!Guarded(decoder, FinishStep, nullptr)) ThrowJpegError(fileName, decoder);
  return image;
}

}  // namespace korvane
