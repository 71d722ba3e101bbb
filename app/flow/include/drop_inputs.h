// What a drop brings to convert. A drop, the files given when the window
// starts and the files pasted from the file manager are all taken the same
// way: the names in the order given, each folder among them replaced by the
// images it holds. Both windows run the steps below in order.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "conversion_host.h"
#include "convert_image.h"

namespace korvane {

struct TDropStep {
  // A file to convert; a folder's line, its images following as files; or
  // a folder that could not be listed, whose failure is raised only when
  // the drop reaches it, so that the files before it are converted as they
  // would have been.
  enum class TKind { File, Folder, Failure };
  TKind Kind = TKind::File;
  // The file (empty: the clipboard's image) or the folder.
  std::string Name;
  // A file's place among the drop's files, from 1.
  int Position = 0;
  // The images found in a folder and its subfolders.
  int Images = 0;
  std::exception_ptr Failure;
};

struct TDropPlan {
  std::vector<TDropStep> Steps;
  // The files among the steps.
  int FileCount = 0;
};

// The steps of a drop of these names, in their order. A folder is followed
// by its BMP, JPEG and PNG files and those of its subfolders, in name order
// (letters compared without case, then byte by byte), each subfolder at its
// name's place; its other files are left out without a word, and links or
// junctions inside it are never followed. Every folder is listed here,
// before the first conversion, so the outputs a conversion writes into a
// folder are never taken as inputs of the same drop.
TDropPlan PlanDrop(const std::vector<std::string>& names);

// Runs one step: converts a file, or logs a folder's line (and the empty
// line that closes it). Throws what the conversion throws, or the listing's
// failure.
void RunDropStep(const TDropStep& step, TConversionHost& host, const TConvertFunction& convert);

// Where a drop of more than one file stands as it starts this step, for the
// status bar: "3 of 12: photo.jpg". Empty for a folder's step and for a
// drop of one file.
std::string DropProgressText(const TDropPlan& plan, const TDropStep& step);

}  // namespace korvane
