#include "program_icon.h"

#include <QString>

// Resources compiled into a static library are registered by hand: nothing
// else would pull their object into the program. The macro must stand
// outside any namespace.
static void RegisterIconResource() { Q_INIT_RESOURCE(program_icon); }

namespace korvane {

QIcon ProgramIcon() {
  RegisterIconResource();
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    icon.addFile(QStringLiteral(":/icon/korvane-%1.png").arg(size), QSize(size, size));
  }
  return icon;
}

}  // namespace korvane
