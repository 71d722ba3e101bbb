// What the new-file cases of every system share: the data written, the
// message a failed creation gives, and the ways of creating, named for the
// cases that run with each.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "errors.h"
#include "new_file.h"
#include "whole_files.h"

namespace korvane::test {

inline const std::vector<uint8_t> kNewFileData = Bytes("GIF89a and the rest");

inline std::string CreationErrorOf(const std::string& name, TCreateMethod method,
                                   std::span<const uint8_t> data = kNewFileData) {
  try {
    WriteNewFile(name, data, method);
  } catch (const TFileError& error) {
    return error.what();
  }
  return "no error";
}

inline std::string CreateMethodName(const testing::TestParamInfo<TCreateMethod>& info) {
  switch (info.param) {
    case TCreateMethod::Automatic: return "Automatic";
    case TCreateMethod::LinkTemporary: return "LinkTemporary";
    case TCreateMethod::OpenExclusive: return "OpenExclusive";
  }
  return "Unknown";
}

}  // namespace korvane::test
