/*
 * Wraps zlib so that a failed call becomes a std::runtime_error. Inflate takes the whole input at
 * once and grows its output step by step, while the other functions work in one call on a buffer
 * sized beforehand.
 */
#include "zlib_streams.h"

#include <zlib.h>

#include <stdexcept>
#include <string>

namespace korvane::test {

uint32_t ChunkCrc(std::string_view type, const std::vector<uint8_t>& data) {
  // The CRC of the type is the starting value for the data, which gives the same result as one run
  // over both.
  uLong crc =
      crc32(0L, reinterpret_cast<const Bytef*>(type.data()), static_cast<uInt>(type.size()));
  // crc32 takes a null buffer as a request for the initial value, so an
  // empty chunk adds nothing.
  if (!data.empty()) crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
  return static_cast<uint32_t>(crc);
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
    // Each round offers 65536 more bytes and then cuts off what was not filled: with 64536 left in
    // avail_out, out grows by 1000. The output pointer is set after the resize because that may
    // move the buffer.
    out.resize(used + 65536);
    z.next_out = out.data() + used;
    z.avail_out = 65536;
    code = inflate(&z, Z_NO_FLUSH);
    out.resize(used + (65536 - z.avail_out));
    if (code == Z_BUF_ERROR && z.avail_in == 0) break;
  }
  // The rest of the input is noted and zlib's state freed before either throw, so a broken stream
  // leaks nothing.
  const bool trailing = z.avail_in != 0;
  inflateEnd(&z);
  if (code != Z_STREAM_END) throw std::runtime_error("zlib stream broken: " + std::to_string(code));
  if (trailing) throw std::runtime_error("bytes after the zlib stream");
  return out;
}

std::vector<uint8_t> InflatePrefix(const std::vector<uint8_t>& stream, std::size_t size) {
  std::vector<uint8_t> out(size);
  uLongf got = static_cast<uLongf>(size);
  // uncompress reports a stream that holds more than the buffer as a full
  // buffer.
  const int result = uncompress(out.data(), &got, stream.data(), static_cast<uLong>(stream.size()));
  // The call sets got to the bytes produced, so a stream holding 80 bytes when 100 are asked for
  // is refused even with Z_OK.
  if ((result != Z_OK && result != Z_BUF_ERROR) || got != size) {
    throw std::runtime_error("inflate failed");
  }
  return out;
}

std::vector<uint8_t> Compress(const std::vector<uint8_t>& data) {
  // The bound is the largest result possible for this input. The call takes size as the room
  // available and returns the length used, to which out is then cut.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::vector<uint8_t> out(size);
  if (compress(out.data(), &size, data.data(), static_cast<uLong>(data.size())) != Z_OK) {
    throw std::runtime_error("compress failed");
  }
  out.resize(size);
  return out;
}

std::vector<uint8_t> CompressLevel9(const std::vector<uint8_t>& data) {
  // The bound holds for compress2 at each level too.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::vector<uint8_t> out(size);
  if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 9) != Z_OK) {
    throw std::runtime_error("compress2 failed");
  }
  out.resize(size);
  return out;
}

}  // namespace korvane::test
