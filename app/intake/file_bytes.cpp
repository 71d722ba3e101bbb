/*
 * Reads a file through ReadWholeFile, passing it the size limit and a callback that runs the
 * host's pending events, and turns an empty result into a TFileError.
 */
#include "file_bytes.h"

#include <functional>

#include "errors.h"
#include "file_reading.h"

namespace korvane {

std::vector<uint8_t> ReadFileBytes(const std::string& fileName, TReductionHost* host) {
  std::function<void()> betweenReads;
  if (host != nullptr) betweenReads = [host] { host->ProcessMessages(); };
  std::optional<std::vector<uint8_t>> bytes =
      ReadWholeFile(fileName, kMaxInputFileBytes, betweenReads);
  if (!bytes) {
    throw TFileError(fileName + ": file is larger than the limit of " +
                     std::to_string(kMaxInputFileBytes >> 30) + " GiB for an input image");
  }
  // Moved out of the optional, as returning *bytes plainly would copy the whole file.
  return std::move(*bytes);
}

}  // namespace korvane
