// The status bar's notice after Quit while a conversion still runs, in the
// words both windows share; the drop's progress leaves it standing.
#include <windows.h>

#include "closing_notice.h"
#include "main_form.h"
#include "wide_text.h"

namespace korvane::win {

void TMainForm::ShowClosingNotice() {
  SetWindowTextW(statusBar_, WideFromUtf8(kClosingNotice).c_str());
}

}  // namespace korvane::win
