// The working pixel's clamp and pack: the hand-written form that processors
// without SSE2 use must give the bytes of the SSE2 packs for every lane value,
// including those far outside 0..255 where a 16-bit saturation step could
// differ from a plain clamp.
#include "lane_pack.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

namespace korvane {
namespace {

struct TPackCase {
  TLanes Lanes;
  uint32_t Packed;
};

const TPackCase kPackCases[] = {
    {{0, 0, 0, 0}, 0x00000000u},
    {{1, 2, 3, 0}, 0x00030201u},
    {{255, 128, 0, 0}, 0x000080FFu},
    {{256, -1, 255, 0}, 0x00FF00FFu},
    {{-255, 510, 254, 0}, 0x00FEFF00u},
    {{250 + 10, 3 - 10, 100, 0}, 0x006400FFu},  // clamped both ways after a carried error
    {{32767, -32768, 32768, 0}, 0x00FF00FFu},   // the 16-bit saturation's edges
    {{-32769, 65535, 65536, 0}, 0x00FFFF00u},
    {{INT32_MAX, INT32_MIN, 17, 0}, 0x001100FFu},
    {{0, 0, 0, 300}, 0xFF000000u},  // the fourth lane is packed like the others
    {{0, 0, 0, -5}, 0x00000000u},
};

TEST(LanePack, ScalarClampsEachLaneThenPacks) {
  for (const TPackCase& c : kPackCases) {
    EXPECT_EQ(ClampPackScalar(c.Lanes), c.Packed)
        << c.Lanes[0] << ", " << c.Lanes[1] << ", " << c.Lanes[2] << ", " << c.Lanes[3];
  }
}

TEST(LanePack, TheBuildsFormGivesTheTableBytes) {
  for (const TPackCase& c : kPackCases) {
    EXPECT_EQ(ClampPack(c.Lanes), c.Packed)
        << c.Lanes[0] << ", " << c.Lanes[1] << ", " << c.Lanes[2] << ", " << c.Lanes[3];
  }
}

#if defined(__SSE2__)
TEST(LanePack, ScalarAndSse2AgreeOnEveryKindOfLane) {
  for (const TPackCase& c : kPackCases) EXPECT_EQ(ClampPackScalar(c.Lanes), ClampPackSse2(c.Lanes));
  // Values near the clamp's ends, near the 16-bit saturation's ends, and
  // anywhere in 32 bits, in every lane.
  std::mt19937 random(20);
  const int32_t centres[] = {0, 255, 32767, -32768, 65535};
  for (int i = 0; i < 200000; ++i) {
    TLanes lanes;
    for (int lane = 0; lane < 4; ++lane) {
      const uint32_t pick = random();
      lanes[lane] = pick % 3 == 0   ? static_cast<int32_t>(random())
                    : pick % 3 == 1 ? centres[random() % 5] + static_cast<int32_t>(random() % 9) - 4
                                    : static_cast<int32_t>(random() % 800) - 272;
    }
    ASSERT_EQ(ClampPackScalar(lanes), ClampPackSse2(lanes))
        << lanes[0] << ", " << lanes[1] << ", " << lanes[2] << ", " << lanes[3];
  }
}
#endif

}  // namespace
}  // namespace korvane
