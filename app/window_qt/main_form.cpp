// The window's set-up, its log and settings as the conversion host, and the
// handlers through which work comes in.
#include "main_form.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QStatusBar>
#include <exception>
#include <utility>
#include <vector>

#include "application_title.h"
#include "clipboard_bitmap.h"
#include "closing_notice.h"
#include "convert_image.h"
#include "drop_intake.h"
#include "error_message.h"
#include "failure_text.h"
#include "memo_font.h"
#include "program_icon.h"
#include "window_placement.h"
#include "version.h"

namespace korvane {

namespace {

// The client area below the menu bar: the log above a status bar.
constexpr int kClientWidth = 506;
constexpr int kClientHeight = 340;
constexpr int kStatusBarHeight = 19;
constexpr QPoint kWindowPosition{342, 217};
// How long lines logged during a conversion may wait before the log shows
// them.
constexpr uint32_t kLogRefreshMilliseconds = 250;

}  // namespace

TMainForm::TMainForm(QWidget* parent, TConvertFunction convert)
    : QMainWindow(parent),
      errorReporter_([this](const QString& text) { ShowErrorMessageBox(this, text); }),
      convert_(std::move(convert)) {
  CreateComponents();
  BuildMainMenu();
  PlaceWindow();
  setAcceptDrops(true);
  FormCreate();
}

void TMainForm::SetErrorReporter(TErrorReporter reporter) { errorReporter_ = std::move(reporter); }

void TMainForm::TakeStartFiles(const std::vector<std::string>& names) {
  if (names.empty()) return;
  QMetaObject::invokeMethod(
      this, [this, names] { RunHandler(names); }, Qt::QueuedConnection);
}

void TMainForm::CreateComponents() {
  Memo = new QPlainTextEdit(this);
  Memo->setObjectName("Memo");
  Memo->setReadOnly(true);
  // The log only grows; an undo history of it would be memory for nothing.
  Memo->setUndoRedoEnabled(false);
  Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Drops onto the log go to the window, which takes files, not text.
  Memo->setAcceptDrops(false);
  Memo->setFont(MemoFont());
  Memo->installEventFilter(this);
  setCentralWidget(Memo);
  Memo->setFocus();

  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName("StatusBar");
  StatusBar->setSizeGripEnabled(false);
  StatusBar->setFixedHeight(kStatusBarHeight);
  setStatusBar(StatusBar);
}

void TMainForm::PlaceWindow() {
  setWindowTitle(QString::fromUtf8(kApplicationTitle));
  setWindowIcon(ProgramIcon());
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  // The menu bar sits above the client area, as a native menu bar does; on a
  // desktop that shows the menu outside the window it takes no height.
  const int menuHeight = menuBar()->isNativeMenuBar() ? 0 : menuBar()->sizeHint().height();
  designedSize_ = QSize(kClientWidth, menuHeight + kClientHeight);
  setFixedSize(designedSize_);
  move(kWindowPosition);
  KeepOnScreen();
}

void TMainForm::KeepOnScreen() {
  // The screen the designed place is on, else the one Qt opens the window
  // on.
  const QScreen* screen = QGuiApplication::screenAt(kWindowPosition);
  if (screen == nullptr) screen = this->screen();
  if (screen == nullptr) return;
  const QRect frame = frameGeometry();
  const QRect inner = geometry();
  placedFrame_ = QMargins(inner.left() - frame.left(), inner.top() - frame.top(),
                          frame.right() - inner.right(), frame.bottom() - inner.bottom());
  const TWindowPlacement placement =
      PlacementOnScreen(kWindowPosition, designedSize_, placedFrame_, screen->availableGeometry());
  if (placement.Size != size()) setFixedSize(placement.Size);
  if (placement.Position != pos()) move(placement.Position);
}

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The frame may be known only now.
  if (!shown_) {
    shown_ = true;
    KeepOnScreen();
  }
}

void TMainForm::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  // A window manager frames the window after it is shown, which moves it:
  // placed once more with that frame. Later moves are the user's.
  if (shown_ && !framed_) {
    const QRect frame = frameGeometry();
    const QRect inner = geometry();
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(),
                           frame.right() - inner.right(), frame.bottom() - inner.bottom());
    if (margins != placedFrame_) {
      framed_ = true;
      KeepOnScreen();
    }
  }
}

void TMainForm::FormCreate() {
  Log(std::string(kFileDescription) + " " + kProductVersion);
  Log(kLegalCopyright);
  Log("");
}

void TMainForm::Log(const std::string& line) {
  pendingLog_.append(QString::fromStdString(line));
  // During a conversion the lines wait for a look at the events, the only
  // place where the log can be painted: each append lays out the document
  // and scrolls it, which for a small image cost as much as a good part of
  // its conversion.
  if (activeHandlers_ == 0) FlushLog();
}

void TMainForm::FlushLog() {
  if (pendingLog_.isEmpty()) return;
  // One paragraph per line, as appending them one by one would make.
  Memo->appendPlainText(pendingLog_.join(QLatin1Char('\n')));
  pendingLog_.clear();
  // Without scroll bars the newest line must stay in view by itself.
  QScrollBar* scroll = Memo->verticalScrollBar();
  scroll->setValue(scroll->maximum());
  logShownAt_ = Milliseconds();
}

bool TMainForm::IsChecked(TSettingItem item) {
  return settingItems_[std::size_t(item)]->isChecked();
}

// The setting is read when the clipboard's image is taken: that copy is
// where its alpha is kept or dropped.
TBitmap TMainForm::ReadClipboardBitmap() {
  return CopyClipboardImage(IsChecked(TSettingItem::KeepTransparency));
}

void TMainForm::ProcessMessages() {
  // What was logged shows a few times a second, which a person reads as at
  // once; everything shows before an error box and when the conversion
  // ends.
  const uint32_t now = Milliseconds();
  if (now - logShownAt_ >= kLogRefreshMilliseconds) FlushLog();
  if (eventPacing_.TakeLook(now)) {
    QCoreApplication::processEvents();
  } else {
    // The window's own calls queued to it (a drop handed on by its
    // handler) still run at once, which costs little when none is queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  }
}

void TMainForm::ClipboardMenuClick() {
  if (!AcceptsWork()) return;
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data == nullptr) return;
  if (data->hasImage()) {
    // An empty file name tells the conversion to read the clipboard.
    RunHandler({std::string()});
    return;
  }
  // Files copied in the file manager (text/uri-list) convert as a drop.
  TDroppedNames names;
  try {
    names = DroppedNames(data);
  } catch (...) {
    ReportFailure(nullptr, std::current_exception());
    return;
  }
  TakeDroppedNames(names);
}

void TMainForm::TakeDroppedNames(const TDroppedNames& names) {
  if (!names.Refused.empty()) {
    for (const std::string& uri : names.Refused) Log(RefusedUriLine(uri));
    Log("");
  }
  if (!names.Files.empty()) RunHandler(names.Files);
}

void TMainForm::QuitMenuClick() { close(); }

bool TMainForm::AnswerDrag(QDropEvent* event) {
  const Qt::DropAction action = HarmlessDropAction(event->possibleActions());
  const TDroppedNames names = DroppedNames(event->mimeData());
  if (!AcceptsWork() || action == Qt::IgnoreAction ||
      (names.Files.empty() && names.Refused.empty())) {
    event->ignore();
    return false;
  }
  event->setDropAction(action);
  event->accept();
  return true;
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) { AnswerDrag(event); }

void TMainForm::dragMoveEvent(QDragMoveEvent* event) { AnswerDrag(event); }

void TMainForm::dropEvent(QDropEvent* event) {
  if (!AnswerDrag(event)) return;
  try {
    TDroppedNames names = DroppedNames(event->mimeData());
    // The file manager waits until this handler returns; the files are
    // converted right after, from the event loop, in the drop's order.
    QMetaObject::invokeMethod(
        this, [this, names = std::move(names)] { TakeDroppedNames(names); }, Qt::QueuedConnection);
  } catch (...) {
    // Taking the drop failed (out of memory): no input is concerned yet.
    ReportFailure(nullptr, std::current_exception());
  }
}

bool TMainForm::event(QEvent* event) {
  // The menu items carry no status tips, yet each one the pointer crosses
  // sends an empty tip, and the main window would show it in place of the
  // drop's progress or the closing notice.
  if (event->type() == QEvent::StatusTip) {
    event->accept();
    return true;
  }
  return QMainWindow::event(event);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched != Memo) return QMainWindow::eventFilter(watched, event);
  if (event->type() == QEvent::KeyRelease) {
    const auto* key = static_cast<QKeyEvent*>(event);
    lastReleasedKey_ = key->key();
    lastReleaseTime_ = key->timestamp();
  } else if (event->type() == QEvent::ShortcutOverride) {
    // X repeats a held key as a release and a press at the same time. Qt
    // marks the press as a repeat only when it sees both together, which
    // fails after the clipboard was read meanwhile; the shared time tells
    // it still. Taken by the log, the repeat runs no menu command (the
    // log is read-only: it does nothing with it).
    auto* key = static_cast<QKeyEvent*>(event);
    const bool sameTimeAsRelease = key->timestamp() != 0 && key->key() == lastReleasedKey_ &&
                                   key->timestamp() == lastReleaseTime_;
    if (key->isAutoRepeat() || sameTimeAsRelease) {
      event->accept();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TMainForm::closeEvent(QCloseEvent* event) {
  if (activeHandlers_ > 0) {
    closeRequested_ = true;
    // The window stays up until the conversion has written its file, which
    // can take many seconds; say why.
    StatusBar->showMessage(QString::fromUtf8(kClosingNotice));
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

void TMainForm::RunHandler(const std::vector<std::string>& inputNames) {
  if (activeHandlers_++ == 0) ShowBusy(true);
  RunDrop(inputNames, *this, *this, [this](const std::string& name, TConversionHost& host) {
    eventPacing_.Restart();
    return convert_(name, host);
  });
  if (--activeHandlers_ == 0) {
    try {
      FlushLog();
    } catch (...) {
      // No memory for the edit (out of memory): the lines wait for the
      // next one, and the window goes on.
    }
    ShowBusy(false);
  }
  if (activeHandlers_ == 0 && closeRequested_) {
    QMetaObject::invokeMethod(
        this, [this] { close(); }, Qt::QueuedConnection);
  }
}

std::string TMainForm::StatusText() const { return StatusBar->currentMessage().toStdString(); }

void TMainForm::ShowStatus(const std::string& text) { ShowProgress(QString::fromStdString(text)); }

void TMainForm::ShowProgress(const QString& text) {
  if (closeRequested_) return;
  if (text.isEmpty()) {
    StatusBar->clearMessage();
  } else {
    StatusBar->showMessage(text);
  }
}

void TMainForm::ShowBusy(bool busy) {
  // The busy cursor that still points: the log, the menus and drops stay
  // usable while a conversion runs. The log's viewport has a cursor of its
  // own, so it is set there too and given back afterwards.
  QWidget* viewport = Memo->viewport();
  if (busy) {
    memoCursor_ = viewport->cursor();
    setCursor(Qt::BusyCursor);
    viewport->setCursor(Qt::BusyCursor);
  } else {
    unsetCursor();
    viewport->setCursor(memoCursor_);
  }
}

void TMainForm::ReportFailure(const std::string* inputName,
                              const std::exception_ptr& error) noexcept {
  try {
    ShowFailure(inputName ? FailureMessage(*inputName, error) : FailureMessage(error));
  } catch (...) {
    // Forming the message failed too (out of memory); the window goes on.
  }
}

void TMainForm::ShowFailure(const std::string& message) noexcept {
  // The box waits for the user, and the conversions it interrupts are paused
  // under it: no busy cursor meanwhile.
  const bool busy = activeHandlers_ > 0;
  if (busy) ShowBusy(false);
  try {
    // The lines before the failure are in the log when the box shows.
    FlushLog();
    errorReporter_(QString::fromStdString(message));
  } catch (...) {
    // Showing the message failed too (out of memory); the window goes on.
  }
  if (busy) ShowBusy(true);
}

}  // namespace korvane
