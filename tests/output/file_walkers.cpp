/*
 * Takes GIF and PNG files apart into plain structures that tests can compare field by field, and
 * wraps zlib for whole buffers. Both walkers pull bytes in file order through one bounds-checked
 * cursor, so a truncated file ends in an exception. For PNG pixel data, the joined IDAT bytes are
 * what the inflating function takes.
 */
#include "file_walkers.h"

#include <zlib.h>

#include <stdexcept>

namespace korvane::test {
namespace {

// A forward-only cursor that borrows the vector, which must outlive it. pos_ never passes the end,
// because each read checks the remaining length first.
class TReader {
 public:
  explicit TReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

  uint8_t Byte() {
    Need(1);
    return bytes_[pos_++];
  }
  unsigned Le16() {
    // The low byte is read in a statement of its own because the operands of | have no fixed
    // evaluation order. Bytes 0x2C 0x01 give 300.
    const unsigned low = Byte();
    return low | (Byte() << 8);
  }
  uint32_t Be32() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | Byte();
    return value;
  }
  std::vector<uint8_t> Take(std::size_t count) {
    Need(count);
    std::vector<uint8_t> out(bytes_.begin() + pos_, bytes_.begin() + pos_ + count);
    pos_ += count;
    return out;
  }
  bool AtEnd() const { return pos_ == bytes_.size(); }
  std::size_t Pos() const { return pos_; }

 private:
  void Need(std::size_t count) const {
    // Comparing with what is left, rather than adding count to pos_, cannot wrap around for a huge
    // count.
    if (bytes_.size() - pos_ < count) throw std::runtime_error("file ends early");
  }
  const std::vector<uint8_t>& bytes_;
  std::size_t pos_ = 0;
};

// Returns the bytes of all sub-blocks up to the terminator.
std::size_t SkipSubBlocks(TReader& in) {
  std::size_t total = 0;
  // A size byte of zero is the terminator and ends the loop; it is consumed but not counted.
  while (const uint8_t size = in.Byte()) {
    in.Take(size);
    total += size;
  }
  return total;
}

// Expects the 0x2C introducer to have been consumed already.
TGifImage ReadGifImage(TReader& in) {
  TGifImage image;
  image.left = in.Le16();
  image.top = in.Le16();
  image.width = in.Le16();
  image.height = in.Le16();
  image.packed = in.Byte();
  if (image.packed & 0x80) {
    // The low three bits n stand for 2 << n colors: 0 gives 2, 7 gives 256.
    const std::size_t entries = std::size_t{2} << (image.packed & 7);
    for (std::size_t i = 0; i < entries; ++i) {
      const auto rgb = in.Take(3);
      image.table.push_back({rgb[0], rgb[1], rgb[2]});
    }
  }
  image.minCodeSize = in.Byte();
  image.dataBytes = SkipSubBlocks(in);
  return image;
}

void ReadGifExtension(TReader& in, TGifFile& file) {
  const uint8_t label = in.Byte();
  file.blockOrder.push_back(label);
  // Other extensions are recorded by label only; their contents are skipped as sub-blocks.
  if (label != 0xF9) {
    SkipSubBlocks(in);
    return;
  }
  if (in.Byte() != 4) throw std::runtime_error("graphic control block is not 4 bytes");
  TGifControl control;
  control.packed = in.Byte();
  control.delay = in.Le16();
  control.transparentIndex = in.Byte();
  if (in.Byte() != 0) throw std::runtime_error("graphic control block not terminated");
  // A later control block replaces an earlier one, so the last one in the file is kept.
  file.control = control;
}

}  // namespace

TGifFile WalkGif(const std::vector<uint8_t>& bytes) {
  TReader in(bytes);
  TGifFile file;
  const auto signature = in.Take(6);
  if (std::string(signature.begin(), signature.begin() + 3) != "GIF") {
    throw std::runtime_error("no GIF signature");
  }
  file.version.assign(signature.begin() + 3, signature.end());
  file.width = in.Le16();
  file.height = in.Le16();
  file.packed = in.Byte();
  file.background = in.Byte();
  file.aspect = in.Byte();
  if (file.packed & 0x80) in.Take(3 * (std::size_t{2} << (file.packed & 7)));
  // Only the trailer 0x3B leaves this loop normally; a file without one runs into the reader's
  // exception.
  for (;;) {
    const uint8_t introducer = in.Byte();
    if (introducer == 0x3B) break;
    if (introducer == 0x21) {
      ReadGifExtension(in, file);
    } else if (introducer == 0x2C) {
      file.blockOrder.push_back(0x2C);
      file.image = ReadGifImage(in);
    } else {
      throw std::runtime_error("unknown GIF block " + std::to_string(introducer));
    }
  }
  // False when bytes follow the trailer; they are reported this way and do not throw.
  file.trailerAtEnd = in.AtEnd();
  return file;
}

std::vector<std::string> TPngFile::Types() const {
  std::vector<std::string> types;
  for (const auto& chunk : chunks) types.push_back(chunk.type);
  return types;
}

// Returns the first chunk of that type, or null. The pointer refers into chunks and is valid only
// while that vector is left unchanged.
const TPngChunk* TPngFile::Find(const std::string& type) const {
  for (const auto& chunk : chunks) {
    if (chunk.type == type) return &chunk;
  }
  return nullptr;
}

// One zlib stream may be split across IDAT chunks at any byte, so the pieces mean something only
// when joined in file order.
std::vector<uint8_t> TPngFile::IdatStream() const {
  std::vector<uint8_t> stream;
  for (const auto& chunk : chunks) {
    if (chunk.type == "IDAT") stream.insert(stream.end(), chunk.data.begin(), chunk.data.end());
  }
  return stream;
}

TPngFile WalkPng(const std::vector<uint8_t>& bytes) {
  static const std::vector<uint8_t> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  TReader in(bytes);
  if (in.Take(8) != kSignature) throw std::runtime_error("no PNG signature");
  TPngFile file;
  while (!in.AtEnd()) {
    const uint32_t length = in.Be32();
    const auto typeBytes = in.Take(4);
    TPngChunk chunk;
    chunk.type.assign(typeBytes.begin(), typeBytes.end());
    chunk.data = in.Take(length);
    // The CRC covers type and data but not the length field.
    uLong crc = crc32(0L, typeBytes.data(), 4);
    // zlib takes a null buffer as a request for the initial value.
    if (!chunk.data.empty()) {
      crc = crc32(crc, chunk.data.data(), static_cast<uInt>(chunk.data.size()));
    }
    // A mismatch is recorded for the test to check and does not stop the walk.
    chunk.crcMatches = in.Be32() == crc;
    file.chunks.push_back(std::move(chunk));
  }
  if (file.chunks.empty() || file.chunks[0].type != "IHDR" || file.chunks[0].data.size() != 13) {
    throw std::runtime_error("PNG does not start with a 13-byte IHDR");
  }
  // The 13 bytes checked above are exactly the two 4-byte sizes and five single bytes read here.
  TReader ihdr(file.chunks[0].data);
  file.width = ihdr.Be32();
  file.height = ihdr.Be32();
  file.bitDepth = ihdr.Byte();
  file.colorType = ihdr.Byte();
  file.compression = ihdr.Byte();
  file.filter = ihdr.Byte();
  file.interlace = ihdr.Byte();
  return file;
}

std::vector<uint8_t> Inflate(const std::vector<uint8_t>& stream) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw std::runtime_error("inflateInit failed");
  std::vector<uint8_t> out;
  z.next_in = const_cast<Bytef*>(stream.data());
  z.avail_in = static_cast<uInt>(stream.size());
  int code = Z_OK;
  while (code == Z_OK) {
    const std::size_t used = out.size();
    out.resize(used + 65536);
    // Set afresh on each pass, since growing the vector may have moved its buffer.
    z.next_out = out.data() + used;
    z.avail_out = 65536;
    code = inflate(&z, Z_NO_FLUSH);
    out.resize(used + (65536 - z.avail_out));
    // With the input used up and no end marker seen, zlib can make no progress; the code is then
    // reported as a broken stream below.
    if (code == Z_BUF_ERROR && z.avail_in == 0) break;
  }
  const bool trailing = z.avail_in != 0;
  inflateEnd(&z);
  if (code != Z_STREAM_END) throw std::runtime_error("zlib stream broken: " + std::to_string(code));
  if (trailing) throw std::runtime_error("bytes after the zlib stream");
  return out;
}

std::vector<uint8_t> CompressLevel9(const std::vector<uint8_t>& data) {
  // compressBound is the worst case, so one call is enough. size goes in as the capacity and comes
  // back as the length written.
  std::vector<uint8_t> out(compressBound(data.size()));
  uLongf size = out.size();
  if (compress2(out.data(), &size, data.data(), data.size(), 9) != Z_OK) {
    throw std::runtime_error("compress2 failed");
  }
  out.resize(size);
  return out;
}

}  // namespace korvane::test
