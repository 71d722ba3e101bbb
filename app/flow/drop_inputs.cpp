#include "drop_inputs.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "folder_listing.h"
#include "name_lookup.h"
#include "load_input_image.h"
#include "path_syntax.h"

namespace korvane {

namespace {

char FoldedLetter(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// "b.png" after "A.png" and before "C.png", as a file manager shows them;
// names that differ only in case keep a fixed order by their bytes. The
// same order on every system.
bool ComesBefore(std::string_view a, std::string_view b) {
  const auto folded = [](char x, char y) {
    return static_cast<unsigned char>(FoldedLetter(x)) <
           static_cast<unsigned char>(FoldedLetter(y));
  };
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded)) return true;
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded)) return false;
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

std::string InFolder(const std::string& folder, const std::string& name) {
  const std::string_view delimiters = PathDelimiters();
  if (!folder.empty() && delimiters.find(folder.back()) != std::string_view::npos) {
    return folder + name;
  }
  return folder + delimiters.front() + name;
}

TDropStep Step(TDropStep::TKind kind, std::string name) {
  TDropStep step;
  step.Kind = kind;
  step.Name = std::move(name);
  return step;
}

// The folder's images and unlistable subfolders as steps, in name order. A
// stack rather than recursion: a path may be tens of thousands of
// characters deep on Windows, more folders than a thread's stack has room
// for frames.
std::vector<TDropStep> FolderSteps(const std::string& folder) {
  struct TPending {
    std::string Path;
    bool IsFolder;
  };
  std::vector<TDropStep> steps;
  std::vector<TPending> pending{{folder, true}};
  while (!pending.empty()) {
    const TPending next = std::move(pending.back());
    pending.pop_back();
    if (!next.IsFolder) {
      steps.push_back(Step(TDropStep::TKind::File, next.Path));
      continue;
    }
    std::vector<TFolderEntry> entries;
    try {
      // Only the folder dropped may be reached through a link.
      entries = ListFolder(next.Path, next.Path == folder);
    } catch (...) {
      steps.push_back(Step(TDropStep::TKind::Failure, next.Path));
      steps.back().Failure = std::current_exception();
      continue;
    }
    std::sort(entries.begin(), entries.end(), [](const TFolderEntry& a, const TFolderEntry& b) {
      return ComesBefore(a.Name, b.Name);
    });
    // Pushed last to first, so that the first name is taken next.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
      if (entry->Kind == TFolderEntryKind::Folder) {
        pending.push_back({InFolder(next.Path, entry->Name), true});
      } else if (entry->Kind == TFolderEntryKind::File && HasImageExtension(entry->Name)) {
        pending.push_back({InFolder(next.Path, entry->Name), false});
      }
    }
  }
  return steps;
}

}  // namespace

TDropPlan PlanDrop(const std::vector<std::string>& names) {
  TDropPlan plan;
  for (const std::string& name : names) {
    if (!IsDirectory(name)) {
      plan.Steps.push_back(Step(TDropStep::TKind::File, name));
      continue;
    }
    std::vector<TDropStep> inside = FolderSteps(name);
    // A folder that cannot be listed at all is only its failure.
    if (inside.size() == 1 && inside[0].Kind == TDropStep::TKind::Failure &&
        inside[0].Name == name) {
      plan.Steps.push_back(std::move(inside[0]));
      continue;
    }
    TDropStep folder = Step(TDropStep::TKind::Folder, name);
    folder.Images = int(std::count_if(inside.begin(), inside.end(), [](const TDropStep& step) {
      return step.Kind == TDropStep::TKind::File;
    }));
    plan.Steps.push_back(std::move(folder));
    for (TDropStep& step : inside) plan.Steps.push_back(std::move(step));
  }
  for (TDropStep& step : plan.Steps) {
    if (step.Kind == TDropStep::TKind::File) step.Position = ++plan.FileCount;
  }
  return plan;
}

void RunDropStep(const TDropStep& step, TConversionHost& host, const TConvertFunction& convert) {
  switch (step.Kind) {
    case TDropStep::TKind::File: convert(step.Name, host); return;
    case TDropStep::TKind::Folder:
      host.Log("Folder: " + step.Name + " (" + std::to_string(step.Images) +
               (step.Images == 1 ? " image)" : " images)"));
      host.Log("");
      return;
    case TDropStep::TKind::Failure: std::rethrow_exception(step.Failure);
  }
}

std::string DropProgressText(const TDropPlan& plan, const TDropStep& step) {
  if (step.Kind != TDropStep::TKind::File || plan.FileCount < 2) return {};
  return std::to_string(step.Position) + " of " + std::to_string(plan.FileCount) + ": " +
         FilePart(step.Name);
}

}  // namespace korvane
