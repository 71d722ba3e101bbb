// The engine's software extended-precision number against exact results
// worked out by hand (in rational arithmetic), and on x86-64 against the
// x87 unit itself: ties, double-rounding traps, the conversion to double at
// its halfway points, and very large and very small magnitudes; then many
// random operations against the hardware.
#include "extended_float.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <random>

#include "x87_precision.h"

namespace korvane {
namespace {

struct TParts {
  uint64_t Significand;
  int32_t Exponent;
  bool Negative;
};

TSoftExtended Soft(const TParts& p) {
  return TSoftExtended::FromParts(p.Significand, p.Exponent, p.Negative);
}

TParts PartsOf(const TSoftExtended& x) { return {x.Significand(), x.Exponent(), x.Negative()}; }

bool SameParts(const TParts& a, const TParts& b) {
  return a.Significand == b.Significand && a.Negative == b.Negative &&
         (a.Significand == 0 || a.Exponent == b.Exponent);
}

std::ostream& operator<<(std::ostream& out, const TParts& p) {
  return out << (p.Negative ? "-" : "") << "0x" << std::hex << p.Significand << std::dec << " x 2^"
             << p.Exponent;
}

enum class TOp { Add, Sub, Mul, Div, Sqrt };

TSoftExtended Apply(TOp op, const TSoftExtended& a, const TSoftExtended& b) {
  switch (op) {
    case TOp::Add: return a + b;
    case TOp::Sub: return a - b;
    case TOp::Mul: return a * b;
    case TOp::Div: return a / b;
    case TOp::Sqrt: return Sqrt(a);
  }
  return {};
}

struct TOpCase {
  TOp Op;
  TParts A, B;  // B unused by Sqrt
  TParts Expected;
};

// value = significand x 2^exponent; each expected result is the exact one
// rounded to 64 bits, ties to even.
const TOpCase kOpCases[] = {
    {TOp::Add,
     {0x8000000000000000ULL, 0, false},
     {0x8000000000000000ULL, -64, false},
     {0x8000000000000000ULL, 0, false}},  // 2^63 + 1/2: a tie, the even neighbour stays
    {TOp::Add,
     {0x8000000000000001ULL, 0, false},
     {0x8000000000000000ULL, -64, false},
     {0x8000000000000002ULL, 0, false}},  // (2^63 + 1) + 1/2: a tie, up to the even neighbour
    {TOp::Add,
     {0x8000000000000001ULL, 0, false},
     {0x8000000000000000ULL, -64, true},
     {0x8000000000000000ULL, 0,
      false}},  // (2^63 + 1) - 1/2 by adding a negative: a tie, down to the even 2^63
    {TOp::Add,
     {0x8000000000000000ULL, 0, false},
     {0x8000000000000008ULL, -64, false},
     {0x8000000000000001ULL, 0, false}},  // 2^63 + 1/2 + 2^-60: just past the tie
    {TOp::Add,
     {0x8000000000000000ULL, 0, false},
     {0x8000000000000000ULL, -200, false},
     {0x8000000000000000ULL, 0, false}},  // 2^63 + 2^-137: far below the last place
    {TOp::Add,
     {0x8000000000000000ULL, 0, false},
     {0x8000000000000001ULL, -64, false},
     {0x8000000000000001ULL, 0,
      false}},  // 2^63 + 1/2 + 2^-64: the smaller one's last bit, shifted out, breaks the tie
    {TOp::Sub,
     {0x8000000000000002ULL, 0, false},
     {0x8000000000000001ULL, -64, false},
     {0x8000000000000001ULL, 0,
      false}},  // (2^63 + 2) - (1/2 + 2^-64): the same below the tie, down
    {TOp::Add,
     {0xFFFFFFFFFFFFFFFFULL, 0, false},
     {0x8000000000000000ULL, -64, false},
     {0x8000000000000000ULL, 1,
      false}},  // (2^64 - 1) + 1/2: a tie that carries into the next power of two
    {TOp::Sub,
     {0x8000000000000000ULL, 1, false},
     {0x8000000000000000ULL, -64, false},
     {0x8000000000000000ULL, 1, false}},  // 2^64 - 1/2: a tie, up to 2^64
    {TOp::Sub,
     {0x8000000000000000ULL, 1, false},
     {0xC000000000000000ULL, -63, false},
     {0xFFFFFFFFFFFFFFFEULL, 0, false}},  // 2^64 - 3/2: a tie, down to the even 2^64 - 2
    {TOp::Sub,
     {0x8000000000000000ULL, -63, false},
     {0x8000000000000000ULL, -163, false},
     {0x8000000000000000ULL, -63, false}},  // 1 - 2^-100: rounds back to 1
    {TOp::Sub,
     {0x8000000000000000ULL, -63, false},
     {0x8000000000000000ULL, -128, false},
     {0x8000000000000000ULL, -63, false}},  // 1 - 2^-65: a tie below a power of two, up to 1
    {TOp::Sub,
     {0x8000000000000000ULL, -63, false},
     {0x8000000000000100ULL, -128, false},
     {0xFFFFFFFFFFFFFFFFULL, -64, false}},  // 1 - 2^-65 - 2^-120: just past the tie, down
    {TOp::Sub,
     {0x8000000000000005ULL, 0, false},
     {0x8000000000000005ULL, 0, false},
     {0x0000000000000000ULL, 0, false}},  // an exact cancellation gives +0
    {TOp::Sub,
     {0x8000000000000001ULL, 0, false},
     {0x8000000000000000ULL, 0, false},
     {0x8000000000000000ULL, -63, false}},  // cancellation of all but the last bit
    {TOp::Sub,
     {0xC000000000000000ULL, 0, false},
     {0xFFFFFFFFFFFFFFFFULL, -1, false},
     {0x8000000000000001ULL, -1, false}},  // a difference needing a shift of the result
    {TOp::Mul,
     {0x8000000080000000ULL, -31, false},
     {0x8000000080000000ULL, -31, false},
     {0x8000000100000000ULL, 1, false}},  // (2^32 + 1)^2: a tie, the even neighbour
    {TOp::Mul,
     {0x8000000080000000ULL, -31, false},
     {0x8000000180000000ULL, -31, false},
     {0x8000000200000002ULL, 1, false}},  // (2^32 + 1)(2^32 + 3): a tie, up
    {TOp::Mul,
     {0x8000000080000000ULL, -31, false},
     {0xFFFFFFFF00000000ULL, -32, false},
     {0xFFFFFFFFFFFFFFFFULL, 0, false}},  // (2^32 + 1)(2^32 - 1): exactly 64 bits
    {TOp::Mul,
     {0xFFFFFFFFFFFFFFFFULL, 0, false},
     {0xFFFFFFFFFFFFFFFFULL, 0, false},
     {0xFFFFFFFFFFFFFFFEULL, 64, false}},  // (2^64 - 1)^2 = 2^128 - 2^65 + 1: the last 1 rounds off
    {TOp::Mul,
     {0xB504F333F9DE6484ULL, -63, false},
     {0xB504F333F9DE6484ULL, -63, true},
     {0xFFFFFFFFFFFFFFFFULL, -63, true}},  // a negative product
    {TOp::Div,
     {0x8000000000000000ULL, -63, false},
     {0xC000000000000000ULL, -62, false},
     {0xAAAAAAAAAAAAAAABULL, -65, false}},  // 1 / 3
    {TOp::Div,
     {0x8000000000000000ULL, -62, false},
     {0xC000000000000000ULL, -62, false},
     {0xAAAAAAAAAAAAAAABULL, -64, false}},  // 2 / 3
    {TOp::Div,
     {0xFFFFFFFFFFFFFFFFULL, 0, false},
     {0xFFFFFFFF00000000ULL, -32, false},
     {0x8000000080000000ULL, -31, false}},  // (2^64 - 1) / (2^32 - 1): exact
    {TOp::Div,
     {0x8000000000000001ULL, 0, false},
     {0xC000000000000000ULL, -62, false},
     {0xAAAAAAAAAAAAAAACULL, -2, false}},  // (2^63 + 1) / 3
    {TOp::Div,
     {0xA000000000000000ULL, -60, false},
     {0xFA00000000000000ULL, -52, false},
     {0xA3D70A3D70A3D70AULL, -72, false}},  // 10 / 4000 = 0.0025, just below it
    {TOp::Div,
     {0x8000000000000000ULL, -63, false},
     {0xC800000000000000ULL, -55, false},
     {0xA3D70A3D70A3D70AULL, -72, false}},  // 1 / 400 = 0.0025, just below it
    {TOp::Div,
     {0xFFFFFFFFFFFFFFFFULL, 0, false},
     {0xFFFFFFFFFFFFFFFDULL, 0, false},
     {0x8000000000000001ULL, -63, false}},  // two large neighbours
    {TOp::Div,
     {0x8000000000000001ULL, -8000, false},
     {0x8000000000000003ULL, 8000, false},
     {0xFFFFFFFFFFFFFFFCULL, -16064, false}},  // tiny over huge
    {TOp::Mul,
     {0x8000000000000003ULL, -8100, false},
     {0x8000000000000005ULL, -8100, false},
     {0x8000000000000008ULL, -16137, false}},  // tiny times tiny
    {TOp::Mul,
     {0x8000000000000003ULL, 8000, false},
     {0x8000000000000005ULL, 8000, false},
     {0x8000000000000008ULL, 16063, false}},  // huge times huge
    {TOp::Add,
     {0x8000000000000000ULL, 8000, false},
     {0x8000000000000001ULL, -8000, false},
     {0x8000000000000000ULL, 8000, false}},  // huge plus tiny
    {TOp::Sqrt,
     {0x8000000000000000ULL, -62, false},
     {0x0000000000000000ULL, 0, false},
     {0xB504F333F9DE6484ULL, -63, false}},  // sqrt 2
    {TOp::Sqrt,
     {0xBE80C00000000000ULL, -46, false},
     {0x0000000000000000ULL, 0, false},
     {0xDCD6236B7FA2EE4AULL, -55,
      false}},  // sqrt 195075, the largest sum of squares of a pixel error
    {TOp::Sqrt,
     {0xFFFFFFFFFFFFFFFFULL, 0, false},
     {0x0000000000000000ULL, 0, false},
     {0xFFFFFFFFFFFFFFFFULL, -32, false}},  // sqrt(2^64 - 1): just below 2^32
    {TOp::Sqrt,
     {0xFFFFFFFFFFFFFFFFULL, 1, false},
     {0x0000000000000000ULL, 0, false},
     {0xB504F333F9DE6484ULL, -31, false}},  // sqrt(2^65 - 2)
    {TOp::Sqrt,
     {0x9000000000000000ULL, -59, false},
     {0x0000000000000000ULL, 0, false},
     {0x87C3B666FB66CB63ULL, -61, false}},  // sqrt 18
    {TOp::Sqrt,
     {0xC400000000000000ULL, -58, false},
     {0x0000000000000000ULL, 0, false},
     {0xE000000000000000ULL, -61, false}},  // sqrt 49: exact
    {TOp::Sqrt,
     {0x8000000000000001ULL, 0, false},
     {0x0000000000000000ULL, 0, false},
     {0xB504F333F9DE6485ULL, -32, false}},  // sqrt(2^63 + 1)
    {TOp::Sqrt,
     {0x8000000000000001ULL, -8000, false},
     {0x0000000000000000ULL, 0, false},
     {0xB504F333F9DE6485ULL, -4032, false}},  // sqrt of a tiny number
};

TEST(ExtendedFloat, HardCasesRoundAsWorkedOut) {
  for (const TOpCase& c : kOpCases) {
    const TParts got = PartsOf(Apply(c.Op, Soft(c.A), Soft(c.B)));
    EXPECT_TRUE(SameParts(got, c.Expected))
        << "op " << static_cast<int>(c.Op) << " on " << c.A << ", " << c.B << ": got " << got
        << ", expected " << c.Expected;
  }
}

struct TDoubleCase {
  TParts Value;
  double Expected;
};

// Rounded once, from the 64-bit significand straight to double's 53 bits
// (or fewer below its normal range), as the x87 stores a register.
const TDoubleCase kDoubleCases[] = {
    {{0x8000000000000400ULL, -10, false},
     0x1.0000000000000p+53},  // 2^53 + 1: a tie, down to the even 2^53
    {{0x8000000000000C00ULL, -10, false},
     0x1.0000000000002p+53},  // 2^53 + 3: a tie, up to 2^53 + 4
    {{0x8000000000000401ULL, -10, false},
     0x1.0000000000001p+53},  // 2^53 + 1 + 2^-10: past the tie, from the low bits alone
    {{0x8000000000000401ULL, -63, false},
     0x1.0000000000001p+0},  // 1 + 2^-53 + 2^-63: up, where rounding to 53 bits in two steps would
                             // tie and go down
    {{0x8000000000000400ULL, -63, false}, 0x1.0000000000000p+0},  // 1 + 2^-53: a tie, down
    {{0x80000000000003FFULL, -63, false},
     0x1.0000000000000p+0},  // 1 + (2^-53 - 2^-63): just below the tie, down
    {{0xC000000000000000ULL, -1137, false},
     0x0.0000000000002p-1022},  // 1.5 x 2^-1074: a subnormal tie, up to the even 2^-1073
    {{0xA000000000000000ULL, -1136, false},
     0x0.0000000000002p-1022},  // 2.5 x 2^-1074: a subnormal tie, down to 2^-1073
    {{0x8000000000000000ULL, -1138, false},
     0x0.0p+0},  // 2^-1075: a tie between 0 and the smallest subnormal, to 0
    {{0x8000000000000001ULL, -1138, false},
     0x0.0000000000001p-1022},  // just above 2^-1075: the smallest subnormal
    {{0x8000000000000000ULL, -1139, false}, 0x0.0p+0},  // 2^-1076: to 0
    {{0xFFFFFFFFFFFFFC00ULL, -1086, false},
     0x1.0000000000000p-1022},  // just below the smallest normal, rounding up into it
    {{0xFFFFFFFFFFFFFC00ULL, 960, false},
     HUGE_VAL},  // 2^1024 - 2^970: a tie above the largest double, to infinity
    {{0xFFFFFFFFFFFFFBFFULL, 960, false},
     0x1.fffffffffffffp+1023},                        // just below that tie: the largest double
    {{0xFFFFFFFFFFFFFC00ULL, 960, true}, -HUGE_VAL},  // the same, negative
};

TEST(ExtendedFloat, ConversionToDoubleRoundsOnceToNearestEven) {
  for (const TDoubleCase& c : kDoubleCases) {
    const double got = static_cast<double>(Soft(c.Value));
    EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(c.Expected))
        << c.Value << ": got " << got << ", expected " << c.Expected;
  }
}

TEST(ExtendedFloat, IntegersAndDoublesConvertExactly) {
  EXPECT_TRUE(SameParts(PartsOf(TSoftExtended(INT64_MIN)), {0x8000000000000000ULL, 0, true}));
  EXPECT_TRUE(SameParts(PartsOf(TSoftExtended(INT64_MAX)), {0xFFFFFFFFFFFFFFFEULL, -1, false}));
  EXPECT_TRUE(SameParts(PartsOf(TSoftExtended(UINT64_MAX)), {0xFFFFFFFFFFFFFFFFULL, 0, false}));
  EXPECT_TRUE(SameParts(PartsOf(TSoftExtended(-3)), {0xC000000000000000ULL, -62, true}));
  EXPECT_TRUE(SameParts(PartsOf(TSoftExtended(0)), {0, 0, false}));
  EXPECT_TRUE(SameParts(PartsOf(TSoftExtended(0.1)), {0xCCCCCCCCCCCCD000ULL, -67, false}));
  EXPECT_TRUE(SameParts(PartsOf(TSoftExtended(-0x1p-1074)), {0x8000000000000000ULL, -1137, true}));
  EXPECT_TRUE(SameParts(PartsOf(TSoftExtended(DBL_MAX)), {0xFFFFFFFFFFFFF800ULL, 960, false}));
  for (const double d : {0.0, -0.0, 1.0, 0.1, -2.5, 1e300, 0x1p-1074, 0x1.8p-1070, DBL_MAX}) {
    const double back = static_cast<double>(TSoftExtended(d));
    EXPECT_EQ(std::bit_cast<uint64_t>(back), std::bit_cast<uint64_t>(d)) << d;
  }
  // Toward zero, as a conversion to an integer truncates.
  EXPECT_EQ(static_cast<int>(TSoftExtended(17.5) + TSoftExtended(0.5)), 18);
  EXPECT_EQ(static_cast<int>(TSoftExtended(127.49999999999999) + TSoftExtended(0.5)), 127);
  EXPECT_EQ(static_cast<int>(TSoftExtended(-2.75)), -2);
  EXPECT_EQ(static_cast<int64_t>(TSoftExtended(int64_t{1} << 62) * TSoftExtended(1.5)),
            int64_t{3} << 61);
}

TEST(ExtendedFloat, ZerosKeepTheirSignsAsTheHardwareDoes) {
  const TSoftExtended zero(0.0), negativeZero(-0.0), one(1);
  EXPECT_FALSE((one - one).Negative());
  EXPECT_FALSE((zero + negativeZero).Negative());
  EXPECT_TRUE((negativeZero + negativeZero).Negative());
  EXPECT_TRUE((negativeZero * one).Negative());
  EXPECT_TRUE(std::signbit(static_cast<double>(-zero)));
}

TEST(ExtendedFloat, RefusesWhatHasNoValue) {
  EXPECT_THROW(static_cast<void>(TSoftExtended(1) / TSoftExtended(0)), std::domain_error);
  EXPECT_THROW(static_cast<void>(Sqrt(TSoftExtended(-2))), std::domain_error);
  EXPECT_THROW(static_cast<void>(TSoftExtended(HUGE_VAL)), std::domain_error);
  EXPECT_THROW(static_cast<void>(TSoftExtended(std::nan(""))), std::domain_error);
}

#if LDBL_MANT_DIG == 64
// The x87 unit as the judge: the same operations on long double, with its
// precision set to 64 bits and rounding to nearest.
long double Hard(const TParts& p) {
  const long double magnitude = std::ldexp(static_cast<long double>(p.Significand), p.Exponent);
  return p.Negative ? -magnitude : magnitude;
}

long double ApplyHard(TOp op, long double a, long double b) {
  long double r = 0;
  switch (op) {
    case TOp::Add: r = a + b; break;
    case TOp::Sub: r = a - b; break;
    case TOp::Mul: r = a * b; break;
    case TOp::Div: r = a / b; break;
    case TOp::Sqrt: r = sqrtl(a); break;
  }
  KeepInMemory(r);
  return r;
}

bool SameLongDouble(long double a, long double b) {
  return a == b && std::signbit(a) == std::signbit(b);
}

TEST(ExtendedFloat, HardCasesMatchTheX87) {
  const TExtendedPrecisionScope precision;
  for (const TOpCase& c : kOpCases) {
    const long double hard = ApplyHard(c.Op, Hard(c.A), Hard(c.B));
    EXPECT_TRUE(SameLongDouble(hard, Hard(c.Expected))) << c.A << ", " << c.B;
    EXPECT_TRUE(SameLongDouble(static_cast<long double>(Apply(c.Op, Soft(c.A), Soft(c.B))), hard));
  }
  for (const TDoubleCase& c : kDoubleCases) {
    long double value = Hard(c.Value);
    KeepInMemory(value);
    const double hard = static_cast<double>(value);
    EXPECT_EQ(std::bit_cast<uint64_t>(hard), std::bit_cast<uint64_t>(c.Expected)) << c.Value;
  }
}

// Random operands of every kind the engine meets and more: integers,
// doubles, full 64-bit significands over a wide range of exponents, and
// pairs close enough to cancel; each operation and the conversion to double
// compared bit for bit with the x87.
TEST(ExtendedFloat, RandomOperationsMatchTheX87) {
  const TExtendedPrecisionScope precision;
  std::mt19937_64 random(64);
  const auto operand = [&]() -> TParts {
    const uint64_t kind = random() % 4;
    uint64_t significand = random() | (uint64_t{1} << 63);
    if (kind == 0) significand &= ~uint64_t{0} << (random() % 64);  // few bits: integers, halves
    const int32_t exponent = kind == 3 ? static_cast<int32_t>(random() % 4001) - 2000
                                       : static_cast<int32_t>(random() % 161) - 110;
    return {significand, exponent, random() % 5 == 0};
  };
  constexpr TOp kOps[] = {TOp::Add, TOp::Sub, TOp::Mul, TOp::Div, TOp::Sqrt};
  for (int i = 0; i < 400000; ++i) {
    TParts a = operand(), b = operand();
    if (i % 3 == 0) {
      // Neighbours: the same number give or take a few of its last places.
      b = a;
      b.Significand += random() % 9 - 4;
      if ((b.Significand >> 63) == 0) b.Significand = a.Significand;
      b.Exponent = a.Exponent - static_cast<int32_t>(random() % 3);
    }
    const TOp op = kOps[random() % 5];
    if (op == TOp::Sqrt) a.Negative = false;
    const TSoftExtended soft = Apply(op, Soft(a), Soft(b));
    const long double hard = ApplyHard(op, Hard(a), Hard(b));
    ASSERT_TRUE(SameLongDouble(static_cast<long double>(soft), hard))
        << "op " << static_cast<int>(op) << " on " << a << ", " << b << ": got " << PartsOf(soft);
    const double softDouble = static_cast<double>(soft);
    long double stored = hard;
    KeepInMemory(stored);
    const double hardDouble = static_cast<double>(stored);
    ASSERT_EQ(std::bit_cast<uint64_t>(softDouble), std::bit_cast<uint64_t>(hardDouble))
        << PartsOf(soft);
  }
}

// The engine's own kinds of sums: integers, their quotients and roots,
// chained as the box statistics and the average error chain them.
TEST(ExtendedFloat, EngineShapedChainsMatchTheX87) {
  const TExtendedPrecisionScope precision;
  std::mt19937 random(3);
  for (int box = 0; box < 2000; ++box) {
    const int64_t total = 1 + random() % 5000000,
                  sum = static_cast<int64_t>(random() % 256) * total / 255 + random() % 1000;
    long double hardMean = static_cast<long double>(sum) / static_cast<long double>(total);
    KeepInMemory(hardMean);
    const double mean = static_cast<double>(hardMean);
    const double softMean = static_cast<double>(TSoftExtended(sum) / TSoftExtended(total));
    ASSERT_EQ(mean, softMean) << sum << " / " << total;
    double hardDeviation = 0, softDeviation = 0;
    for (int v = 0; v < 256; v += 1 + random() % 8) {
      const int32_t count = 1 + random() % 100000;
      long double d = static_cast<long double>(v) - static_cast<long double>(mean);
      long double term = d * d * static_cast<long double>(count);
      long double hardSum = static_cast<long double>(hardDeviation) + term;
      KeepInMemory(hardSum);
      hardDeviation = static_cast<double>(hardSum);
      const TSoftExtended sd = TSoftExtended(v) - TSoftExtended(mean);
      softDeviation =
          static_cast<double>(TSoftExtended(softDeviation) + sd * sd * TSoftExtended(count));
      ASSERT_EQ(hardDeviation, softDeviation) << "box " << box << ", value " << v;
    }
  }
  long double hardSum = 0;
  TSoftExtended softSum;
  for (int i = 0; i < 200000; ++i) {
    const int32_t squares = static_cast<int32_t>(random() % 195076);
    hardSum += sqrtl(static_cast<long double>(squares));
    softSum += Sqrt(TSoftExtended(squares));
  }
  KeepInMemory(hardSum);
  EXPECT_TRUE(SameLongDouble(static_cast<long double>(softSum), hardSum));
  long double hardAverage = hardSum / 200000.0L;
  KeepInMemory(hardAverage);
  EXPECT_TRUE(
      SameLongDouble(static_cast<long double>(softSum / TSoftExtended(200000)), hardAverage));
}
#endif

}  // namespace
}  // namespace korvane
