// SPDX-License-Identifier: MIT
// Started through a link in another folder, as bin/quarvelline is, the program
// must still see the folder of the real executable: its help file lies there.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <filesystem>

#include "platform.h"

namespace {

TEST(executable_path, resolves_the_link_the_program_was_started_through) {
  const QFileInfo started_as(QCoreApplication::arguments().front());
  ASSERT_TRUE(started_as.isSymLink()) << "run this test through its link";
  const std::filesystem::path link = QFile::encodeName(started_as.absoluteFilePath()).toStdString();
  EXPECT_EQ(quarvelline::ui::desktop_platform().executable_path(), std::filesystem::canonical(link));
  EXPECT_NE(quarvelline::ui::desktop_platform().executable_path().parent_path(), link.parent_path());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
