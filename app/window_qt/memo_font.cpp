#include "memo_font.h"

#include <QFontDatabase>

namespace korvane {

namespace {

// The face the log was laid out for, under its own (full-width) name and
// under the Latin name some font catalogs list it by; then IPA's proportional Gothic, which has
// the same metrics and is what the set-up script installs.
const char16_t* const kPreferredFamilies[] = {
    u"ＭＳ Ｐゴシック",
    u"MS PGothic",
    u"IPAPGothic",
};

}  // namespace

QString PickMemoFontFamily(const QStringList& installed, const QStringList& japaneseCapable) {
  for (const char16_t* family : kPreferredFamilies) {
    QString name = QString::fromUtf16(family);
    if (installed.contains(name, Qt::CaseInsensitive)) return name;
  }
  return japaneseCapable.isEmpty() ? QString() : japaneseCapable.front();
}

QFont MemoFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  // Exact family names only: a font substitution rule could otherwise make
  // an absent face look installed and leave the choice to chance.
  const QString family = PickMemoFontFamily(QFontDatabase::families(),
                                            QFontDatabase::families(QFontDatabase::Japanese));
  if (!family.isEmpty()) font.setFamilies({family});
  font.setPixelSize(kMemoFontPixelSize);
  return font;
}

}  // namespace korvane
