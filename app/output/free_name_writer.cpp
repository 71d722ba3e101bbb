/*
 * Loops over candidate names until creation itself succeeds, because the test before it reserves
 * nothing.
 */
#include "free_name_writer.h"

namespace korvane {

std::string WriteUnderFreeName(TNameSequence& names, std::span<const uint8_t> data,
                               const TBeforeCreate& beforeCreate, TCreateMethod method) {
  for (;;) {
    names.SkipTaken();
    if (beforeCreate) beforeCreate(names.Current());
    if (WriteNewFile(names.Current(), data, method) == TCreateResult::Written) {
      // Returns without advancing, so the caller's sequence still stands on the name just written.
      return names.Current();
    }
    names.Advance();
  }
}

}  // namespace korvane
