// The x87 floating-point unit's control word, which sets the significand
// (24, 53 or 64 bits) and the rounding of every long double operation. The
// engine's statistics are defined with 64-bit significands rounded to nearest;
// a thread may start with less (Windows gives its threads 53 bits) or be left
// with something else by a library loaded into the process. This is the
// processor's own state, read and set with its own instructions.
#pragma once

#include <cstdint>

namespace korvane {

#if defined(__x86_64__) || defined(__i386__)
inline constexpr bool kX87ControlAvailable = true;

inline uint16_t X87ControlWord() noexcept {
  uint16_t word;
  asm volatile("fnstcw %0" : "=m"(word) : : "memory");
  return word;
}

inline void SetX87ControlWord(uint16_t word) noexcept {
  asm volatile("fldcw %0" : : "m"(word) : "memory");
}
#else
// Other processors have no x87 unit: their long double is what it is.
inline constexpr bool kX87ControlAvailable = false;
inline uint16_t X87ControlWord() noexcept { return 0; }
inline void SetX87ControlWord(uint16_t) noexcept {}
#endif

// Makes the compiler finish computing value and store it before any later
// change of the control word: a result that only lives in a register could
// otherwise be computed after the scope below has ended.
template <typename T>
inline void KeepInMemory(T& value) noexcept {
  asm volatile("" : "+m"(value) : : "memory");
}

// 64-bit significand (precision control 11) and round to nearest (rounding
// control 00) for the scope's lifetime, in the calling thread; the exception
// masks stay as the caller had them, and the caller's whole word comes back
// at the end.
//
// Each function that computes in long double opens its own scope around just
// that work, so the precision holds in whichever thread runs it, and no scope
// ever spans a call to the host: the host hands events to the window, where
// a DLL may load and set another precision, and the engine must neither
// compute under that nor lend the window its own word.
class TExtendedPrecisionScope {
 public:
  TExtendedPrecisionScope() noexcept : saved_(X87ControlWord()) {
    const uint16_t wanted = static_cast<uint16_t>((saved_ & ~kControlBits) | kExtendedNearest);
    if (wanted != saved_) SetX87ControlWord(wanted);
  }
  ~TExtendedPrecisionScope() {
    if (X87ControlWord() != saved_) SetX87ControlWord(saved_);
  }
  TExtendedPrecisionScope(const TExtendedPrecisionScope&) = delete;
  TExtendedPrecisionScope& operator=(const TExtendedPrecisionScope&) = delete;

 private:
  static constexpr uint16_t kControlBits = 0x0F00;      // precision and rounding
  static constexpr uint16_t kExtendedNearest = 0x0300;  // 64 bits, to nearest
  uint16_t saved_;
};

}  // namespace korvane
