// SPDX-License-Identifier: MIT
#include "file_names.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "platform.h"

namespace quarvelline::ui {

namespace fs = std::filesystem;

namespace {

// Converts paths between Qt text and the bytes on disk, and answers the questions asked before a
// file is opened or saved. Text without a replacement character is encoded directly; otherwise
// system_path rebuilds the path part by part, looking up each doubtful part in the folder resolved
// so far. Failures come back as an empty optional or false rather than as file system exceptions.
fs::path path_of(const QByteArray& bytes) { return fs::path(bytes.toStdString()); }

QByteArray bytes_of(const fs::path& path) { return QByteArray::fromStdString(path.native()); }

// The names in `folder` that Qt shows as `shown`; nothing when the folder
// cannot be listed, as then none can be ruled out.
std::optional<std::vector<fs::path>> names_shown_as(const fs::path& folder, const QString& shown) {
  std::error_code error;
  // An empty folder is the start of a relative path, which means the current directory.
  fs::directory_iterator entry(folder.empty() ? fs::path(".") : folder, error);
  if (error) return std::nullopt;
  std::vector<fs::path> names;
  for (const fs::directory_iterator end; entry != end; entry.increment(error)) {
    const fs::path name = entry->path().filename();
    if (QFile::decodeName(bytes_of(name)) == shown) names.push_back(name);
  }
  // A failed increment also ends the loop, so a listing cut short is told from a complete one only
  // here. A partial list could hide a second match.
  if (error) return std::nullopt;
  return names;
}

}  // namespace

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be private to its source file.
const QString unrepresentable_path_text = QStringLiteral(
    "Невозможно сохранить файл по выбранному пути: в имени одной из папок на нём есть знаки не в "
    "кодировке UTF-8. Переименуйте папку или выберите другую.");

QString help_missing_text() {
  return QStringLiteral(
      "Файл справки \"Help for Quarvelline.chm\" в папке с исполняемым файлом не найден. "
      "Для исправления данной ситуации либо переустановите программу, "
      "либо найдите файл \"Help for Quarvelline.chm\" "
      "и самостоятельно поместите его в папку с данной программой.");
}

QString no_help_viewer_text() {
  return QStringLiteral(
      "Не удалось запустить программу просмотра справки. Установите программу для чтения файлов CHM, "
      "например xCHM.");
}

std::optional<fs::path> system_path(const QString& name) {
  if (!name.contains(QChar::ReplacementCharacter)) return path_of(QFile::encodeName(name));
  fs::path path = name.startsWith(QLatin1Char('/')) ? fs::path("/") : fs::path();
  for (const QString& part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    if (!part.contains(QChar::ReplacementCharacter)) {
      path /= path_of(QFile::encodeName(part));
      continue;
    }
    // The parts before this one are already real bytes, so the listing looks in the right folder.
    // If an earlier part was a new name, that folder does not exist and the result is nothing.
    const std::optional<std::vector<fs::path>> names = names_shown_as(path, part);
    if (!names || names->size() > 1) return std::nullopt;
    // No such name yet: a new one, written as typed.
    path /= names->empty() ? path_of(QFile::encodeName(part)) : names->front();
  }
  return path;
}

QString shown_path(const fs::path& path) { return QFile::decodeName(bytes_of(path)); }

QUrl file_url(const fs::path& absolute_path) {
  return QUrl::fromEncoded("file://" + bytes_of(absolute_path).toPercentEncoding("/"), QUrl::StrictMode);
}

bool leads_to_a_file(const fs::path& path) {
  std::error_code error;
  // The status call follows links, and with an error code it reports a missing target as a file
  // type instead of throwing.
  return fs::is_regular_file(fs::status(path, error));
}

QString first_save_name(platform& desktop, const QString& name) {
  // An absolute name is returned before the folder is tested, since the current directory has no
  // bearing on it.
  if (!QDir::isRelativePath(name) || desktop.can_create_files_in(desktop.current_directory())) return name;
  return QDir(QDir::homePath()).filePath(name);
}

std::optional<std::string> file_contents(const fs::path& path) {
  std::error_code error;
  // Checked before opening because a folder can be opened as a stream on Linux. An empty file
  // gives an empty string, not an empty optional.
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return bytes;
}

QString overwrite_question(const QString& file_name) {
  return QStringLiteral("Перезаписать существующий файл ") + file_name + QStringLiteral(" ?");
}

}  // namespace quarvelline::ui
