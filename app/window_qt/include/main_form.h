// Korvane's one window: the log, the settings as checkable menu items, and
// the two ways work comes in, files dropped from the file manager and the
// File > Clipboard command. Every input goes to ConvertImage, the same
// conversion the command line runs; the window itself only hosts it.
#pragma once

#include <QCursor>
#include <QMainWindow>
#include <QStringList>
#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "conversion_host.h"
#include "convert_image.h"
#include "drop_runner.h"
#include "event_pacing.h"
#include "menu_table.h"

class QAction;
class QCloseEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMenu;
class QMoveEvent;
class QPlainTextEdit;
class QShowEvent;
class QStatusBar;

namespace korvane {

struct TDroppedNames;

class TMainForm : public QMainWindow, public TConversionHost, private TDropWindow {
  Q_OBJECT

 public:
  // convert runs each input; tests pass a stand-in to make it fail at will.
  explicit TMainForm(QWidget* parent = nullptr, TConvertFunction convert = ConvertImage);

  // How a failed conversion's message (already with its full stop) is
  // shown. The default is the modal error box; tests capture it instead.
  using TErrorReporter = std::function<void(const QString& text)>;
  void SetErrorReporter(TErrorReporter reporter);

  // Converts the files (or folders) given at start as one drop, from the
  // event loop once it runs: after the banner, with the settings as they
  // start.
  void TakeStartFiles(const std::vector<std::string>& names);

  // The conversion host. The engine calls these from inside a conversion,
  // on the window's thread.
  void Log(const std::string& line) override;
  bool IsChecked(TSettingItem item) override;
  TBitmap ReadClipboardBitmap() override;
  void ProcessMessages() override;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Keep the window wholly on its screen once its frame is known.
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  // Sees the log's keys: a held key's repeats run no shortcut.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Keeps the status bar's text while the pointer crosses the menus.
  bool event(QEvent* event) override;

 private:
  void CreateComponents();
  void BuildMainMenu();
  QAction* AddMenuItem(const TMenuRow& row, QMenu* menu);
  void PlaceWindow();
  // Moves the window, and makes it smaller where the screen is, so that its
  // frame lies in the available area of its screen.
  void KeepOnScreen();
  void FormCreate();

  void ClipboardMenuClick();
  void QuitMenuClick();

  // Logs the refused URIs of a drop or a pasted file list, then converts
  // its files.
  void TakeDroppedNames(const TDroppedNames& names);
  // Whether the window takes this drag, with the action it answers.
  bool AnswerDrag(QDropEvent* event);
  // Converts one handler's inputs as one drop (RunDrop), with the busy
  // cursor meanwhile; the first failure is logged and reported there and
  // ends the list, so no exception leaves the event handler and the window
  // goes on.
  void RunHandler(const std::vector<std::string>& inputNames);
  // A drop's progress in the status bar; the closing notice, once shown,
  // stays instead.
  void ShowProgress(const QString& text);
  // Shows a failure in the error box: the input's name (none when the
  // failure concerns no input), the reason and a full stop.
  void ReportFailure(const std::string* inputName, const std::exception_ptr& error) noexcept;

  // What the drop runner asks of the window.
  bool AcceptsWork() const override { return !closeRequested_; }
  std::string StatusText() const override;
  void ShowStatus(const std::string& text) override;
  void ShowFailure(const std::string& message) noexcept override;
  // The busy-but-usable cursor over the window while a conversion runs.
  void ShowBusy(bool busy);
  // Appends the lines logged during a conversion to the log in one edit.
  void FlushLog();

  // Named, like their Qt object names, as the form's components: the log and
  // the status bar, which shows where a drop of several files stands and,
  // once Quit was chosen during a conversion, that the window closes after
  // it.
  QPlainTextEdit* Memo = nullptr;
  QStatusBar* StatusBar = nullptr;
  QCursor memoCursor_;
  // The window's size as designed, before KeepOnScreen cuts it to a small
  // screen, and the frame it was last placed with.
  QSize designedSize_;
  QMargins placedFrame_;
  bool shown_ = false;
  bool framed_ = false;
  std::array<QAction*, kSettingItemCount> settingItems_{};
  TErrorReporter errorReporter_;
  TConvertFunction convert_;

  // Handlers that are converting right now, nested ones included. A close
  // asked for meanwhile waits until the outermost one has returned, so
  // that no conversion loses its output or runs on a closing window.
  int activeHandlers_ = 0;
  bool closeRequested_ = false;

  // Lines logged during a conversion that the log has yet to show, and
  // when it last took lines (the host's clock).
  QStringList pendingLog_;
  uint32_t logShownAt_ = 0;
  // When the conversion's offers to handle events are taken.
  TEventPacing eventPacing_;

  // The key and the time of the log's last key release, by which a
  // repeat that arrives marked as a new press is known.
  int lastReleasedKey_ = 0;
  quint64 lastReleaseTime_ = 0;
};

}  // namespace korvane
