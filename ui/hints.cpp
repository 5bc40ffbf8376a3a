// SPDX-License-Identifier: MIT
#include "hints.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QVariant>
#include <QWidget>

namespace quarvelline::ui {

namespace {

constexpr char hint_property[] = "quarvelline_hint";

// The menu whose item the user is pointing at or moving through with the keys,
// or nothing when no menu is open.
const QMenu* menu_in_use(const QPoint& global_position) {
  const auto* open = qobject_cast<const QMenu*>(QApplication::activePopupWidget());
  if (!open) return nullptr;
  if (const auto* pointed = qobject_cast<const QMenu*>(QApplication::widgetAt(global_position)))
    return pointed;
  return open;
}

// The highlighted item of an open menu. With nothing highlighted in it yet,
// the item that opened it still counts as highlighted (as in a menu bar).
const QAction* highlighted_item(const QMenu* menu, const QPoint& global_position) {
  if (const QAction* active = menu->activeAction()) return active;
  const QAction* pointed = menu->actionAt(menu->mapFromGlobal(global_position));
  if (pointed && pointed->isSeparator()) return nullptr;
  const QAction* opener = menu->menuAction();
  const QWidget* owner = menu->parentWidget();
  if (const auto* bar = qobject_cast<const QMenuBar*>(owner); bar && bar->activeAction() == opener)
    return opener;
  if (const auto* parent = qobject_cast<const QMenu*>(owner); parent && parent->activeAction() == opener)
    return opener;
  return nullptr;
}

// The menu bar while the keyboard moves through it (after Alt) with no menu
// open: it holds the focus only then.
const QMenuBar* menu_bar_in_use() { return qobject_cast<const QMenuBar*>(QApplication::focusWidget()); }

}  // namespace

void set_hint(QWidget* control, const QString& hint) {
  control->setProperty(hint_property, hint);
  // A description, not the name: a label's name stays its text, which a
  // screen reader must read out (a result's value, not its caption).
  control->setAccessibleDescription(hint);
}

QString hint_of(const QWidget* control) { return control->property(hint_property).toString(); }

void set_hint(QAction* item, const QString& hint) { item->setProperty(hint_property, hint); }

QString hint_of(const QAction* item) { return item->property(hint_property).toString(); }

QString hint_for(const QWidget* control) {
  // Containers end at the window: a dialog does not borrow its owner's hint.
  for (; control; control = control->isWindow() ? nullptr : control->parentWidget()) {
    const QString hint = hint_of(control);
    if (!hint.isEmpty()) return hint;
  }
  return {};
}

QString hint_at(const QPoint& global_position) {
  if (const QMenu* menu = menu_in_use(global_position)) {
    const QAction* item = highlighted_item(menu, global_position);
    return item ? hint_of(item) : QString();
  }
  if (const QMenuBar* bar = menu_bar_in_use()) {
    const QAction* item = bar->activeAction();
    return item ? hint_of(item) : QString();
  }
  return hint_for(QApplication::widgetAt(global_position));
}

hint_engine::hint_engine(QStatusBar* target) : QObject(target), target_(target) {
  qApp->installEventFilter(this);
  // "About to block" is the moment the application has dealt with all pending input.
  if (auto* dispatcher = QAbstractEventDispatcher::instance())
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { update(); });
}

void hint_engine::update(const QPoint& global_position) {
  if (!target_) return;
  const QString hint = hint_at(global_position);
  // Only a real change repaints, or every repaint would wake the loop again.
  if (hint != target_->currentMessage()) target_->showMessage(hint);
}

void hint_engine::update() { update(QCursor::pos()); }

bool hint_engine::eventFilter(QObject*, QEvent* event) { return event->type() == QEvent::StatusTip; }

}  // namespace quarvelline::ui
