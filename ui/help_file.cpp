// SPDX-License-Identifier: MIT
#include "help_file.h"

#include <QUrl>

#include "file_names.h"
#include "platform.h"

namespace quarvelline::ui {

QString viewer_page_address(const std::filesystem::path& help_path, const QString& page) {
  // A "#" in the file's path is already encoded as "%23", so the first plain "#" starts the page
  // part. The encoded URL is pure ASCII, so Latin-1 loses nothing. The page is appended as given,
  // without encoding.
  return QString::fromLatin1(file_url(help_path).toEncoded()) + QStringLiteral("#xchm:/") + page;
}

namespace {

bool opened_at_page(const std::filesystem::path& help, const help_page& page) {
  const std::optional<QString> viewer = page.programs.find_program(QString::fromLatin1(help_viewer));
  // With no viewer found, no start is tried. True means only that the program started, not that it
  // found the page.
  return viewer &&
         page.programs.start_program(*viewer, {viewer_page_address(help, QString::fromUtf8(page.page))});
}

}  // namespace

void open_help(platform& desktop, QWidget* owner, const std::optional<help_page>& page) {
  const std::filesystem::path folder = desktop.executable_path().parent_path();
  const std::filesystem::path help = folder / QUARVELLINE_HELP_FILE_NAME;
  // With an empty folder the help path would be relative and could match a file in the current
  // folder, so that counts as missing too.
  if (folder.empty() || !leads_to_a_file(help)) return desktop.show_message(owner, help_missing_text());
  // When xCHM is absent or does not start, control goes on to the desktop's viewer.
  if (page && opened_at_page(help, *page)) return;
  if (!desktop.open_document(owner, help)) desktop.show_message(owner, no_help_viewer_text());
}

QString help_missing_text() {
  return QStringLiteral("Файл справки \"" QUARVELLINE_HELP_FILE_NAME
                        "\" в папке с исполняемым файлом не найден. "
                        "Для исправления данной ситуации либо переустановите программу, "
                        "либо найдите файл \"" QUARVELLINE_HELP_FILE_NAME
                        "\" "
                        "и самостоятельно поместите его в папку с данной программой.");
}

QString no_help_viewer_text() {
  return QStringLiteral(
      "Не удалось запустить программу просмотра справки. Установите программу для чтения файлов CHM, "
      "например xCHM.");
}

}  // namespace quarvelline::ui
