// SPDX-License-Identifier: MIT
// The real message, error and question boxes of the desktop layer, opened
// from a main window that has been moved away from the middle of the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>

#include "Unit_Quarvelline.h"
#include "platform.h"

using quarvelline::ui::desktop_platform;

namespace {

struct open_box {
  bool opened = false;
  QRect frame;
  QWidget* owner = nullptr;
  bool modal = false;
};

class DesktopBoxes : public testing::Test {
 protected:
  void SetUp() override {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.move(available().topLeft() + QPoint(5, 5));
    ASSERT_GT((window.frameGeometry().center() - available().center()).manhattanLength(), 100)
        << "the main window must sit well away from the middle";
  }

  QRect available() const { return window.screen()->availableGeometry(); }

  // Runs `open`, which shows a box and waits for it; notes the box as it
  // stands open and closes it with `answer`.
  open_box run(const std::function<void()>& open, QMessageBox::StandardButton answer) {
    open_box seen;
    QTimer::singleShot(0, &window, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      seen = {true, box->frameGeometry(), box->parentWidget(), box->isModal()};
      box->button(answer)->click();
    });
    open();
    return seen;
  }

  TQuarvelline window{desktop_platform()};
};

TEST_F(DesktopBoxes, OpenCentredOnTheScreenOwnedByTheMainWindow) {
  const struct {
    const char* name;
    std::function<void(TQuarvelline&)> open;
    QMessageBox::StandardButton answer;
  } boxes[] = {
      {"message box",
       [](TQuarvelline& w) {
         w.ui().Edit1->setText(QStringLiteral("abc"));
         w.To_calculateClick();
       },
       QMessageBox::Ok},
      {"error box", [](TQuarvelline& w) { desktop_platform().show_error(&w, QStringLiteral("Сбой.")); },
       QMessageBox::Ok},
      {"question box", [](TQuarvelline& w) { w.Clearing_of_dataClick(); }, QMessageBox::No},
  };
  for (const auto& [name, open, answer] : boxes) {
    SCOPED_TRACE(name);
    const open_box box = run([&] { open(window); }, answer);
    ASSERT_TRUE(box.opened);
    EXPECT_LE((box.frame.center() - available().center()).manhattanLength(), 2)
        << "box centre " << box.frame.center().x() << "," << box.frame.center().y() << ", screen centre "
        << available().center().x() << "," << available().center().y();
    EXPECT_EQ(box.owner, &window);
    EXPECT_TRUE(box.modal);
  }
}

}  // namespace
