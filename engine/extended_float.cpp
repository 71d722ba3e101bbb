#include "extended_float.h"

#include <bit>
#include <cstring>
#include <stdexcept>

namespace korvane {

namespace {

using TWide = unsigned __int128;

int TopBit(TWide value) {
  const auto high = static_cast<uint64_t>(value >> 64);
  return high != 0 ? 127 - std::countl_zero(high)
                   : 63 - std::countl_zero(static_cast<uint64_t>(value));
}

// value >> shift (shift 1 ... 127), rounded to nearest with ties to even.
TWide RoundShift(TWide value, int shift) {
  const TWide kept = value >> shift;
  const TWide rest = value & ((TWide{1} << shift) - 1);
  const TWide half = TWide{1} << (shift - 1);
  const bool up = rest > half || (rest == half && (kept & 1) != 0);
  return kept + (up ? 1 : 0);
}

// The integer square root of value (floor).
TWide IntegerSqrt(TWide value) {
  // A double estimate within a few thousand of the root, one Newton step
  // from it (which never ends below the root), then exact steps down.
  const double estimate = std::sqrt(static_cast<double>(value));
  TWide root = estimate >= 0x1p64 ? ~uint64_t{0} : static_cast<uint64_t>(estimate);
  if (root == 0) root = 1;
  root = (root + value / root) / 2;
  while (root * root > value) --root;
  return root;
}

}  // namespace

TSoftExtended::TSoftExtended(double value) {
  if (!std::isfinite(value)) throw std::domain_error("extended precision: not a finite number");
  const auto bits = std::bit_cast<uint64_t>(value);
  negative_ = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  if (biased == 0) {  // zero or subnormal: fraction x 2^-1074
    Normalize(fraction);
    if (significand_ != 0) exponent_ -= 1074;
  } else {
    Normalize(fraction | (uint64_t{1} << 52));
    exponent_ += biased - 1075;
  }
}

void TSoftExtended::Normalize(uint64_t magnitude) {
  if (magnitude == 0) {
    significand_ = 0;
    exponent_ = 0;
    return;
  }
  const int shift = std::countl_zero(magnitude);
  significand_ = magnitude << shift;
  exponent_ = -shift;
}

TSoftExtended TSoftExtended::Rounded(TWide value, int32_t exponent, bool negative) {
  TSoftExtended r;
  r.negative_ = negative;
  if (value == 0) return r;
  const int top = TopBit(value);
  if (top <= 63) {
    value <<= 63 - top;
    exponent -= 63 - top;
  } else {
    const int shift = top - 63;
    value = RoundShift(value, shift);
    exponent += shift;
    if (TopBit(value) == 64) {  // rounded up to the next power of two
      value >>= 1;
      exponent += 1;
    }
  }
  r.significand_ = static_cast<uint64_t>(value);
  r.exponent_ = exponent;
  return r;
}

// Magnitudes are added or subtracted in 128 bits: the larger one's
// significand with 62 zero bits below it, the smaller one shifted to its
// place. Bits of the smaller one shifted out are kept as a single 1 at the
// bottom: far below the rounding position, it only tells whether the exact
// result lies a little above or below, which is all the rounding needs.
TSoftExtended TSoftExtended::Sum(const TSoftExtended& a, const TSoftExtended& b, bool subtract) {
  const bool bNegative = b.negative_ != subtract;
  if (b.significand_ == 0) {
    if (a.significand_ != 0) return a;
    // Zeros: -0 only when both are -0 (round to nearest).
    TSoftExtended zero;
    zero.negative_ = a.negative_ && bNegative;
    return zero;
  }
  if (a.significand_ == 0) {
    TSoftExtended r = b;
    r.negative_ = bNegative;
    return r;
  }
  const bool aLarger =
      a.exponent_ > b.exponent_ || (a.exponent_ == b.exponent_ && a.significand_ >= b.significand_);
  const TSoftExtended& big = aLarger ? a : b;
  const TSoftExtended& small = aLarger ? b : a;
  const bool bigNegative = aLarger ? a.negative_ : bNegative;
  const bool smallNegative = aLarger ? bNegative : a.negative_;

  constexpr int kGuard = 62;
  const TWide wideBig = TWide{big.significand_} << kGuard;
  const TWide wideSmall = TWide{small.significand_} << kGuard;
  const int64_t distance = static_cast<int64_t>(big.exponent_) - small.exponent_;
  TWide aligned;
  if (distance >= 126) {
    aligned = 1;
  } else {
    const int d = static_cast<int>(distance);
    aligned = wideSmall >> d;
    if (d > 0 && (wideSmall & ((TWide{1} << d) - 1)) != 0) aligned |= 1;
  }
  const int32_t exponent = big.exponent_ - kGuard;
  if (bigNegative == smallNegative) return Rounded(wideBig + aligned, exponent, bigNegative);
  // An exact cancellation gives +0 when rounding to nearest.
  if (wideBig == aligned) return TSoftExtended();
  return Rounded(wideBig - aligned, exponent, bigNegative);
}

TSoftExtended operator+(const TSoftExtended& a, const TSoftExtended& b) {
  return TSoftExtended::Sum(a, b, false);
}

TSoftExtended operator-(const TSoftExtended& a, const TSoftExtended& b) {
  return TSoftExtended::Sum(a, b, true);
}

TSoftExtended operator*(const TSoftExtended& a, const TSoftExtended& b) {
  const bool negative = a.negative_ != b.negative_;
  // The 128-bit product is exact.
  return TSoftExtended::Rounded(TWide{a.significand_} * b.significand_, a.exponent_ + b.exponent_,
                                negative);
}

TSoftExtended operator/(const TSoftExtended& a, const TSoftExtended& b) {
  if (b.significand_ == 0) throw std::domain_error("extended precision: division by zero");
  const bool negative = a.negative_ != b.negative_;
  if (a.significand_ == 0) return TSoftExtended::Rounded(0, 0, negative);
  // The dividend is shifted so that the quotient has exactly 64 bits; the
  // remainder then decides the rounding: above half the divisor rounds up,
  // exactly half is a tie.
  const int shift = a.significand_ < b.significand_ ? 64 : 63;
  const TWide dividend = TWide{a.significand_} << shift;
  TWide quotient = dividend / b.significand_;
  const TWide twiceRest = (dividend % b.significand_) * 2;
  if (twiceRest > b.significand_ || (twiceRest == b.significand_ && (quotient & 1) != 0)) {
    ++quotient;
  }
  return TSoftExtended::Rounded(quotient, a.exponent_ - b.exponent_ - shift, negative);
}

TSoftExtended Sqrt(const TSoftExtended& a) {
  if (a.significand_ == 0) return a;
  if (a.negative_) throw std::domain_error("extended precision: square root of a negative number");
  // significand x 2^shift lies in [2^126, 2^128), with an even exponent left,
  // so that its root has exactly 64 bits. No root of an integer lies halfway
  // between two integers; the remainder says on which side it lies.
  const int shift = (a.exponent_ - 63) % 2 == 0 ? 63 : 64;
  const TWide value = TWide{a.significand_} << shift;
  TWide root = IntegerSqrt(value);
  if (value - root * root > root) ++root;
  return TSoftExtended::Rounded(root, (a.exponent_ - shift) / 2, false);
}

TSoftExtended::operator double() const {
  if (significand_ == 0) return negative_ ? -0.0 : 0.0;
  // The value's top bit is worth 2^(exponent_ + 63); double's normal numbers
  // keep 53 bits down from there, its subnormals only the bits worth 2^-1074
  // and more.
  const int64_t top = static_cast<int64_t>(exponent_) + 63;
  double magnitude;
  if (top >= -1022) {
    const TWide kept = RoundShift(significand_, 11);  // 53 bits, or 2^53 after a carry
    magnitude = top >= 1024 ? HUGE_VAL : std::ldexp(static_cast<double>(kept), exponent_ + 11);
  } else {
    const int64_t shift = -1074 - static_cast<int64_t>(exponent_);
    const TWide kept = shift >= 66 ? 0 : RoundShift(significand_, static_cast<int>(shift));
    magnitude = std::ldexp(static_cast<double>(kept), -1074);
  }
  return negative_ ? -magnitude : magnitude;
}

TSoftExtended::operator long double() const {
  const long double magnitude = std::ldexp(static_cast<long double>(significand_), exponent_);
  return negative_ ? -magnitude : magnitude;
}

int64_t TSoftExtended::Truncated() const {
  if (significand_ == 0 || exponent_ <= -64) return 0;
  const uint64_t magnitude =
      exponent_ >= 0 ? significand_ << exponent_ : significand_ >> -exponent_;
  return negative_ ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
}

}  // namespace korvane
