// SPDX-License-Identifier: MIT
#include "file_names.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "platform.h"

namespace quarvelline::ui {

namespace fs = std::filesystem;

namespace {

// The bytes go in unconverted, since a path on Linux holds plain chars, so a name that is not
// UTF-8 survives.
fs::path path_of(const QByteArray& bytes) { return fs::path(bytes.toStdString()); }

QByteArray bytes_of(const fs::path& path) { return QByteArray::fromStdString(path.native()); }

// The names in `folder` that Qt shows as `shown`; nothing when the folder
// cannot be listed, as then none can be ruled out.
std::optional<std::vector<fs::path>> names_shown_as(const fs::path& folder, const QString& shown) {
  std::error_code error;
  // An empty folder means the start of a relative name. Listing an empty path would fail, so the
  // current folder is listed instead.
  fs::directory_iterator entry(folder.empty() ? fs::path(".") : folder, error);
  if (error) return std::nullopt;
  std::vector<fs::path> names;
  for (const fs::directory_iterator end; entry != end; entry.increment(error)) {
    const fs::path name = entry->path().filename();
    if (QFile::decodeName(bytes_of(name)) == shown) names.push_back(name);
  }
  // A failed increment also ends the loop. Without this check a listing cut short would pass for a
  // complete one and could hide a second match.
  if (error) return std::nullopt;
  return names;
}

}  // namespace

const QString unrepresentable_path_text = QStringLiteral(
    "Невозможно сохранить файл по выбранному пути: в имени одной из папок на нём есть знаки не в "
    "кодировке UTF-8. Переименуйте папку или выберите другую.");

QString save_failure_text(replace_status status) {
  switch (status) {
    case replace_status::cannot_create:
      return QStringLiteral(
          "Невозможно создать файл. Возможно, Вы пытаетесь перезаписать файл, защищённый от записи.");
    case replace_status::cannot_write:
      return QStringLiteral(
          "Невозможно записать содержимое файла. Возможно, Вы пытаетесь записать файл на полностью "
          "заполненный носитель информации.");
    case replace_status::replaced: break;
  }
  return {};
}

std::optional<fs::path> system_path(const QString& name) {
  // Without U+FFFD the name encodes straight back to its bytes, so the disk is not consulted.
  if (!name.contains(QChar::ReplacementCharacter)) return path_of(QFile::encodeName(name));
  // Splitting with SkipEmptyParts drops the leading slash, so the root is put back here: "/tmp/a"
  // starts from "/" and then gains "tmp" and "a".
  fs::path path = name.startsWith(QLatin1Char('/')) ? fs::path("/") : fs::path();
  for (const QString& part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    if (!part.contains(QChar::ReplacementCharacter)) {
      path /= path_of(QFile::encodeName(part));
      continue;
    }
    // The path already holds the real bytes of the earlier parts, so this lists the right folder
    // even below a name that is not UTF-8. If an earlier part does not exist yet, the listing
    // fails and the result is nothing.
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
  // A failed status gives a type that is not a regular file, so an error yields false instead of
  // an exception.
  return fs::is_regular_file(fs::status(path, error));
}

bool is_installed_program(const fs::path& executable) {
  static const std::array<fs::path, 11> system_folders{"/usr",  "/opt", "/snap",  "/app",   "/nix",   "/bin",
                                                       "/sbin", "/lib", "/lib32", "/lib64", "/libx32"};
  // Normalising works on the text alone: "/usr/../home/u/q" gives the folder "/home/u", and links
  // are not resolved.
  const fs::path folder = executable.lexically_normal().parent_path();
  return std::any_of(system_folders.begin(), system_folders.end(), [&](const fs::path& system) {
    // Paths are compared part by part, so "/usr" matches "/usr/lib" but not "/usrdata". Passing
    // both ends stops the comparison when the folder is the shorter one, even when it is empty.
    return std::mismatch(system.begin(), system.end(), folder.begin(), folder.end()).first == system.end();
  });
}

QString first_save_name(platform& desktop, const QString& name) {
  if (!QDir::isRelativePath(name)) return name;
  const bool installed = is_installed_program(desktop.executable_path());
  if (!installed && desktop.can_create_files_in(desktop.current_directory())) return name;
  // A program that is not installed gets here only when its current folder is not writable, and it
  // skips the documents folder for the home folder.
  if (const fs::path documents = desktop.documents_folder();
      installed && desktop.can_create_files_in(documents))
    return QDir(shown_path(documents)).filePath(name);
  return QDir(QDir::homePath()).filePath(name);
}

std::optional<std::string> file_contents(const fs::path& path) {
  std::error_code error;
  // Checked before opening, because a folder can open as a stream and a pipe could block.
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // Stream buffer iterators keep whitespace and zero bytes. An empty file gives an empty string,
  // not nothing.
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return bytes;
}

QString overwrite_question(const QString& file_name) {
  return QStringLiteral("Перезаписать существующий файл ") + file_name + QStringLiteral(" ?");
}

}  // namespace quarvelline::ui
