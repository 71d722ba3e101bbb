// Four 32-bit integer lanes, each clamped to 0..255, packed into the four
// bytes of one 32-bit value (lane 0 in the lowest byte): the working pixel of
// the error diffusion. x86-64 does it with two saturating SSE2 packs; other
// processors clamp each lane and pack it by hand, with the same result for
// every lane value. Both forms are compiled where SSE2 exists, so that the
// tests can hold them against each other.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvane {

typedef int32_t TLanes __attribute__((vector_size(16)));

inline uint32_t ClampPackScalar(TLanes v) {
  uint32_t packed = 0;
  for (int lane = 0; lane < 4; ++lane) {
    const int32_t value = v[lane] < 0 ? 0 : v[lane] > 255 ? 255 : v[lane];
    packed |= static_cast<uint32_t>(value) << (8 * lane);
  }
  return packed;
}

#if defined(__SSE2__)
inline constexpr bool kClampPackSse2 = true;

// Signed saturation to 16 bits, then unsigned saturation to 8: together a
// clamp to 0..255 of every 32-bit lane value.
inline uint32_t ClampPackSse2(TLanes v) {
  const __m128i lanes = reinterpret_cast<__m128i>(v);
  const __m128i words = _mm_packs_epi32(lanes, lanes);
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}

inline uint32_t ClampPack(TLanes v) { return ClampPackSse2(v); }
#else
inline constexpr bool kClampPackSse2 = false;

inline uint32_t ClampPack(TLanes v) { return ClampPackScalar(v); }
#endif

}  // namespace korvane
