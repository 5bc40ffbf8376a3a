// SPDX-License-Identifier: MIT
// A one-line edit field that, like the desktop's own, keeps of any text put
// into it only what stands before the first line break: a value copied with
// its line end pastes as the value alone.
#pragma once

#include <QClipboard>
#include <QLineEdit>

namespace quarvelline::ui {

// The text up to its first line or paragraph break (CR, LF, VT, FF, NEL,
// U+2028, U+2029); all of it when it has none: "12\u20293" -> "12".
QString first_line(const QString& text);

// Pasting (keys, context menu, middle button), dropping and input-method
// commits insert only the first line; when that is empty nothing changes.
// QLineEdit::insert(), paste() and setText() are not virtual and stay as Qt
// has them; the program never hands them a line break.
class single_line_edit : public QLineEdit {
  Q_OBJECT

 public:
  using QLineEdit::QLineEdit;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  static bool is_one_line(QClipboard::Mode mode);
  void paste_first_line(QClipboard::Mode mode);
};

}  // namespace quarvelline::ui
