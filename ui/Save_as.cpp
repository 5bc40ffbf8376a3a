// The save command: choose a file, ask before overwriting, write the report.
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

#include "Unit_Quarvelline.h"
#include "report.h"

namespace {

using quarvelline::save_outcome;

QString overwrite_question(const QString& file_name) {
  return QStringLiteral("Перезаписать существующий файл ") + file_name + QStringLiteral(" ?");
}

// The saved case gives an empty text, so callers must test the outcome first, as Save_asClick
// does.
QString failure_message(save_outcome outcome) {
  switch (outcome) {
    case save_outcome::cannot_create:
      return QStringLiteral(
          "Невозможно создать файл. Возможно, Вы пытаетесь перезаписать файл, защищённый от записи.");
    case save_outcome::cannot_write:
      return QStringLiteral(
          "Невозможно записать содержимое файла. Возможно, Вы пытаетесь записать файл на полностью "
          "заполненный носитель информации.");
    case save_outcome::saved: break;
  }
  return {};
}

}  // namespace

// A cancelled dialog ends the command before anything changes. A refused overwrite ends it later,
// when the proposed name and the current directory have already been updated but the file is still
// untouched.
void TQuarvelline::Save_asClick(QObject*) {
  const std::optional<QString> chosen = desktop().choose_save_file(this, SaveDialog1);
  if (!chosen) return;
  const QString file_name = *chosen;
  // The dialog proposes this path next time, whatever happens to this save,
  // and leaves the current directory where the user's browsing ended.
  SaveDialog1.file_name = file_name;
  desktop().set_current_directory(QFileInfo(file_name).absolutePath());

  // The question comes up only for an existing file, and any answer other than yes counts as a
  // refusal.
  if (desktop().file_exists(file_name) &&
      desktop().ask_question(this, overwrite_question(file_name)) != quarvelline::ui::answer::yes)
    return;

  // The texts are copied from the labels rather than calculated again, so the report repeats the
  // window's own figures. Their order, Label1 to Label7, is the order in which write_report
  // receives them.
  const quarvelline::result_texts results = {Label1->text().toStdString(), Label2->text().toStdString(),
                                             Label3->text().toStdString(), Label4->text().toStdString(),
                                             Label5->text().toStdString(), Label6->text().toStdString(),
                                             Label7->text().toStdString()};
  const save_outcome outcome =
      quarvelline::write_report(file_name.toStdString(), Edit1->text().toStdString(), results);
  if (outcome != save_outcome::saved) desktop().show_message(this, failure_message(outcome));
}
