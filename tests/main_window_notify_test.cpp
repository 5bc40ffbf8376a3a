// SPDX-License-Identifier: MIT
// The application object's last line of defence: an error escaping any event
// handler is shown in the error box and the message loop goes on.
#include <gtest/gtest.h>

#include <QEvent>
#include <QTimer>
#include <stdexcept>

#include "application.h"
#include "fake_platform.h"

using namespace quarvelline::ui;

namespace {

fake_platform* desktop = nullptr;

class throwing : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw std::runtime_error("Сбой обработчика");
    if (e->type() == QEvent::User + 1) throw 7;
    return QObject::event(e);
  }
};

TEST(Application, ErrorsEscapingAHandlerAreShownAndTheLoopGoesOn) {
  throwing target;
  QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
  QCoreApplication::postEvent(&target, new QEvent(QEvent::Type(QEvent::User + 1)));
  bool went_on = false;
  QTimer::singleShot(0, [&] {
    went_on = true;
    QCoreApplication::exit(0);
  });
  EXPECT_EQ(QCoreApplication::exec(), 0);
  EXPECT_TRUE(went_on);
  EXPECT_EQ(desktop->errors, (QStringList{"Сбой обработчика.", ""}));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  fake_platform fake;
  desktop = &fake;
  application app(argc, argv, fake);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
