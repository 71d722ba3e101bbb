// The engine's extended-precision number: a 64-bit significand, every
// operation rounded to nearest with ties to even. The box means and
// deviation sums and the average error are defined with exactly these
// roundings, and ties between boxes (which box is split, so which palette
// comes out) and the printed average error depend on them.
//
// On x86-64 this is the hardware's long double, the x87 format, whose
// precision the engine sets (x87_precision.h). Elsewhere long double is
// something else (IEEE quadruple precision on 64-bit ARM Linux, plain double
// on others) and would round differently, so TSoftExtended does the same
// arithmetic in integer operations: it gives the x87's results bit for bit.
#pragma once

#include <cfloat>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <type_traits>

namespace korvane {

// value = (-1)^negative * significand * 2^exponent, the significand's top bit
// set (or the whole significand 0 for a zero). The exponent has a wider range
// than the x87's; the engine's values (at most about 2^48, at least about
// 2^-170) stay far from both ends, so no overflow, underflow or subnormal
// result is modelled. No infinity or NaN exists: a division by zero, the
// square root of a negative number and a conversion from an infinite or NaN
// double throw std::domain_error.
class TSoftExtended {
 public:
  constexpr TSoftExtended() = default;

  template <std::integral T>
  explicit TSoftExtended(T value) {
    if constexpr (std::is_signed_v<T>) {
      negative_ = value < 0;
      // The magnitude of the most negative value is taken in unsigned form.
      const uint64_t magnitude =
          negative_ ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
      Normalize(magnitude);
    } else {
      Normalize(static_cast<uint64_t>(value));
    }
  }
  explicit TSoftExtended(double value);

  // Rounded to nearest, ties to even, from the 64-bit significand at once, as
  // the x87 stores a register to memory: no double rounding; results below
  // double's normal range round to its subnormals, results above it give
  // infinity.
  explicit operator double() const;
  // Exact where long double has at least 64 significand bits and 15 exponent
  // bits (the x87 format, IEEE quadruple precision).
  explicit operator long double() const;
  // Toward zero, like a conversion of a floating-point value to an integer;
  // the value must fit.
  template <std::integral T>
  explicit operator T() const {
    return static_cast<T>(Truncated());
  }

  friend TSoftExtended operator+(const TSoftExtended& a, const TSoftExtended& b);
  friend TSoftExtended operator-(const TSoftExtended& a, const TSoftExtended& b);
  friend TSoftExtended operator*(const TSoftExtended& a, const TSoftExtended& b);
  friend TSoftExtended operator/(const TSoftExtended& a, const TSoftExtended& b);
  friend TSoftExtended Sqrt(const TSoftExtended& a);
  TSoftExtended operator-() const {
    TSoftExtended r = *this;
    r.negative_ = !r.negative_;
    return r;
  }
  TSoftExtended& operator+=(const TSoftExtended& b) { return *this = *this + b; }
  TSoftExtended& operator-=(const TSoftExtended& b) { return *this = *this - b; }
  TSoftExtended& operator*=(const TSoftExtended& b) { return *this = *this * b; }
  TSoftExtended& operator/=(const TSoftExtended& b) { return *this = *this / b; }

  // The parts, for the tests that hold the arithmetic against the hardware.
  // FromParts takes a significand whose top bit is set (or 0).
  static TSoftExtended FromParts(uint64_t significand, int32_t exponent, bool negative) {
    TSoftExtended r;
    r.significand_ = significand;
    r.exponent_ = exponent;
    r.negative_ = negative;
    return r;
  }
  uint64_t Significand() const { return significand_; }
  int32_t Exponent() const { return exponent_; }
  bool Negative() const { return negative_; }

 private:
  // The exact magnitude value x 2^exponent with the given sign, cut to 64
  // significant bits: the one rounding of every operation.
  static TSoftExtended Rounded(unsigned __int128 value, int32_t exponent, bool negative);
  static TSoftExtended Sum(const TSoftExtended& a, const TSoftExtended& b, bool subtract);
  void Normalize(uint64_t magnitude);
  int64_t Truncated() const;

  uint64_t significand_ = 0;
  int32_t exponent_ = 0;
  bool negative_ = false;
};

#if LDBL_MANT_DIG == 64
using TExtended = long double;
inline long double Sqrt(long double value) { return sqrtl(value); }
#else
using TExtended = TSoftExtended;
#endif

// The value as long double for printing with "%Lf": the same value where the
// hardware type is used, and exact from the software type where long double
// is wide enough (see above).
inline long double ToLongDouble(TExtended value) { return static_cast<long double>(value); }

}  // namespace korvane
