// SPDX-License-Identifier: MIT
#include "response_window.h"

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>
#include <variant>

#include "application.h"
#include "atomic_file.h"
#include "figure_view.h"
#include "file_names.h"
#include "named.h"
#include "netlist.h"
#include "report_reading.h"
#include "stage_advice.h"
#include "svg_plot.h"
#include "utf8_text.h"

namespace quarvelline::response {

namespace {

using network::pot_role;
using ui::from_utf8;
using ui::named;

const QString window_title = QStringLiteral("Кварвеллин — АЧХ регулятора тембра");

// ---- The parts ----

// The choices of the series boxes, named as the network library names them.
constexpr std::array resistor_series_choices = {network::e_series::e12, network::e_series::e24,
                                                network::e_series::e96};
constexpr std::array capacitor_series_choices = {network::e_series::e6, network::e_series::e12,
                                                 network::e_series::e24, network::e_series::e96};

// ---- The pots ----

struct pot_row {
  const char* caption;
  const char* key;  // in the settings
};
constexpr std::array<pot_row, 2> pot_rows = {
    {{"Регулятор высоких частот R1", "treble"}, {"Регулятор низких частот R3", "bass"}}};

// Points a decade of the exported netlist's sweep, as quarvelline-calc netlist takes by default.
constexpr int netlist_per_decade = 10;
// Rows of figures the window shows without scrolling, as many as the plot leaves room for.
constexpr int readouts_in_sight = 10;
constexpr int readouts_least_width = 420;
constexpr int slider_steps_per_unit = 10;  // a tenth of the 0..10 scale per arrow key
constexpr int slider_top = scale_top * slider_steps_per_unit;

QString taper_caption(const network::taper_name& t) {
  QString text = from_utf8(t.russian);
  if (t.has_mid) text += QStringLiteral(" M %");
  text += QStringLiteral(" (группа ") + from_utf8(t.group);
  if (!t.asian.empty()) text += QStringLiteral(", ") + from_utf8(t.asian);
  return text + QLatin1Char(')');
}

// ---- Tolerances ----

struct tolerance_row {
  const char* caption;
  const char* key;
  double network::tolerances::*field;
  double initial;
};
constexpr std::array<tolerance_row, 4> tolerance_rows = {{
    {"Резисторы, ±%", "resistors", &network::tolerances::resistor_percent, 5},
    {"Конденсаторы, ±%", "capacitors", &network::tolerances::capacitor_percent, 10},
    {"Регуляторы (сопротивление), ±%", "pots", &network::tolerances::pot_percent, 20},
    {"Регуляторы (доля в середине), ±%", "mid", &network::tolerances::mid_percent, 20},
}};

// ---- Files ----

const QString write_failure_text = QStringLiteral(
    "Невозможно записать файл. Возможно, он защищён от записи или носитель информации заполнен.");
const QString read_failure_text = QStringLiteral("Невозможно прочитать файл.");
const QString not_a_report_text =
    QStringLiteral("В файле нет сопротивления резисторов R1 и R3: это не отчёт Кварвеллина.");

QDoubleSpinBox* make_number(double low, double high, int decimals, const QString& suffix, const QString& name,
                            QWidget* owner) {
  auto* box = new QDoubleSpinBox(owner);
  box->setRange(low, high);
  box->setDecimals(decimals);
  box->setSuffix(suffix);
  box->setAccessibleName(name);
  box->setToolTip(name);
  box->setKeyboardTracking(false);  // one change per finished number, not per key
  return box;
}

QTableWidgetItem* read_only_item(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}

class real_desktop : public window_desktop {
 public:
  std::optional<QString> choose_open_file(QWidget* owner, const QString& title,
                                          const QStringList& name_filters) override {
    QFileDialog dialog(owner, title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(name_filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front();
  }
  std::optional<QString> find_program(const QString& name) override {
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty()) return std::nullopt;
    return path;
  }
  bool start_program(const QString& program, const QStringList& arguments) override {
    return QProcess::startDetached(program, arguments);
  }
};

}  // namespace

window_desktop& real_window_desktop() {
  static real_desktop the_desktop;
  return the_desktop;
}

QString viewer_page_address(const std::filesystem::path& help_path, const QString& page) {
  return QString::fromLatin1(ui::file_url(help_path).toEncoded()) + QStringLiteral("#xchm:/") + page;
}

// One run of the tolerance band: its cancel flag and progress, shared with the thread.
struct response_window::band_run {
  std::atomic<bool> cancelled{false};
  std::atomic<int> done{0};
  int samples = 0;
  QFuture<std::optional<std::vector<network::band_point>>> future;
};

response_window::response_window(ui::platform& desktop, window_desktop& own_desktop, QWidget* owner)
    : QMainWindow(owner), desktop_(desktop), own_desktop_(own_desktop) {
  build_window();
  build_menu();
  load_settings();
  connect_inputs();
  loading_ = false;
  // R as the user left it; a text that no longer reads stays in the field without a message.
  apply_r(false);
}

response_window::~response_window() {
  // The runs refer to nothing of the window, yet none may outlive the program's objects.
  if (band_run_) abandoned_runs_.push_back(band_run_);
  for (const auto& run : abandoned_runs_) {
    run->cancelled = true;
    run->future.waitForFinished();
  }
}

// ---- Building ----

void response_window::build_window() {
  named(this, "ResponseWindow");
  setWindowTitle(window_title);
  auto* splitter = named(new QSplitter(Qt::Horizontal, this), "Splitter");
  auto* scroller = named(new QScrollArea(splitter), "Inputs");
  scroller->setWidgetResizable(true);
  scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QWidget* inputs = build_inputs();
  scroller->setWidget(inputs);
  // The inputs at their full width; only their height scrolls.
  scroller->setMinimumWidth(inputs->sizeHint().width() + scroller->verticalScrollBar()->sizeHint().width() +
                            2 * scroller->frameWidth());
  splitter->addWidget(scroller);
  splitter->addWidget(build_outputs());
  splitter->setStretchFactor(1, 1);
  setCentralWidget(splitter);
  ui_.status = named(new QLabel(this), "Status");
  ui_.status->setAccessibleName(QStringLiteral("Состояние"));
  statusBar()->addWidget(ui_.status, 1);
  // Room for the plot beside the inputs, but never more than the screen it opens on.
  const QSize wanted(1360, 860);
  resize(screen() != nullptr ? wanted.boundedTo(screen()->availableGeometry().size() * 0.95) : wanted);
}

QWidget* response_window::build_inputs() {
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  auto* r_group = named(new QGroupBox(QStringLiteral("Исходные данные"), column), "InputGroup");
  auto* r_row = new QHBoxLayout(r_group);
  auto* caption = new QLabel(from_utf8(input_caption), r_group);
  ui_.r_field = named(new QLineEdit(r_group), "RField");
  ui_.r_field->setAccessibleName(caption->text());
  caption->setBuddy(ui_.r_field);
  ui_.calculate = named(new QPushButton(QStringLiteral("&Рассчитать"), r_group), "Calculate");
  ui_.calculate->setAccessibleName(QStringLiteral("Рассчитать"));
  r_row->addWidget(caption);
  r_row->addWidget(ui_.r_field);
  r_row->addWidget(ui_.calculate);
  layout->addWidget(r_group);
  layout->addWidget(build_parts());
  layout->addWidget(build_pots());
  layout->addWidget(build_stages());
  layout->addWidget(build_view_options());
  layout->addWidget(build_band());
  layout->addStretch(1);
  return column;
}

QWidget* response_window::build_parts() {
  auto* group = named(new QGroupBox(QStringLiteral("Детали"), nullptr), "PartsGroup");
  auto* layout = new QVBoxLayout(group);
  auto* series = new QFormLayout;
  ui_.resistor_series = named(new QComboBox(group), "ResistorSeries");
  for (const network::e_series series : resistor_series_choices)
    ui_.resistor_series->addItem(from_utf8(network::series_name(series)));
  ui_.resistor_series->setCurrentIndex(1);
  ui_.resistor_series->setAccessibleName(QStringLiteral("Ряд номиналов резисторов"));
  ui_.capacitor_series = named(new QComboBox(group), "CapacitorSeries");
  for (const network::e_series series : capacitor_series_choices)
    ui_.capacitor_series->addItem(from_utf8(network::series_name(series)));
  ui_.capacitor_series->setCurrentIndex(1);
  ui_.capacitor_series->setAccessibleName(QStringLiteral("Ряд номиналов конденсаторов"));
  series->addRow(QStringLiteral("Ряд резисторов:"), ui_.resistor_series);
  series->addRow(QStringLiteral("Ряд конденсаторов:"), ui_.capacitor_series);
  layout->addLayout(series);

  ui_.parts = named(new QTableWidget(int(result_field_count), part_column_count, group), "Parts");
  ui_.parts->setAccessibleName(QStringLiteral("Детали: расчётные, стандартные и используемые значения"));
  ui_.parts->setHorizontalHeaderLabels({QStringLiteral("Деталь"), QStringLiteral("Расчёт"),
                                        QStringLiteral("Стандартное"), QStringLiteral("Используемое")});
  ui_.parts->verticalHeader()->hide();
  ui_.parts->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  ui_.parts->setSelectionMode(QAbstractItemView::SingleSelection);
  for (std::size_t i = 0; i < result_field_count; ++i) {
    const int row = int(i);
    auto* name = read_only_item(from_utf8(network::fixed_parts[i].name));
    name->setToolTip(QString::fromStdString(field_caption(all_result_fields[i])));
    ui_.parts->setItem(row, int(part_column::name), name);
    for (const part_column c : {part_column::computed, part_column::standard})
      ui_.parts->setItem(row, int(c), read_only_item({}));
    auto* used = new QTableWidgetItem;
    used->setToolTip(QStringLiteral("Значение детали, которая у вас есть; пусто — стандартное"));
    ui_.parts->setItem(row, int(part_column::used), used);
  }
  ui_.parts->resizeRowsToContents();
  int height = ui_.parts->horizontalHeader()->sizeHint().height() + 4;
  for (int row = 0; row < ui_.parts->rowCount(); ++row) height += ui_.parts->rowHeight(row);
  ui_.parts->setFixedHeight(height);
  layout->addWidget(ui_.parts);
  return group;
}

QWidget* response_window::build_pots() {
  auto* group = named(new QGroupBox(QStringLiteral("Регуляторы"), nullptr), "PotsGroup");
  auto* layout = new QVBoxLayout(group);
  for (std::size_t i = 0; i < pot_rows.size(); ++i) {
    const QString caption = QString::fromUtf8(pot_rows[i].caption);
    auto* title = new QLabel(caption + QLatin1Char(':'), group);
    auto* row = new QHBoxLayout;
    QSlider* slider = ui_.sliders[i] = named(new QSlider(Qt::Horizontal, group), pot_rows[i].key);
    slider->setRange(0, slider_top);
    slider->setSingleStep(1);
    slider->setPageStep(slider_steps_per_unit);
    slider->setTickInterval(slider_steps_per_unit);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setValue(slider_top / 2);
    slider->setAccessibleName(caption + QStringLiteral(", положение от 0 до 10"));
    title->setBuddy(slider);
    ui_.positions[i] = new QLabel(group);
    ui_.positions[i]->setMinimumWidth(36);
    ui_.positions[i]->setAccessibleName(caption + QStringLiteral(", положение"));
    row->addWidget(slider, 1);
    row->addWidget(ui_.positions[i]);

    auto* taper_row = new QHBoxLayout;
    QComboBox* taper = ui_.tapers[i] = new QComboBox(group);
    for (const network::taper_name& t : network::taper_names) taper->addItem(taper_caption(t));
    taper->setCurrentIndex(int(network::default_taper.kind));
    taper->setAccessibleName(caption + QStringLiteral(", закон изменения сопротивления"));
    QDoubleSpinBox* mid = ui_.mids[i] =
        make_number(network::lowest_mid * 100, network::highest_mid * 100, 1, QStringLiteral(" %"),
                    caption + QStringLiteral(", доля сопротивления в середине (M)"), group);
    mid->setValue(network::default_taper.mid * 100);
    taper_row->addWidget(new QLabel(QStringLiteral("Закон:"), group));
    taper_row->addWidget(taper, 1);
    taper_row->addWidget(new QLabel(QStringLiteral("M ="), group));
    taper_row->addWidget(mid);

    auto* end_row = new QFormLayout;
    ui_.end_ohms[i] = make_number(0, 100000, 0, QStringLiteral(" Ом"),
                                  caption + QStringLiteral(", остаточное сопротивление на концах"), group);
    end_row->addRow(QStringLiteral("Остаточное сопротивление на концах:"), ui_.end_ohms[i]);
    layout->addWidget(title);
    layout->addLayout(row);
    layout->addLayout(taper_row);
    layout->addLayout(end_row);
  }
  return group;
}

QWidget* response_window::build_stages() {
  auto* group = named(new QGroupBox(QStringLiteral("Источник и нагрузка"), nullptr), "StagesGroup");
  auto* form = new QFormLayout(group);
  ui_.source_ohms =
      make_number(0, 10e6, 0, QStringLiteral(" Ом"), QStringLiteral("Сопротивление источника"), group);
  form->addRow(QStringLiteral("Сопротивление источника:"), ui_.source_ohms);
  ui_.load = named(new QCheckBox(QStringLiteral("Нагрузка, сопротивление:"), group), "Load");
  ui_.load->setAccessibleName(QStringLiteral("Есть резистивная нагрузка"));
  ui_.load_kohm =
      make_number(0.001, 100000, 3, QStringLiteral(" кОм"), QStringLiteral("Сопротивление нагрузки"), group);
  ui_.load_kohm->setValue(1000);
  form->addRow(ui_.load, ui_.load_kohm);
  ui_.load_pf = make_number(0, 1e7, 0, QStringLiteral(" пФ"), QStringLiteral("Ёмкость нагрузки"), group);
  form->addRow(QStringLiteral("Ёмкость нагрузки:"), ui_.load_pf);
  return group;
}

QWidget* response_window::build_view_options() {
  auto* group = named(new QGroupBox(QStringLiteral("График"), nullptr), "ViewGroup");
  auto* layout = new QVBoxLayout(group);
  const auto check = [&](QCheckBox*& box, const char* name, const QString& text) {
    box = named(new QCheckBox(text, group), name);
    box->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    layout->addWidget(box);
  };
  check(ui_.wide_range, "WideRange", QStringLiteral("&Частоты от 10 Гц до 100 кГц"));
  check(ui_.phase, "Phase", QStringLiteral("&Фаза"));
  check(ui_.normalise, "Normalise", QStringLiteral("&Нормировать к 1 кГц"));
  check(ui_.exact, "Exact", QStringLiteral("&Кривая с точными (неокруглёнными) значениями деталей"));
  return group;
}

QWidget* response_window::build_band() {
  auto* group = named(new QGroupBox(QStringLiteral("Разброс параметров деталей"), nullptr), "BandGroup");
  auto* form = new QFormLayout(group);
  ui_.band = named(new QCheckBox(QStringLiteral("&Показать полосу 5–95 %"), group), "Band");
  ui_.band->setAccessibleName(QStringLiteral("Показать полосу разброса 5–95 %"));
  form->addRow(ui_.band);
  for (std::size_t i = 0; i < tolerance_rows.size(); ++i) {
    const QString caption = QString::fromUtf8(tolerance_rows[i].caption);
    ui_.tolerances[i] = make_number(0, 99, 1, QStringLiteral(" %"), caption, group);
    ui_.tolerances[i]->setValue(tolerance_rows[i].initial);
    form->addRow(caption + QLatin1Char(':'), ui_.tolerances[i]);
  }
  ui_.samples = named(new QSpinBox(group), "Samples");
  ui_.samples->setRange(10, 100000);
  ui_.samples->setValue(400);
  ui_.samples->setAccessibleName(QStringLiteral("Число испытаний"));
  ui_.samples->setKeyboardTracking(false);
  form->addRow(QStringLiteral("Число испытаний:"), ui_.samples);
  auto* row = new QHBoxLayout;
  ui_.progress = named(new QProgressBar(group), "BandProgress");
  ui_.progress->setAccessibleName(QStringLiteral("Расчёт разброса"));
  ui_.progress->setVisible(false);
  ui_.cancel_band = named(new QPushButton(QStringLiteral("Прервать"), group), "CancelBand");
  ui_.cancel_band->setAccessibleName(QStringLiteral("Прервать расчёт разброса"));
  ui_.cancel_band->setVisible(false);
  row->addWidget(ui_.progress, 1);
  row->addWidget(ui_.cancel_band);
  form->addRow(row);
  band_delay_ = new QTimer(this);
  band_delay_->setSingleShot(true);
  band_delay_->setInterval(300);
  band_progress_ = new QTimer(this);
  band_progress_->setInterval(100);
  return group;
}

QWidget* response_window::build_outputs() {
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  ui_.plot = named(new figure_view(column), "Plot");
  ui_.plot->setAccessibleName(QStringLiteral("График АЧХ"));
  // Laid out again at the new size; the curves stay as they are.
  connect(ui_.plot, &figure_view::resized, this, [this] { show_figure(); });
  layout->addWidget(ui_.plot, 1);
  auto* row = new QHBoxLayout;
  ui_.readouts = named(new QTableWidget(0, 2, column), "Readouts");
  ui_.readouts->setAccessibleName(QStringLiteral("Показатели регулятора"));
  ui_.readouts->setHorizontalHeaderLabels({QStringLiteral("Показатель"), QStringLiteral("Значение")});
  ui_.readouts->verticalHeader()->hide();
  ui_.readouts->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Sized to the contents, never stretched: the table's width is what they need.
  ui_.readouts->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ui_.readouts->setMinimumWidth(readouts_least_width);
  ui_.readouts->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  row->addWidget(ui_.readouts);
  ui_.warning = named(new QLabel(column), "Warning");
  ui_.warning->setWordWrap(true);
  ui_.warning->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  ui_.warning->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  ui_.warning->setAccessibleName(QStringLiteral("Предупреждение"));
  // Below the table, the column's whole width to wrap in, and only when it says something.
  ui_.warning->setVisible(false);
  row->addStretch(1);
  layout->addLayout(row);
  layout->addWidget(ui_.warning);
  return column;
}

void response_window::build_menu() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&Файл"));
  const auto add = [this](QMenu* menu, const QString& text, QKeySequence key, auto handler) {
    QAction* action = menu->addAction(text);
    action->setShortcut(key);
    connect(action, &QAction::triggered, this, [this, handler] { ui::run_guarded(desktop_, this, handler); });
    return action;
  };
  add(file, QStringLiteral("&Открыть отчёт…"), QKeySequence::Open, [this] { open_report_with_dialog(); });
  file->addSeparator();
  add(file, QStringLiteral("Сохранить рисунок &SVG…"), QKeySequence::Save, [this] {
    save_with_dialog(QStringLiteral("Сохранить рисунок"), QStringLiteral("Рисунки SVG (*.svg)"),
                     QStringLiteral("svg"), &response_window::save_svg);
  });
  add(file, QStringLiteral("Сохранить рисунок &PNG…"), {}, [this] {
    save_with_dialog(QStringLiteral("Сохранить рисунок"), QStringLiteral("Рисунки PNG (*.png)"),
                     QStringLiteral("png"), &response_window::save_png);
  });
  add(file, QStringLiteral("Сохранить &данные CSV…"), {}, [this] {
    save_with_dialog(QStringLiteral("Сохранить данные графика"), QStringLiteral("Таблицы CSV (*.csv)"),
                     QStringLiteral("csv"), &response_window::save_csv);
  });
  add(file, QStringLiteral("Сохранить с&хему SPICE…"), {}, [this] {
    save_with_dialog(QStringLiteral("Сохранить схему для SPICE"), QStringLiteral("Схемы SPICE (*.cir)"),
                     QStringLiteral("cir"), &response_window::save_netlist);
  });
  file->addSeparator();
  add(file, QStringLiteral("В&ыход"), QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); });
  QMenu* help = menuBar()->addMenu(QStringLiteral("Спр&авка"));
  add(help, QStringLiteral("Файл &справки"), QKeySequence(Qt::Key_F1), [this] { open_help(); });
}

void response_window::connect_inputs() {
  const auto guarded = [this](auto handler) {
    return [this, handler] {
      if (!loading_) ui::run_guarded(desktop_, this, handler);
    };
  };
  connect(ui_.calculate, &QPushButton::clicked, this, guarded([this] { calculate(); }));
  connect(ui_.r_field, &QLineEdit::returnPressed, this, guarded([this] { calculate(); }));
  for (QComboBox* box : {ui_.resistor_series, ui_.capacitor_series})
    connect(box, &QComboBox::currentIndexChanged, this, guarded([this] {
              fill_parts_table();
              inputs_changed();
            }));
  connect(ui_.parts, &QTableWidget::cellChanged, this, [this](int row, int column) {
    if (!loading_) ui::run_guarded(desktop_, this, [&] { part_edited(row, column); });
  });
  for (std::size_t i = 0; i < ui_.sliders.size(); ++i) {
    const auto role = static_cast<pot_role>(i);
    connect(ui_.sliders[i], &QSlider::valueChanged, this, guarded([this, role] { pot_moved(role); }));
    connect(ui_.tapers[i], &QComboBox::currentIndexChanged, this, guarded([this] { inputs_changed(); }));
    connect(ui_.mids[i], &QDoubleSpinBox::valueChanged, this, guarded([this] { inputs_changed(); }));
    connect(ui_.end_ohms[i], &QDoubleSpinBox::valueChanged, this, guarded([this] { inputs_changed(); }));
  }
  for (QDoubleSpinBox* box : {ui_.source_ohms, ui_.load_kohm, ui_.load_pf})
    connect(box, &QDoubleSpinBox::valueChanged, this, guarded([this] { inputs_changed(); }));
  connect(ui_.load, &QCheckBox::toggled, this, guarded([this] { inputs_changed(); }));
  connect(ui_.wide_range, &QCheckBox::toggled, this, guarded([this] {
            band_.reset();  // on the other frequencies
            inputs_changed();
          }));
  for (QCheckBox* box : {ui_.phase, ui_.normalise, ui_.exact})
    connect(box, &QCheckBox::toggled, this, guarded([this] {
              redraw();
              save_settings();
            }));
  connect(ui_.band, &QCheckBox::toggled, this, guarded([this] {
            if (!ui_.band->isChecked()) {
              cancel_band();
              band_.reset();
              redraw();
            } else {
              schedule_band();
            }
            save_settings();
          }));
  for (QDoubleSpinBox* box : ui_.tolerances)
    connect(box, &QDoubleSpinBox::valueChanged, this, guarded([this] {
              schedule_band();
              save_settings();
            }));
  connect(ui_.samples, &QSpinBox::valueChanged, this, guarded([this] {
            schedule_band();
            save_settings();
          }));
  connect(ui_.cancel_band, &QPushButton::clicked, this, guarded([this] { cancel_band(); }));
  connect(band_delay_, &QTimer::timeout, this, guarded([this] { start_band(); }));
  connect(band_progress_, &QTimer::timeout, this, [this] {
    if (band_run_) ui_.progress->setValue(band_run_->done.load());
  });
  connect(&band_watcher_, &QFutureWatcherBase::finished, this, guarded([this] { band_finished(); }));
}

// ---- Settings ----

namespace {

QSettings window_settings() {
  return QSettings(QString::fromLatin1(settings_organisation), QString::fromLatin1(settings_application));
}

std::string_view part_key(std::size_t field) { return network::fixed_parts[field].name; }

}  // namespace

void response_window::load_settings() {
  QSettings s = window_settings();
  ui_.r_field->setText(s.value(QStringLiteral("r"), QStringLiteral("120")).toString());
  ui_.resistor_series->setCurrentIndex(s.value(QStringLiteral("resistor_series"), 1).toInt());
  ui_.capacitor_series->setCurrentIndex(s.value(QStringLiteral("capacitor_series"), 1).toInt());
  for (std::size_t i = 0; i < result_field_count; ++i) {
    const QVariant own = s.value(QStringLiteral("own/") + from_utf8(part_key(i)));
    if (own.isValid() && own.toDouble() > 0 && std::isfinite(own.toDouble())) own_[i] = own.toDouble();
  }
  for (std::size_t i = 0; i < pot_rows.size(); ++i) {
    const QString key = QString::fromLatin1(pot_rows[i].key);
    ui_.sliders[i]->setValue(s.value(key + QStringLiteral("/position"), slider_top / 2).toInt());
    ui_.tapers[i]->setCurrentIndex(
        s.value(key + QStringLiteral("/taper"), int(network::default_taper.kind)).toInt());
    ui_.mids[i]->setValue(s.value(key + QStringLiteral("/mid"), network::default_taper.mid * 100).toDouble());
    // Before each pot had its own, one end resistance served both.
    ui_.end_ohms[i]->setValue(
        s.value(key + QStringLiteral("/end_ohms"), s.value(QStringLiteral("end_ohms"), 0)).toDouble());
  }
  last_moved_ = s.value(QStringLiteral("last_moved"), 1).toInt() == 0 ? pot_role::treble : pot_role::bass;
  ui_.source_ohms->setValue(s.value(QStringLiteral("source_ohms"), 0).toDouble());
  ui_.load->setChecked(s.value(QStringLiteral("load"), false).toBool());
  ui_.load_kohm->setValue(s.value(QStringLiteral("load_kohm"), 1000).toDouble());
  ui_.load_pf->setValue(s.value(QStringLiteral("load_pf"), 0).toDouble());
  ui_.wide_range->setChecked(s.value(QStringLiteral("wide_range"), false).toBool());
  ui_.phase->setChecked(s.value(QStringLiteral("phase"), false).toBool());
  ui_.normalise->setChecked(s.value(QStringLiteral("normalise"), false).toBool());
  ui_.exact->setChecked(s.value(QStringLiteral("exact"), false).toBool());
  ui_.band->setChecked(s.value(QStringLiteral("band"), false).toBool());
  for (std::size_t i = 0; i < tolerance_rows.size(); ++i)
    ui_.tolerances[i]->setValue(
        s.value(QStringLiteral("tolerance/") + QString::fromLatin1(tolerance_rows[i].key),
                tolerance_rows[i].initial)
            .toDouble());
  ui_.samples->setValue(s.value(QStringLiteral("samples"), 400).toInt());
}

void response_window::save_settings() const {
  if (loading_) return;
  QSettings s = window_settings();
  s.setValue(QStringLiteral("r"), ui_.r_field->text());
  s.setValue(QStringLiteral("resistor_series"), ui_.resistor_series->currentIndex());
  s.setValue(QStringLiteral("capacitor_series"), ui_.capacitor_series->currentIndex());
  for (std::size_t i = 0; i < result_field_count; ++i) {
    const QString key = QStringLiteral("own/") + from_utf8(part_key(i));
    if (own_[i])
      s.setValue(key, *own_[i]);
    else
      s.remove(key);
  }
  for (std::size_t i = 0; i < pot_rows.size(); ++i) {
    const QString key = QString::fromLatin1(pot_rows[i].key);
    s.setValue(key + QStringLiteral("/position"), ui_.sliders[i]->value());
    s.setValue(key + QStringLiteral("/taper"), ui_.tapers[i]->currentIndex());
    s.setValue(key + QStringLiteral("/mid"), ui_.mids[i]->value());
    s.setValue(key + QStringLiteral("/end_ohms"), ui_.end_ohms[i]->value());
  }
  s.remove(QStringLiteral("end_ohms"));
  s.setValue(QStringLiteral("last_moved"), int(last_moved_));
  s.setValue(QStringLiteral("source_ohms"), ui_.source_ohms->value());
  s.setValue(QStringLiteral("load"), ui_.load->isChecked());
  s.setValue(QStringLiteral("load_kohm"), ui_.load_kohm->value());
  s.setValue(QStringLiteral("load_pf"), ui_.load_pf->value());
  s.setValue(QStringLiteral("wide_range"), ui_.wide_range->isChecked());
  s.setValue(QStringLiteral("phase"), ui_.phase->isChecked());
  s.setValue(QStringLiteral("normalise"), ui_.normalise->isChecked());
  s.setValue(QStringLiteral("exact"), ui_.exact->isChecked());
  s.setValue(QStringLiteral("band"), ui_.band->isChecked());
  for (std::size_t i = 0; i < tolerance_rows.size(); ++i)
    s.setValue(QStringLiteral("tolerance/") + QString::fromLatin1(tolerance_rows[i].key),
               ui_.tolerances[i]->value());
  s.setValue(QStringLiteral("samples"), ui_.samples->value());
}

void response_window::closeEvent(QCloseEvent* event) {
  save_settings();
  QMainWindow::closeEvent(event);
}

// ---- What the inputs mean ----

text::decimal_separator response_window::separator() const {
  return text::decimal_separator::of(desktop_.decimal_separator()).value_or(text::decimal_separator{});
}

network::value_choice response_window::choice() const {
  network::value_choice c;
  c.resistor_series = resistor_series_choices[std::size_t(std::max(0, ui_.resistor_series->currentIndex()))];
  c.capacitor_series =
      capacitor_series_choices[std::size_t(std::max(0, ui_.capacitor_series->currentIndex()))];
  return c;
}

network::controls response_window::controls() const {
  network::controls c;
  c.treble = double(ui_.sliders[0]->value()) / slider_top;
  c.bass = double(ui_.sliders[1]->value()) / slider_top;
  for (std::size_t i = 0; i < c.tapers.size(); ++i) {
    c.tapers[i] = {network::taper_names[std::size_t(std::max(0, ui_.tapers[i]->currentIndex()))].kind,
                   ui_.mids[i]->value() / 100};
    c.end_ohms[i] = ui_.end_ohms[i]->value();
  }
  c.source_ohms = ui_.source_ohms->value();
  if (ui_.load->isChecked()) c.load_ohms = ui_.load_kohm->value() * 1e3;
  c.load_farads = ui_.load_pf->value() * 1e-12;
  return c;
}

std::optional<float> response_window::r_kohm() const { return r_kohm_; }

std::optional<network::part_values> response_window::used_values() const {
  if (!computed_ || !r_kohm_) return std::nullopt;
  std::optional<network::part_values> v = network::part_values_from_components(*computed_, choice());
  if (!v) return std::nullopt;
  for (std::size_t i = 0; i < result_field_count; ++i)
    if (own_[i]) v->fixed[i] = *own_[i] * network::unit_scale(i);
  return v;
}

bool response_window::band_running() const { return band_run_ != nullptr; }

// ---- R ----

void response_window::calculate() { apply_r(true); }

void response_window::calculate(const QString& text) {
  ui_.r_field->setText(text);
  apply_r(true);
}

void response_window::apply_r(bool with_messages) {
  const std::string text = ui_.r_field->text().toStdString();
  const char32_t separator_char = desktop_.decimal_separator();
  tone_block_result outcome = calc_message::check_error;
  try {
    outcome = compute_tone_block(text, separator_char);
  } catch (...) {
    outcome = calc_message::check_error;
  }
  if (const auto* message = std::get_if<calc_message>(&outcome)) {
    if (with_messages) desktop_.show_message(this, from_utf8(message_text(*message)));
    return;
  }
  r_text_ = ui_.r_field->text();
  computed_ = std::get<component_values>(outcome);
  r_kohm_ = computed_->R;
  if (!format_results(*computed_, separator_char)) {
    if (with_messages) desktop_.show_message(this, from_utf8(message_text(calc_message::display_error)));
    computed_.reset();
    return;
  }
  fill_parts_table();
  inputs_changed();
}

// ---- The parts table ----

void response_window::fill_parts_table() {
  const bool was_loading = std::exchange(loading_, true);
  const char32_t separator_char = desktop_.decimal_separator();
  const text::decimal_separator sep = separator();
  const std::optional<network::part_values> standard =
      computed_ && r_kohm_ ? network::part_values_from_components(*computed_, choice()) : std::nullopt;
  for (std::size_t i = 0; i < result_field_count; ++i) {
    const int row = int(i);
    const result_field field = all_result_fields[i];
    QString computed_text, standard_text, used_text;
    if (computed_) {
      if (const std::optional<std::string> text = display_text(field, (*computed_)[field], separator_char))
        computed_text = from_utf8(*text);
    }
    if (standard)
      standard_text =
          from_utf8(text::scaled_decimal_text(standard->fixed[i], -network::shown_unit_exponents[i], sep));
    used_text = own_[i] ? from_utf8(text::decimal_text(*own_[i], sep)) : standard_text;
    ui_.parts->item(row, int(part_column::computed))->setText(computed_text);
    ui_.parts->item(row, int(part_column::standard))->setText(standard_text);
    QTableWidgetItem* used = ui_.parts->item(row, int(part_column::used));
    used->setText(used_text);
    QFont font = used->font();
    font.setBold(own_[i].has_value());  // a part of the user's own stands out
    used->setFont(font);
  }
  loading_ = was_loading;
}

void response_window::part_edited(int row, int column) {
  if (column != int(part_column::used) || row < 0 || row >= int(result_field_count)) return;
  const auto field = std::size_t(row);
  QString text = ui_.parts->item(row, column)->text().trimmed();
  if (text.isEmpty()) {
    own_[field].reset();
  } else {
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool read = false;
    const double value = text.toDouble(&read);
    if (!read || !std::isfinite(value) || !(value > 0)) {
      show_status(QStringLiteral("%1: не число больше нуля; осталось прежнее значение.")
                      .arg(from_utf8(network::fixed_parts[field].name)));
      fill_parts_table();
      return;
    }
    const QString standard = ui_.parts->item(row, int(part_column::standard))->text();
    standard.isEmpty() || QString(standard).replace(QLatin1Char(','), QLatin1Char('.')).toDouble() != value
        ? own_[field] = value
        : own_[field] = std::nullopt;
  }
  fill_parts_table();
  inputs_changed();
}

// ---- Reactions ----

void response_window::pot_moved(pot_role role) {
  last_moved_ = role;
  redraw();
  if (ui_.band->isChecked()) {
    cancel_band();
    band_.reset();
    schedule_band();
  }
  save_settings();
}

void response_window::inputs_changed() {
  for (std::size_t i = 0; i < ui_.mids.size(); ++i)
    ui_.mids[i]->setEnabled(
        network::taper_names[std::size_t(std::max(0, ui_.tapers[i]->currentIndex()))].has_mid);
  ui_.load_kohm->setEnabled(ui_.load->isChecked());
  update_summary();
  band_.reset();
  redraw();
  schedule_band();
  save_settings();
}

void response_window::set_warning(const QString& text) {
  ui_.warning->setText(text);
  ui_.warning->setVisible(!text.isEmpty());
}

void response_window::show_status(const QString& text) { ui_.status->setText(text); }

void response_window::update_summary() {
  ui_.readouts->setRowCount(0);
  set_warning({});
  const std::optional<network::part_values> v = used_values();
  if (!v) return;
  const network::controls c = controls();
  if (network::end_ohms_error(c, v->pot_ohms)) {
    QStringList lines;
    for (std::size_t i = 0; i < network::pots.size(); ++i)
      if (network::end_ohms_error(c, static_cast<pot_role>(i), v->pot_ohms))
        lines << QStringLiteral("Остаточное сопротивление на концах %1 не оставляет дорожки регулятора.")
                     .arg(from_utf8(network::pots[i].name));
    set_warning(lines.join(QLatin1Char('\n')));
    return;
  }
  const network::summary_figures s = network::summarise(*v, c);
  const network::pot_advice advice = network::advise_pot(*v, c, network::default_pot_series);
  const text::decimal_separator sep = separator();
  const std::vector<readout> rows = readouts(s, advice, network::default_pot_series, sep);
  ui_.readouts->setRowCount(int(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ui_.readouts->setItem(int(i), 0, read_only_item(from_utf8(rows[i].name)));
    ui_.readouts->setItem(int(i), 1, read_only_item(from_utf8(rows[i].value)));
  }
  // The boosts, ranges and turnovers in sight, the plot still tall; the rest a scroll away.
  ui_.readouts->resizeRowsToContents();
  int height = ui_.readouts->horizontalHeader()->height() + 2 * ui_.readouts->frameWidth();
  for (int row = 0; row < std::min(ui_.readouts->rowCount(), readouts_in_sight); ++row)
    height += ui_.readouts->rowHeight(row);
  ui_.readouts->setFixedHeight(height);
  // Wide enough for the longest name and value beside the scroll bar.
  ui_.readouts->resizeColumnsToContents();
  int width = 2 * ui_.readouts->frameWidth() + ui_.readouts->verticalScrollBar()->sizeHint().width();
  for (int column = 0; column < ui_.readouts->columnCount(); ++column)
    width += ui_.readouts->columnWidth(column);
  ui_.readouts->setMinimumWidth(std::max(width, readouts_least_width));
  set_warning(from_utf8(stage_warning(s, c, advice, network::default_pot_series, sep)));
}

void response_window::redraw() {
  for (std::size_t i = 0; i < ui_.sliders.size(); ++i)
    ui_.positions[i]->setText(from_utf8(
        text::number_text(double(ui_.sliders[i]->value()) / slider_steps_per_unit, 1, separator())));
  const std::optional<network::part_values> v = used_values();
  const network::controls c = controls();
  if (!v || network::end_ohms_error(c, v->pot_ohms) || network::controls_error(c)) {
    drawn_ = {};
    show_figure();
    ui_.plot->setAccessibleDescription(QStringLiteral("Нет графика: нет рассчитанных деталей."));
    return;
  }
  figure_request request;
  request.used = *v;
  if (ui_.exact->isChecked())
    request.exact =
        network::part_values_from_components(*computed_, {.origin = network::value_origin::exact_single});
  request.controls = c;
  request.last_moved = last_moved_;
  request.range = ui_.wide_range->isChecked() ? frequency_range::wide : frequency_range::audio;
  request.phase = ui_.phase->isChecked();
  request.normalise = ui_.normalise->isChecked();
  request.band = band_;
  request.r_text = r_text_.toStdString();
  request.separator = separator();
  QStringList own;
  for (std::size_t i = 0; i < result_field_count; ++i)
    if (own_[i]) own << from_utf8(network::fixed_parts[i].name);
  std::string parts = "резисторы " + std::string(network::series_name(*choice().resistor_series)) +
                      ", конденсаторы " + std::string(network::series_name(*choice().capacitor_series));
  if (!own.isEmpty()) parts += ", свои: " + own.join(QStringLiteral(", ")).toStdString();
  request.parts = parts;
  drawn_ = make_window_figure(request);
  show_figure();
  ui_.plot->setAccessibleDescription(from_utf8(figure_summary(request, drawn_)));
}

void response_window::show_figure() {
  drawn_.figure.size = plot::figure_size{double(ui_.plot->width()), double(ui_.plot->height())};
  ui_.plot->show_document(QByteArray::fromStdString(plot::svg_document(drawn_.figure)));
}

std::string response_window::document_svg() const {
  plot::figure document = drawn_.figure;
  document.size.reset();
  return plot::svg_document(document);
}

// ---- The tolerance band ----

void response_window::schedule_band() {
  if (!ui_.band->isChecked() || loading_) return;
  band_delay_->start();
}

void response_window::start_band() {
  band_delay_->stop();
  cancel_band();
  const std::optional<network::part_values> v = used_values();
  const network::controls c = controls();
  if (!v || network::end_ohms_error(c, v->pot_ohms) || network::controls_error(c)) return;
  network::tolerances t;
  for (std::size_t i = 0; i < tolerance_rows.size(); ++i)
    t.*tolerance_rows[i].field = ui_.tolerances[i]->value();
  if (const auto error = network::tolerances_error(t)) return show_status(from_utf8(*error));
  // A drawn track no longer than its two ends is no pot: say so rather than draw it.
  if (const std::optional<pot_role> short_pot = network::pot_with_short_drawn_track(c, t, v->pot_ohms)) {
    band_.reset();
    redraw();
    return show_status(
        QStringLiteral("Разброс сопротивления %1 может дать дорожку не длиннее двух остаточных сопротивлений "
                       "на её концах: уменьшите разброс или остаточное сопротивление.")
            .arg(from_utf8(network::pots[std::size_t(*short_pot)].name)));
  }

  auto run = std::make_shared<band_run>();
  run->samples = ui_.samples->value();
  const std::vector<double> hz =
      window_frequencies(ui_.wide_range->isChecked() ? frequency_range::wide : frequency_range::audio);
  // The thread holds the run, not the window.
  run->future = QtConcurrent::run([run, values = *v, c, t, hz] {
    return network::tolerance_band(values, c, t, run->samples, band_seed, hz, [&run](int done) {
      run->done = done;
      return !run->cancelled.load();
    });
  });
  band_run_ = run;
  ui_.progress->setRange(0, run->samples);
  ui_.progress->setValue(0);
  ui_.progress->setVisible(true);
  ui_.cancel_band->setVisible(true);
  band_progress_->start();
  show_status(QStringLiteral("Расчёт разброса…"));
  band_watcher_.setFuture(run->future);
}

void response_window::cancel_band() {
  if (!band_run_) return;
  band_run_->cancelled = true;
  abandoned_runs_.push_back(band_run_);
  band_run_.reset();
  band_watcher_.setFuture({});
  band_progress_->stop();
  ui_.progress->setVisible(false);
  ui_.cancel_band->setVisible(false);
  show_status(QStringLiteral("Расчёт разброса прерван."));
}

void response_window::band_finished() {
  std::erase_if(abandoned_runs_, [](const auto& run) { return run->future.isFinished(); });
  if (!band_run_ || !band_run_->future.isFinished()) return;
  const std::shared_ptr<band_run> run = std::exchange(band_run_, nullptr);
  band_progress_->stop();
  ui_.progress->setVisible(false);
  ui_.cancel_band->setVisible(false);
  band_ = run->future.result();
  show_status(band_ ? QString() : QStringLiteral("Расчёт разброса прерван."));
  redraw();
}

// ---- Files ----

void response_window::save_with_dialog(const QString& title, const QString& filter, const QString& suffix,
                                       bool (response_window::*save)(const std::filesystem::path&)) {
  ui::save_dialog_settings settings{title,
                                    {filter, QStringLiteral("Все файлы (*.*)")},
                                    filter,
                                    suffix,
                                    ui::first_save_name(desktop_, QStringLiteral("АЧХ R = ") + r_text_)};
  const std::optional<QString> chosen = desktop_.choose_save_file(this, settings);
  if (!chosen) return;
  const std::optional<std::filesystem::path> path = ui::system_path(*chosen);
  if (!path) return desktop_.show_message(this, ui::unrepresentable_path_text);
  if (desktop_.file_exists(*path) &&
      desktop_.ask_question(this, ui::overwrite_question(*chosen)) != ui::answer::yes)
    return;
  (this->*save)(*path);
}

// As the main window saves its report: the old content stays unless the new is whole.
bool response_window::write_file(const std::filesystem::path& path, const QByteArray& bytes) {
  const std::string_view content(bytes.constData(), std::size_t(bytes.size()));
  if (!replace_file_contents(path.native(), content).replaced()) {
    desktop_.show_message(this, write_failure_text);
    return false;
  }
  return true;
}

bool response_window::save_svg(const std::filesystem::path& path) {
  return write_file(path, QByteArray::fromStdString(document_svg()));
}

bool response_window::save_png(const std::filesystem::path& path) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Twice the document's width, for a sharp print.
  const QImage picture = svg_image(QByteArray::fromStdString(document_svg()), 2 * int(plot::figure_width));
  if (picture.isNull() || !picture.save(&buffer, "PNG")) {
    desktop_.show_message(this, write_failure_text);
    return false;
  }
  return write_file(path, bytes);
}

bool response_window::save_csv(const std::filesystem::path& path) {
  // UTF-8 with its mark, so that spreadsheets do not take it for the ANSI code page.
  return write_file(path,
                    QByteArray("\xEF\xBB\xBF") + QByteArray::fromStdString(csv_text(drawn_, separator())));
}

bool response_window::save_netlist(const std::filesystem::path& path) {
  const std::optional<network::part_values> v = used_values();
  if (!v) {
    desktop_.show_message(this, QStringLiteral("Сначала рассчитайте детали."));
    return false;
  }
  return write_file(path,
                    QByteArray::fromStdString(network::spice_netlist(*v, controls(), netlist_per_decade)));
}

void response_window::open_report_with_dialog() {
  const std::optional<QString> chosen = own_desktop_.choose_open_file(
      this, QStringLiteral("Открыть отчёт"),
      {QStringLiteral("Текстовые документы (*.txt)"), QStringLiteral("Все файлы (*.*)")});
  if (!chosen) return;
  const std::optional<std::filesystem::path> path = ui::system_path(*chosen);
  if (!path) return desktop_.show_message(this, ui::unrepresentable_path_text);
  open_report(*path);
}

bool response_window::open_report(const std::filesystem::path& path) {
  const std::optional<std::string> bytes = ui::file_contents(path);
  if (!bytes) {
    desktop_.show_message(this, read_failure_text);
    return false;
  }
  const std::optional<std::string> r = r_text_from_report(*bytes);
  if (!r) {
    desktop_.show_message(this, not_a_report_text);
    return false;
  }
  calculate(from_utf8(*r));
  return true;
}

void response_window::open_help() {
  const std::filesystem::path folder = desktop_.executable_path().parent_path();
  const std::filesystem::path help = folder / help_file_name;
  if (folder.empty() || !ui::leads_to_a_file(help))
    return desktop_.show_message(this, ui::help_missing_text());
  // xCHM opens the file at this window's page; any other viewer at its first page.
  if (const std::optional<QString> viewer = own_desktop_.find_program(QString::fromLatin1(help_viewer)))
    if (own_desktop_.start_program(*viewer, {viewer_page_address(help, QString::fromLatin1(help_page))}))
      return;
  if (!desktop_.open_document(this, help)) desktop_.show_message(this, ui::no_help_viewer_text());
}

}  // namespace quarvelline::response
