// SPDX-License-Identifier: MIT
#include "single_line_edit.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <memory>

namespace quarvelline::ui {

QString first_line(const QString& text) {
  // CR, LF, VT, FF, NEL and the line and paragraph separators: Unicode's
  // mandatory breaks, as word processors and web pages put them in.
  static const QRegularExpression line_break(QStringLiteral("[\\n\\v\\f\\r\\x{85}\\x{2028}\\x{2029}]"));
  return text.left(text.indexOf(line_break));  // left(-1) is the whole text
}

bool single_line_edit::is_one_line(QClipboard::Mode mode) {
  const QString text = QGuiApplication::clipboard()->text(mode);
  return first_line(text) == text;
}

void single_line_edit::paste_first_line(QClipboard::Mode mode) {
  const QString kept = first_line(QGuiApplication::clipboard()->text(mode));
  if (kept.isEmpty()) return;  // nothing to insert: the text and the selection stay
  insert(kept);
}

void single_line_edit::keyPressEvent(QKeyEvent* event) {
  if (isReadOnly() || !event->matches(QKeySequence::Paste)) return QLineEdit::keyPressEvent(event);
  // On X11 Ctrl+Shift+Insert pastes the mouse selection, as in QLineEdit.
  const bool selection =
      event->key() == Qt::Key_Insert && event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
  const QClipboard::Mode mode = selection ? QClipboard::Selection : QClipboard::Clipboard;
  // A one-line text pastes as Qt pastes it, as an undo step of its own.
  if (is_one_line(mode)) return QLineEdit::keyPressEvent(event);
  paste_first_line(mode);
  event->accept();
}

void single_line_edit::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::MiddleButton || isReadOnly() ||
      !QGuiApplication::clipboard()->supportsSelection() || is_one_line(QClipboard::Selection))
    return QLineEdit::mouseReleaseEvent(event);
  deselect();
  paste_first_line(QClipboard::Selection);
}

void single_line_edit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  // Its Paste item calls QLineEdit::paste() directly; send it here instead.
  // Qt connects it by name in some versions and by member pointer in others.
  for (QAction* item : menu->actions())
    if (disconnect(item, &QAction::triggered, this, &QLineEdit::paste) ||
        disconnect(item, SIGNAL(triggered()), this, SLOT(paste())))
      connect(item, &QAction::triggered, this, [this] {
        if (is_one_line(QClipboard::Clipboard))
          paste();
        else
          paste_first_line(QClipboard::Clipboard);
      });
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

void single_line_edit::dropEvent(QDropEvent* event) {
  const QString text = event->mimeData()->text();
  const QString kept = first_line(text);
  if (kept == text) return QLineEdit::dropEvent(event);
  // Refused or copied, never moved: the source must not lose what was left out.
  if (kept.isEmpty() || !(event->possibleActions() & Qt::CopyAction)) return event->ignore();
  QMimeData kept_data;
  kept_data.setText(kept);
  QDropEvent drop(event->position(), Qt::CopyAction, &kept_data, event->buttons(), event->modifiers(),
                  event->type());
  QLineEdit::dropEvent(&drop);
  event->setDropAction(Qt::CopyAction);
  event->setAccepted(drop.isAccepted());
}

void single_line_edit::inputMethodEvent(QInputMethodEvent* event) {
  const QString kept = first_line(event->commitString());
  if (kept == event->commitString()) return QLineEdit::inputMethodEvent(event);
  const std::unique_ptr<QInputMethodEvent> commit(event->clone());
  commit->setCommitString(kept, event->replacementStart(), event->replacementLength());
  QLineEdit::inputMethodEvent(commit.get());
  event->setAccepted(commit->isAccepted());
}

}  // namespace quarvelline::ui
