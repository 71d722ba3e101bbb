// Population counts with the processor's own instruction. The baseline
// x86-64 target has none, so there the compiler makes every count a call
// into its support library. A loop that counts many words is therefore
// built twice, once as it is and once for processors with the instruction
// (KORVANE_POPCOUNT_BUILD on a function that inlines the loop), and the
// second runs where HasPopcountInstruction says so, checked once at the
// first call; this works the same in ELF and Windows programs. Elsewhere
// (aarch64) the baseline has an instruction and the plain build uses it.
// Both builds count the same bits.
#pragma once

namespace korvane {

#if defined(__x86_64__) || defined(__i386__)
#define KORVANE_POPCOUNT_BUILD __attribute__((target("popcnt")))
inline bool HasPopcountInstruction() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("popcnt") != 0;
  }();
  return has;
}
#else
#define KORVANE_POPCOUNT_BUILD
inline bool HasPopcountInstruction() { return false; }
#endif

}  // namespace korvane
