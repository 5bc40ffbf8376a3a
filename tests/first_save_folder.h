// SPDX-License-Identifier: MIT
// Where a window's first save dialog opens, the same for every window: the
// current folder, the program's own after F1, for a program run from the
// user's folder; the user's documents folder for an installed one, also for
// root, who may write in the program's; the home folder where the user may
// not write in that folder.
#pragma once

#include <QDir>
#include <QString>
#include <array>
#include <filesystem>
#include <ostream>

#include "fake_platform.h"

namespace quarvelline::testing_folders {

enum class offered { as_named, in_documents, in_home };

struct first_save_case {
  const char* name;
  const char* executable;
  bool current_writable;
  bool documents_writable;
  offered proposed;
};
inline void PrintTo(const first_save_case& c, std::ostream* out) { *out << c.name; }

inline constexpr const char* build_tree = "/home/u/build/quarvelline";
inline constexpr const char* package = "/usr/lib/quarvelline/quarvelline";

inline constexpr std::array first_save_cases{
    first_save_case{"users_folder", build_tree, true, true, offered::as_named},
    first_save_case{"users_folder_write_protected", build_tree, false, true, offered::in_home},
    first_save_case{"installed", package, true, true, offered::in_documents},
    first_save_case{"installed_current_write_protected", package, false, true, offered::in_documents},
    first_save_case{"installed_documents_write_protected", package, true, false, offered::in_home},
    first_save_case{"installed_under_opt", "/opt/quarvelline/quarvelline", true, true, offered::in_documents},
};

// Makes the fake desktop answer as the case says, the documents in `documents`.
inline void arrange(ui::fake_platform& desktop, const first_save_case& c, const QString& documents) {
  desktop.executable = c.executable;
  desktop.documents = ui::on_disk(documents);
  desktop.writable_folders[std::filesystem::current_path()] = c.current_writable;
  desktop.writable_folders[desktop.documents] = c.documents_writable;
}

// The name the dialog is to propose for `name`.
inline QString proposed_name(const first_save_case& c, const QString& documents, const QString& name) {
  switch (c.proposed) {
    case offered::as_named: return name;
    case offered::in_documents: return documents + QLatin1Char('/') + name;
    case offered::in_home: break;
  }
  return QDir::homePath() + QLatin1Char('/') + name;
}

}  // namespace quarvelline::testing_folders
