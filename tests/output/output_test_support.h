// Fixtures shared by the output tests: scratch directories, a host that
// records the log, and small indexed images with known indices.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bitmap.h"
#include "conversion_host.h"

namespace korvane::test {

// A fresh directory under the system's temporary directory, removed with
// everything in it at the end of the test.
class TTempDir {
 public:
  TTempDir();
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  // The names in the directory, sorted.
  std::vector<std::string> Entries() const;

 private:
  std::filesystem::path path_;
};

// Runs the test in another current directory and goes back afterwards.
class TCurrentDirGuard {
 public:
  explicit TCurrentDirGuard(const std::filesystem::path& dir);
  ~TCurrentDirGuard();
  TCurrentDirGuard(const TCurrentDirGuard&) = delete;
  TCurrentDirGuard& operator=(const TCurrentDirGuard&) = delete;

 private:
  std::filesystem::path previous_;
};

enum class TFormatChoice { Gif, Png, Neither };

class TRecordingHost : public TConversionHost {
 public:
  explicit TRecordingHost(TFormatChoice format) : format_(format) {}

  void Log(const std::string& line) override { lines.push_back(line); }
  bool IsChecked(TSettingItem item) override;
  TBitmap ReadClipboardBitmap() override { return {}; }

  std::vector<std::string> lines;

 private:
  TFormatChoice format_;
};

void WriteFile(const std::string& name, const std::string& content);
std::vector<uint8_t> ReadFile(const std::string& name);
std::string ReadText(const std::string& name);

// An indexed image whose pixel (x, y) holds indices[y * width + x].
TBitmap MakeIndexed(int width, int height, TPixelFormat format,
                    const std::vector<unsigned>& indices, std::vector<TRGBQuad> table);
// Indices that vary along both axes, each below `limit`.
std::vector<unsigned> PatternIndices(int width, int height, unsigned limit);
// Indices from a fixed pseudo-random sequence, each below `limit`; they
// fill an LZW code table quickly and compress poorly, like dithered pixels.
std::vector<unsigned> NoiseIndices(int width, int height, unsigned limit);
// Entries with distinct colors: entry i is red i, green 255 - i, blue 3i.
std::vector<TRGBQuad> DistinctTable(std::size_t count);
TRGBQuad Rgb(uint8_t red, uint8_t green, uint8_t blue);

}  // namespace korvane::test
