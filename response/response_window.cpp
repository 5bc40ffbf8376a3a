// SPDX-License-Identifier: MIT
#include "response_window.h"

#include <sys/stat.h>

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
#include <QSignalBlocker>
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
#include <cerrno>
#include <cmath>
#include <variant>

#include "application.h"
#include "atomic_file.h"
#include "band_panel.h"
#include "design_file.h"
#include "design_panel.h"
#include "figure_view.h"
#include "file_names.h"
#include "help_file.h"
#include "named.h"
#include "netlist.h"
#include "outputs_panel.h"
#include "own_font.h"
#include "pots_panel.h"
#include "r_panel.h"
#include "report_reading.h"
#include "setting_faults.h"
#include "stage_advice.h"
#include "stages_panel.h"
#include "svg_plot.h"
#include "unit_edit.h"
#include "unit_input.h"
#include "utf8_text.h"
#include "view_panel.h"
#include "wheel_guard.h"

namespace quarvelline::response {

namespace {

using network::pot_role;
using ui::from_utf8;
using ui::named;

// Runs the frequency response window: it turns the panels' inputs into part values, a figure, a
// summary and a tolerance band, and moves designs to and from files. An accepted R becomes
// computed_ and r_kohm_ in apply_r; used_values lays the user's own parts_ over the standard ones,
// and the figure, the summary, the held axes and the band are worked out from that. The last three
// run on pool threads with copies of the inputs and come back through future watchers. Signals are
// connected only after the settings are loaded, and later changes restart a timer that saves them.
const QString window_title = QStringLiteral("Кварвеллин — АЧХ регулятора тембра");
const QString restore_question =
    QStringLiteral("Вернуть все исходные данные к исходным значениям? Ваши значения деталей будут забыты.");

// After the last change, for a window that is never closed: killed, or the session ended.
constexpr int settings_save_delay_ms = 3000;
// The window's least first size, and the plot's width beside the inputs.
constexpr int least_width = 1360;
constexpr int least_height = 860;
constexpr int least_plot_width = 900;

// R as the files keep it: the separator before the fraction a '.', the rest
// as typed (the core accepted it so).
//   "4,7", ',' -> "4.7"
std::string file_r_text(const QString& typed, text::decimal_separator separator) {
  // The copy is needed because replace() edits the string it is called on, and `typed` is const.
  return QString(typed).replace(from_utf8(separator.utf8()), QStringLiteral(".")).toStdString();
}

// ---- Files ----

const QString read_failure_text = QStringLiteral("Невозможно прочитать файл.");
// The picture is drawn in memory before any file is touched: no file to blame.
const QString picture_failure_text = QStringLiteral("Невозможно построить рисунок PNG.");
const QString nothing_calculated_text = QStringLiteral("Сначала рассчитайте детали.");
const QString not_a_report_text =
    QStringLiteral("В файле нет сопротивления резисторов R1 и R3: это не отчёт Кварвеллина.");

// The window's Qt-backed services. It holds no state, so a single instance can serve any number of
// windows.
class real_desktop : public window_desktop {
 public:
  std::optional<QString> choose_open_file(QWidget* owner, const QString& title,
                                          const QStringList& name_filters) override {
    QFileDialog dialog(owner, title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(name_filters);
    // exec() runs an event loop of its own, so the window's timers and finished background runs
    // are still handled while the dialog is open. The list is checked as well, since front() on an
    // empty one is undefined.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front();
  }
  std::optional<QString> find_program(const QString& name) override {
    // Searches the directories in PATH; an empty string means the program was not found, which
    // becomes nullopt here.
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty()) return std::nullopt;
    return path;
  }
  bool start_program(const QString& program, const QStringList& arguments) override {
    // Detached, the program goes on after this window closes. True means that it was started, and
    // tells nothing of how it ended.
    return QProcess::startDetached(program, arguments);
  }
};

}  // namespace

window_desktop& real_window_desktop() {
  // Made at the first call and kept until the program ends, so a window may hold the reference for
  // its whole life.
  static real_desktop the_desktop;
  return the_desktop;
}

// One run of the tolerance band: its cancel flag and progress, shared with the thread.
struct response_window::band_run {
  // The window's thread raises this flag and the worker reads it; `done` goes the other way. Both
  // are atomic because the two threads touch them without a lock.
  std::atomic<bool> cancelled{false};
  std::atomic<int> done{0};
  // Set before the thread starts and not changed afterwards, so it needs no atomic.
  int samples = 0;
  // An empty optional as the result is shown by band_finished as an interrupted run.
  QFuture<std::optional<std::vector<network::band_point>>> future;
};

response_window::response_window(ui::platform& desktop, window_desktop& own_desktop, QWidget* owner,
                                 first_calculation first)
    : QMainWindow(owner), desktop_(desktop), own_desktop_(own_desktop) {
  // The order matters. The menu refers to the splitter and the inputs, initial_size measures the
  // widgets and the bars, build_settings binds to existing widgets, and load_settings may replace
  // the size just set. connect_inputs is last, so that loading values does not set off a
  // recalculation for each of them.
  build_window();
  build_menu();
  resize(initial_size());
  build_settings();
  load_settings();
  connect_inputs();
  // R as the user left it, with the parts remembered for it; a text that no longer reads
  // stays in the field without a message.
  if (first == first_calculation::in_constructor) {
    apply_r(false, true);
  } else {
    // The calculation waits for the event loop's first turn. calculate(text) may come before it
    // and do the work itself; apply_r clears the flag, and the timer's handler then finds nothing
    // left to do. With `this` as its context the timer is dropped if the window goes first.
    first_calculation_pending_ = true;
    QTimer::singleShot(0, this, [this] {
      if (first_calculation_pending_) ui::run_guarded(desktop_, this, [this] { apply_r(false, true); });
    });
  }
}

response_window::~response_window() {
  // These two runs have no cancel flag, so the destructor waits for them to reach their end.
  summary_watcher_.waitForFinished();
  held_axes_watcher_.waitForFinished();
  // Gone without being closed, as in tests: what was changed is still remembered.
  if (save_delay_->isActive()) save_settings();
  // The runs refer to nothing of the window, yet none may outlive the program's objects.
  if (band_run_) abandoned_runs_.push_back(band_run_);
  // The flag goes up before the wait, so that the progress callback in start_band answers false
  // from its next call on. Runs from cancel_band already have it raised; the current one gets it
  // here.
  for (const auto& run : abandoned_runs_) {
    run->cancelled = true;
    run->future.waitForFinished();
  }
}

// ---- Building ----

void response_window::build_window() {
  named(this, "ResponseWindow");
  setWindowTitle(window_title);
  // Before the widgets, which take it from the window as they are made.
  setFont(own_texts_font());
  auto* splitter = splitter_ = named(new QSplitter(Qt::Horizontal, this), "Splitter");
  auto* scroller = inputs_scroller_ = named(new QScrollArea(splitter), "Inputs");
  // The column is stretched to the viewport's width and the horizontal bar is off, so a viewport
  // narrower than the column would cut it with no way to scroll. The minimum width set below
  // prevents that: column, vertical bar and the frame on both sides.
  scroller->setWidgetResizable(true);
  scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QWidget* inputs = build_inputs();
  guard_wheel(inputs);
  scroller->setWidget(inputs);
  // The inputs at their full width; only their height scrolls.
  scroller->setMinimumWidth(inputs->sizeHint().width() + scroller->verticalScrollBar()->sizeHint().width() +
                            2 * scroller->frameWidth());
  splitter->addWidget(scroller);
  // The figure's texts never shrink: below its least height the outputs scroll.
  auto* outputs = outputs_scroller_ = named(new QScrollArea(splitter), "Outputs");
  outputs->setWidgetResizable(true);
  outputs->setFrameShape(QFrame::NoFrame);
  outputs_panel_ = new outputs_panel(this);
  // setWidget makes the scroll area the panel's parent and owner, in place of the window it was
  // created with.
  outputs->setWidget(outputs_panel_);
  splitter->addWidget(outputs);
  // Only the outputs have a stretch factor, so extra width from enlarging the window goes to the
  // plot and not to the inputs.
  splitter->setStretchFactor(1, 1);
  // The inputs may be dragged down to zero width, a state that show_inputs and the menu item have
  // to recognise; the outputs may not.
  splitter->setCollapsible(0, true);
  splitter->setCollapsible(1, false);
  setCentralWidget(splitter);
  ui_.status = named(new QLabel(this), "Status");
  ui_.status->setAccessibleName(QStringLiteral("Состояние"));
  statusBar()->addWidget(ui_.status, 1);
  ui_.readout = named(new QLabel(this), "Readout");
  ui_.readout->setAccessibleName(QStringLiteral("Значения под указателем"));
  statusBar()->addPermanentWidget(ui_.readout);
  // Both panels' widgets must exist by now, and the lines below need ui_.plot, which is filled in
  // here.
  collect_widgets();
  // The frequency and gains under the pointer or the keys' cursor, in words too.
  connect(ui_.plot, &figure_view::readout_changed, ui_.readout, &QLabel::setText);
  // Lets eventFilter see the plot's first paint, which releases the held axes calculation.
  ui_.plot->installEventFilter(this);
  save_delay_ = new QTimer(this);
  // Starting a running single-shot timer again restarts its delay. A slider dragged for ten
  // seconds is therefore saved once, three seconds after its last movement, and not at each step.
  save_delay_->setSingleShot(true);
  save_delay_->setInterval(settings_save_delay_ms);
  connect(save_delay_, &QTimer::timeout, this, [this] { save_settings(); });
  band_delay_ = new QTimer(this);
  band_delay_->setSingleShot(true);
  // The same restart gathers a burst of changes into one band run, 300 ms after the last of them.
  band_delay_->setInterval(300);
  band_progress_ = new QTimer(this);
  // This one repeats: while a run is going, the progress bar is filled by reading the run's
  // counter ten times a second, so the worker sends no signals.
  band_progress_->setInterval(100);
}

// Needs the built column, menu and status bar, whose size hints it adds up. With inputs at least
// 420 wide the width is max(1360, 420 + 900) = 1360; with 520 it is 1420. Each dimension is then
// cut to the screen on its own: 1360 by 860 on a free area of 1280 by 1000 becomes 1280 by 860.
QSize response_window::initial_size() const {
  const QScrollArea* scroller = inputs_scroller_;
  const int inputs_height = scroller->widget()->sizeHint().height() + 2 * scroller->frameWidth();
  const int bars = menuBar()->sizeHint().height() + statusBar()->sizeHint().height();
  const int margins = centralWidget()->contentsMargins().top() + centralWidget()->contentsMargins().bottom();
  const QSize wanted(std::max(least_width, scroller->minimumWidth() + least_plot_width),
                     std::max(least_height, inputs_height + bars + margins));
  return screen() != nullptr ? wanted.boundedTo(screen()->availableGeometry().size()) : wanted;
}

// The inputs column: one group per panel, top to bottom. A further panel
// (the design from a target) goes in as one more group here.
QWidget* response_window::build_inputs() {
  auto* column = new QWidget(this);  // in the window's font from the start
  auto* layout = new QVBoxLayout(column);
  // The groups' frames are margin enough; the pixels go to a column that fits a small screen.
  layout->setContentsMargins({});
  r_panel_ = new r_panel(column);
  design_panel_ = new design_panel(column);
  parts_panel_ = new parts_panel(column);
  // Folds the design panel from the start. It needs both design_panel_ and parts_panel_, because
  // the button that unfolds the one sits in the other.
  show_design(false);
  pots_panel_ = new pots_panel(column);
  stages_panel_ = new stages_panel(column);
  view_panel_ = new view_panel(column);
  band_panel_ = new band_panel(column);
  for (QWidget* group : std::initializer_list<QWidget*>{r_panel_, design_panel_, parts_panel_, pots_panel_,
                                                        stages_panel_, view_panel_, band_panel_})
    layout->addWidget(group);
  // The stretch takes any spare height, so the groups stay packed at the top of a tall window.
  layout->addStretch(1);
  return column;
}

void response_window::show_inputs(bool shown) {
  inputs_scroller_->setVisible(shown);
  // Dragged shut before: open again at its full width.
  if (QList<int> sizes = splitter_->sizes(); shown && sizes[0] == 0) {
    // The total is kept and only its division changes. With sizes 0 and 1300 and a minimum width
    // of 500 the result is 500 and 800; with a total of 800 the inputs take half, 400, so that the
    // plot is not squeezed out.
    const int total = sizes[0] + sizes[1];
    sizes[0] = std::min(total / 2, inputs_scroller_->minimumWidth());
    sizes[1] = total - sizes[0];
    splitter_->setSizes(sizes);
  }
  remember();
}

void response_window::show_design(bool shown) {
  // Without the blocker setChecked would emit toggled, whose handler calls this method again and
  // starts the save timer, even when the state has just come from the settings.
  const QSignalBlocker quiet(parts_panel_->ui().design_shown);
  parts_panel_->ui().design_shown->setChecked(shown);
  design_panel_->setVisible(shown);
}

// Copies the panels' widget pointers into one struct for the rest of the window; the panels still
// own the widgets. It must run after the panels are built and before build_settings and
// connect_inputs, which use the copies. The readouts are missing here on purpose: show_summary
// fetches them after each time it fills them.
void response_window::collect_widgets() {
  const r_panel::widgets& r = r_panel_->ui();
  ui_.r_field = r.r_field;
  ui_.calculate = r.calculate;
  const parts_panel::widgets& parts = parts_panel_->ui();
  ui_.resistor_series = parts.resistor_series;
  ui_.capacitor_series = parts.capacitor_series;
  ui_.parts = parts.parts;
  ui_.reset_parts = parts.reset_parts;
  ui_.design_shown = parts.design_shown;
  ui_.design = design_panel_;
  const pots_panel::widgets& pots = pots_panel_->ui();
  ui_.sliders = pots.sliders;
  ui_.positions = pots.positions;
  ui_.tapers = pots.tapers;
  ui_.mids = pots.mids;
  ui_.end_ohms = pots.end_ohms;
  const stages_panel::widgets& stages = stages_panel_->ui();
  ui_.source_ohms = stages.source_ohms;
  ui_.load = stages.load;
  ui_.load_kohm = stages.load_kohm;
  ui_.load_pf = stages.load_pf;
  // The stage fields get their separator here, before load_settings puts any value into them.
  stages_panel_->set_separator(separator());
  const view_panel::widgets& view = view_panel_->ui();
  ui_.wide_range = view.wide_range;
  ui_.phase = view.phase;
  ui_.normalise = view.normalise;
  ui_.exact = view.exact;
  ui_.automatic_axes = view.automatic_axes;
  const band_panel::widgets& band = band_panel_->ui();
  ui_.band = band.band;
  ui_.tolerances = band.tolerances;
  ui_.samples = band.samples;
  const outputs_panel::widgets& outputs = outputs_panel_->ui();
  ui_.plot = outputs.plot;
  ui_.warning = outputs.warning;
  ui_.progress = outputs.progress;
  ui_.cancel_band = outputs.cancel_band;
}

void response_window::build_menu() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&Файл"));
  // One path for the menu commands: the handler is captured by value, because it is called long
  // after this method has returned, and it runs through ui::run_guarded. An empty key sequence
  // gives the item no shortcut. The action is returned for callers that must enable or disable it
  // later.
  const auto add = [this](QMenu* menu, const QString& text, QKeySequence key, auto handler) {
    QAction* action = menu->addAction(text);
    action->setShortcut(key);
    connect(action, &QAction::triggered, this, [this, handler] { ui::run_guarded(desktop_, this, handler); });
    return action;
  };
  // The project first, as a document's own file; a report only gives R.
  add(file, QStringLiteral("&Открыть проект…"), QKeySequence::Open, [this] { open_project_with_dialog(); });
  add(file, QStringLiteral("&Сохранить проект…"), QKeySequence::Save, [this] {
    // The member pointer names the method that writes the format once save_with_dialog has a path,
    // so the dialog and the overwrite question are written once for these formats.
    save_with_dialog(QStringLiteral("Сохранить проект"), QStringLiteral("Проекты Кварвеллина (*.json)"),
                     QStringLiteral("json"), &response_window::save_project, QStringLiteral("Проект R = "));
  });
  add(file, QStringLiteral("Открыть о&тчёт…"), {}, [this] { open_report_with_dialog(); });
  file->addSeparator();
  add(file, QStringLiteral("Сохранить рисунок &SVG…"), {}, [this] {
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
  add(file, QStringLiteral("Экспорт списка дета&лей…"), {}, [this] { export_parts_list(); });
  file->addSeparator();
  add(file, QStringLiteral("Сравнить с &проектом…"), {}, [this] { compare_with_dialog(); });
  end_comparison_ = add(file, QStringLiteral("&Убрать сравнение"), {}, [this] { end_comparison(); });
  // Nothing is compared at first; compare_with enables the item and end_comparison disables it
  // again.
  end_comparison_->setEnabled(false);
  file->addSeparator();
  add(file, QStringLiteral("В&ыход"), QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); });
  QMenu* view = menuBar()->addMenu(QStringLiteral("&Вид"));
  QAction* inputs = view->addAction(QStringLiteral("&Панель исходных данных"));
  inputs->setObjectName(QStringLiteral("ShowInputs"));
  inputs->setCheckable(true);
  inputs->setChecked(true);
  inputs->setShortcut(QKeySequence(Qt::Key_F6));
  connect(inputs, &QAction::toggled, this, [this](bool shown) { show_inputs(shown); });
  // Dragged shut or open in the splitter, the item says so.
  connect(splitter_, &QSplitter::splitterMoved, inputs, [this, inputs] {
    // Unblocked, dragging the inputs to zero would run show_inputs(false) and hide the scroll area
    // altogether; the splitter then hides the handle as well, and the panel could not be dragged
    // open again.
    const QSignalBlocker quiet(inputs);
    inputs->setChecked(splitter_->sizes().front() > 0);
  });
  view->addSeparator();
  add(view, QStringLiteral("&Исходные значения"), {}, [this] { restore_defaults(); });
  QMenu* parts = menuBar()->addMenu(QStringLiteral("&Детали"));
  add(parts, QStringLiteral("&Сбросить свои значения"), {}, [this] { reset_parts(); });
  QMenu* help = menuBar()->addMenu(QStringLiteral("Спр&авка"));
  add(help, QStringLiteral("Файл &справки"), QKeySequence(Qt::Key_F1), [this] { open_help(); });
}

void response_window::connect_inputs() {
  // Wraps a handler in ui::run_guarded. The result takes no arguments, which Qt allows for a
  // signal that carries some, so the same wrapper serves clicked, valueChanged and toggled alike.
  const auto guarded = [this](auto handler) {
    return [this, handler] { ui::run_guarded(desktop_, this, handler); };
  };
  connect(ui_.calculate, &QPushButton::clicked, this, guarded([this] { calculate(); }));
  connect(ui_.r_field, &QLineEdit::returnPressed, this, guarded([this] { calculate(); }));
  for (QComboBox* box : {ui_.resistor_series, ui_.capacitor_series})
    connect(box, &QComboBox::currentIndexChanged, this, guarded([this] {
              // A series change gives other standard values, so the table is refilled before the
              // figure and the summary follow from them.
              fill_parts_table();
              inputs_changed();
            }));
  connect(ui_.design_shown, &QPushButton::toggled, this, [this](bool shown) {
    show_design(shown);
    remember();
  });
  connect(design_panel_, &design_panel::design_requested, this, guarded([this] { design(); }));
  // The pot series enters only the advice within the summary, not the curves or the band, so the
  // plot is left as it is.
  connect(design_panel_, &design_panel::pot_series_changed, this, guarded([this] {
            update_summary();
            remember();
          }));
  connect(design_panel_, &design_panel::targets_changed, this, [this] { remember(); });
  connect(ui_.reset_parts, &QPushButton::clicked, this, guarded([this] { reset_parts(); }));
  // Written out instead of using `guarded`, because the handler needs the row and column the
  // signal carries.
  connect(ui_.parts, &QTableWidget::cellChanged, this, [this](int row, int column) {
    ui::run_guarded(desktop_, this, [&] { part_edited(row, column); });
  });
  // The arrays are indexed by network::pot_role, so index and role must stay in step. A slider
  // goes to pot_moved, which redraws without asking for a new summary or new held axes; the taper,
  // the mid share and the end resistance take the full path through inputs_changed.
  for (std::size_t i = 0; i < ui_.sliders.size(); ++i) {
    const auto role = static_cast<pot_role>(i);
    connect(ui_.sliders[i], &QSlider::valueChanged, this, guarded([this, role] { pot_moved(role); }));
    connect(ui_.tapers[i], &QComboBox::currentIndexChanged, this, guarded([this] { inputs_changed(); }));
    connect(ui_.mids[i], &QDoubleSpinBox::valueChanged, this, guarded([this] { inputs_changed(); }));
    connect(ui_.end_ohms[i], &QDoubleSpinBox::valueChanged, this, guarded([this] { inputs_changed(); }));
  }
  for (unit_edit* field : stages_panel_->fields()) {
    connect(field, &unit_edit::value_changed, this, guarded([this] { inputs_changed(); }));
    // As in the parts table: a refusal stays in the status line until a text is read.
    connect(field, &unit_edit::refused, this, &response_window::show_status);
    connect(field, &unit_edit::accepted, this, [this] { show_status({}); });
  }
  connect(ui_.load, &QCheckBox::toggled, this, guarded([this] { inputs_changed(); }));
  connect(ui_.wide_range, &QCheckBox::toggled, this, guarded([this] {
            band_.reset();  // on the other frequencies
            inputs_changed();
          }));
  // These two change only what redraw puts into its request. Normalising, below, also enters the
  // held axes calculation, so there the axes are renewed first.
  for (QCheckBox* box : {ui_.phase, ui_.exact})
    connect(box, &QCheckBox::toggled, this, guarded([this] { redraw(); }));
  connect(ui_.normalise, &QCheckBox::toggled, this, guarded([this] {
            update_held_axes();
            redraw();
          }));
  // The held axes are calculated in automatic mode too, so switching back needs no new run, only a
  // redraw with what is already there.
  connect(ui_.automatic_axes, &QCheckBox::toggled, this, guarded([this] { redraw(); }));
  connect(&held_axes_watcher_, &QFutureWatcherBase::finished, this, guarded([this] { take_held_axes(); }));
  connect(ui_.band, &QCheckBox::toggled, this, guarded([this] {
            // Switching off takes effect at once: the run is cancelled, the finished band dropped
            // and the figure drawn without it. Switching on goes through the same delay as any
            // other change.
            if (!ui_.band->isChecked()) {
              cancel_band();
              band_.reset();
              redraw();
            } else {
              schedule_band();
            }
          }));
  // A changed tolerance or sample count schedules a run without dropping band_, so the band on the
  // plot stays until the new one replaces it.
  for (QDoubleSpinBox* box : ui_.tolerances)
    connect(box, &QDoubleSpinBox::valueChanged, this, guarded([this] { schedule_band(); }));
  connect(ui_.samples, &QSpinBox::valueChanged, this, guarded([this] { schedule_band(); }));
  // Watched only from here on, after load_settings, so that reading the settings does not at once
  // schedule writing them.
  settings_.watch(this, [this] { remember(); });
  connect(ui_.cancel_band, &QPushButton::clicked, this, guarded([this] { cancel_band(); }));
  connect(band_delay_, &QTimer::timeout, this, guarded([this] { start_band(); }));
  connect(band_progress_, &QTimer::timeout, this, [this] {
    // Polled from the window's thread; the worker only stores the number. The check covers a tick
    // that finds no current run.
    if (band_run_) ui_.progress->setValue(band_run_->done.load());
  });
  connect(&band_watcher_, &QFutureWatcherBase::finished, this, guarded([this] { band_finished(); }));
  connect(&summary_watcher_, &QFutureWatcherBase::finished, this, guarded([this] { show_summary(); }));
}

// ---- Settings ----

QString settings_path() {
  // The generic location knows no application name, so the folder and the file name are spelled
  // out here.
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/quarvelline/quarvelline-response.conf");
}

namespace {

enum class settings_file { absent, regular, other };

// What lies at the settings' path, through links; a link to nothing, a
// folder, a FIFO or a device is `other`, which is neither read nor replaced:
// reading a FIFO would block, and replacing a link to /dev/null would put a
// file in the device's place.
settings_file kind_of_file(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat s {};
  // stat() follows links, so a link to a regular file counts as regular, and a link to a folder or
  // a device as `other`.
  if (::stat(name.constData(), &s) == 0)
    return S_ISREG(s.st_mode) ? settings_file::regular : settings_file::other;
  // ENOENT from stat() alone could also be a link whose target is gone, so lstat() looks at the
  // name itself. With no file both calls fail with ENOENT and the answer is `absent`; for a
  // dangling link lstat() succeeds and the answer is `other`. Another error, such as a folder that
  // may not be searched, is `other` too, so nothing is written there.
  const bool nothing_there = errno == ENOENT && ::lstat(name.constData(), &s) != 0 && errno == ENOENT;
  return nothing_there ? settings_file::absent : settings_file::other;
}

// Older versions' key: the value in the window's units, the part typed.
QString old_part_key(std::size_t field) {
  return QStringLiteral("own/") + from_utf8(network::fixed_parts[field].name);
}
// "part/C1/origin" = "typed" or "designed", "part/C1/value" in ohms or farads.
QString part_key(std::size_t field, const char* what) {
  return QStringLiteral("part/") + from_utf8(network::fixed_parts[field].name) + QLatin1Char('/') +
         QString::fromLatin1(what);
}

// The design panel's targets by network::design_figure, in the settings and the project file alike.
constexpr std::array<const char*, network::design_figure_count> target_keys = {
    "bass_turnover_hz", "treble_turnover_hz", "bass_range_db", "treble_range_db"};

// The file's targets as the panel's boxes take them; a range left to the
// network's proportions (null) is one the panel has no box for: its initial value.
//   {150, 3000, 12, null} -> {150, 3000, 12, 15}
std::array<double, network::design_figure_count> project_targets(const project::target_entry& t) {
  const design_targets initial;
  return {t.bass_turnover_hz, t.treble_turnover_hz, t.bass_range_db.value_or(initial.bass_range_db),
          t.treble_range_db.value_or(initial.treble_range_db)};
}

// Only the two origins that carry a value of their own are accepted. Any other text, an empty one
// included, gives nullopt, which load_parts takes as a sign to look for the older key.
std::optional<part_origin> own_origin(const QString& name) {
  for (const part_origin o : {part_origin::typed, part_origin::designed})
    if (name == from_utf8(project::origin_name(o))) return o;
  return std::nullopt;
}

}  // namespace

// The table of remembered inputs: a key, an initial value and the widget or pair of functions that
// holds it. Loading, saving and restoring the initial values all go through this table, so an
// input added to the window needs an entry here to take part in them. The own parts, the pot last
// moved, the folded state and the window's layout are kept outside it, in save_settings.
void response_window::build_settings() {
  settings_.add(QStringLiteral("r"), QStringLiteral("120"), ui_.r_field);
  settings_.add(QStringLiteral("resistor_series"), QStringLiteral("E24"), ui_.resistor_series);
  settings_.add(QStringLiteral("capacitor_series"), QStringLiteral("E12"), ui_.capacitor_series);
  for (std::size_t i = 0; i < ui_.sliders.size(); ++i) {
    const QString pot = QString::fromLatin1(pots_panel::key(static_cast<pot_role>(i))) + QLatin1Char('/');
    // The middle of the track: a scale of 0 to 10 in tenths ends at 100 steps, and half of that,
    // 50, is position 5.
    settings_.add(pot + QStringLiteral("position"), ui_.sliders[i]->maximum() / 2, ui_.sliders[i]);
    settings_.add(pot + QStringLiteral("taper"),
                  from_utf8(network::names_of(network::default_taper.kind).option), ui_.tapers[i]);
    // The network counts the mid share as a fraction and the box shows percent, hence the factor:
    // 0.25 would be stored as 25.
    settings_.add(pot + QStringLiteral("mid"), network::default_taper.mid * 100, ui_.mids[i]);
    // Before each pot had its own, one end resistance served both.
    settings_.add(pot + QStringLiteral("end_ohms"), 0, ui_.end_ohms[i], QStringLiteral("end_ohms"));
  }
  // The stages in ohms and farads, whatever unit the fields show; older
  // versions kept each in its spin box's unit.
  settings_.add(QStringLiteral("stages/source_ohms"), 0.0, ui_.source_ohms, QStringLiteral("source_ohms"));
  settings_.add(QStringLiteral("load"), false, ui_.load);
  // The last argument brings a number stored under the older key to this unit: 1000 kilohms times
  // 1e3 is 1e6 ohms, the same as the initial value.
  settings_.add(QStringLiteral("stages/load_ohms"), 1e6, ui_.load_kohm, QStringLiteral("load_kohm"), 1e3);
  settings_.add(QStringLiteral("stages/load_farads"), 0.0, ui_.load_pf, QStringLiteral("load_pf"), 1e-12);
  settings_.add(QStringLiteral("wide_range"), false, ui_.wide_range);
  settings_.add(QStringLiteral("phase"), false, ui_.phase);
  settings_.add(QStringLiteral("normalise"), false, ui_.normalise);
  settings_.add(QStringLiteral("exact"), false, ui_.exact);
  settings_.add(QStringLiteral("automatic_axes"), false, ui_.automatic_axes);
  settings_.add(QStringLiteral("band"), false, ui_.band);
  for (std::size_t i = 0; i < tolerance_rows.size(); ++i)
    settings_.add(QStringLiteral("tolerance/") + QString::fromLatin1(tolerance_rows[i].key),
                  tolerance_rows[i].initial, ui_.tolerances[i]);
  settings_.add(QStringLiteral("samples"), 400, ui_.samples);
  // The design panel's, held by the panel while it is folded and not yet built.
  const design_targets targets;
  const std::array<double, network::design_figure_count> initial_targets = {
      targets.bass_turnover_hz, targets.treble_turnover_hz, targets.bass_range_db, targets.treble_range_db};
  // Targets have no widget bound here, so each entry gets a reader and a writer instead. The index
  // is captured by value, because these functions are called long after the loop has ended.
  for (std::size_t i = 0; i < target_keys.size(); ++i)
    settings_.add_held(
        QStringLiteral("design/") + QString::fromLatin1(target_keys[i]), initial_targets[i],
        [this, i] { return QVariant(design_panel_->target(i)); },
        [this, i](const QVariant& value) {
          bool read = false;
          const double number = value.toDouble(&read);
          if (!read || !std::isfinite(number)) return false;
          const QSignalBlocker quiet(design_panel_);
          design_panel_->set_target(i, number);
          return true;
        });
  settings_.add_held(
      QStringLiteral("design/pot_series"), from_utf8(network::pot_series_name(network::default_pot_series)),
      [this] { return QVariant(from_utf8(network::pot_series_name(design_panel_->pot_series()))); },
      [this](const QVariant& value) {
        const std::optional<network::pot_series> series = design_panel::offered_series(value.toString());
        // Holds back pot_series_changed, whose handler would start a summary while
        // restore_defaults is still only part of the way through the inputs. A name that is not
        // offered leaves the panel's series alone and returns false.
        const QSignalBlocker quiet(design_panel_);
        if (series) design_panel_->set_pot_series(*series);
        return series.has_value();
      });
}

void response_window::load_settings() {
  if (kind_of_file(settings_path()) != settings_file::regular) return;  // the initial values
  const QSettings s(settings_path(), QSettings::IniFormat);
  settings_.load(s);
  // The parts are put in without testing them against R; the first calculation passes keep_parts,
  // so they stay as they were remembered.
  load_parts(s);
  show_design(s.value(QStringLiteral("design/shown"), false).toBool());
  // A missing key reads as 1, the bass pot, which is also what restore_defaults sets; only 0 gives
  // treble.
  last_moved_ = s.value(QStringLiteral("last_moved"), 1).toInt() == 0 ? pot_role::treble : pot_role::bass;
  // Comes after resize() in the constructor and so wins over the initial size. Without a stored
  // geometry the byte array is empty, restoreGeometry refuses it, and the initial size stands.
  restoreGeometry(s.value(QStringLiteral("geometry")).toByteArray());
  splitter_->restoreState(s.value(QStringLiteral("splitter")).toByteArray());
  if (QAction* inputs = findChild<QAction*>(QStringLiteral("ShowInputs"))) {
    const QSignalBlocker quiet(inputs);
    // Before the window is laid out both sizes can be 0, which says nothing about the panel, so it
    // counts as open. Sizes 0 and 900 mean that it was dragged shut, and the item is unchecked; 0
    // and 0 leave it checked.
    inputs->setChecked(splitter_->sizes().front() > 0 || splitter_->sizes().back() == 0);
  }
}

void response_window::save_settings() const {
  // A path holding something other than a regular file is left alone, so the settings of this
  // session are then not kept.
  if (kind_of_file(settings_path()) == settings_file::other) return;
  // QSettings starts from what the file already holds, so keys not set or removed here survive.
  // The changes reach the disk at the latest when `s` is destroyed at the end of this method.
  QSettings s(settings_path(), QSettings::IniFormat);
  settings_.save(s);
  save_parts(s);
  s.setValue(QStringLiteral("design/shown"), ui_.design_shown->isChecked());
  s.setValue(QStringLiteral("last_moved"), int(last_moved_));
  s.setValue(QStringLiteral("geometry"), saveGeometry());
  s.setValue(QStringLiteral("splitter"), splitter_->saveState());
}

void response_window::load_parts(const QSettings& s) {
  for (std::size_t i = 0; i < result_field_count; ++i) {
    bool read = false;
    // A recognised origin decides the matter: if its value is unreadable or does not fit the part,
    // the part stays standard, and `continue` keeps the older key from being consulted.
    if (const std::optional<part_origin> origin = own_origin(s.value(part_key(i, "origin")).toString())) {
      const double value = s.value(part_key(i, "value")).toDouble(&read);
      if (read && fits_part(i, value)) parts_[i] = {*origin, value};
      continue;
    }
    // The older key held the number in the field's own unit, so it is scaled to ohms or farads
    // before the range check. A missing key leaves `read` false and the part unchanged. Such parts
    // can only have been typed, hence the origin.
    const double old = s.value(old_part_key(i)).toDouble(&read) * network::unit_scale(i);
    if (read && fits_part(i, old)) parts_[i] = {part_origin::typed, old};
  }
}

void response_window::save_parts(QSettings& s) const {
  for (std::size_t i = 0; i < result_field_count; ++i) {
    // The older key has to go on the first save. Left behind, it would be read again by load_parts
    // once the part is standard and has no origin key, and a value the user had reset would come
    // back.
    s.remove(old_part_key(i));
    // A standard part is recorded by having no keys. Its value is not stored, because it follows
    // from R and the chosen series.
    if (parts_[i].origin == part_origin::standard) {
      s.remove(part_key(i, "origin"));
      s.remove(part_key(i, "value"));
      continue;
    }
    // The 17 significant digits below are enough to bring any double back to exactly the same
    // value.
    s.setValue(part_key(i, "origin"), from_utf8(project::origin_name(parts_[i].origin)));
    // Every digit, so that a part comes back as it went.
    s.setValue(part_key(i, "value"), QString::number(parts_[i].value, 'g', 17));
  }
}

void response_window::restore_defaults() {
  if (desktop_.ask_question(this, restore_question) != ui::answer::yes) return;
  cancel_band();
  settings_.reset();
  // The parts are cleared before the calculation, so apply_r finds none of the user's own to test
  // against the restored R.
  reset(parts_);
  last_moved_ = pot_role::bass;
  // Fills the table and renews the figure and the summary in one pass, from the R text that
  // reset() has just put back.
  apply_r(true);
  remember();
}

// Starts or restarts the save delay; nothing is written here. Changes that reach the widgets with
// their signals blocked have to call this themselves.
void response_window::remember() { save_delay_->start(); }

void response_window::closeEvent(QCloseEvent* event) {
  // Stopped first, so that the destructor does not find it active and save a second time. The save
  // itself does not depend on the timer: geometry and splitter positions do not start it, and are
  // recorded here all the same.
  save_delay_->stop();
  save_settings();
  QMainWindow::closeEvent(event);
}

// ---- What the inputs mean ----

text::decimal_separator response_window::separator() const { return desktop_.decimal_separator(); }

network::value_choice response_window::choice() const { return parts_panel_->choice(); }

// A snapshot of the widgets, each of the two panels filling its own share. Work handed to another
// thread gets this copy and does not read widgets.
network::controls response_window::controls() const {
  network::controls c;
  pots_panel_->read_controls(c);
  stages_panel_->read_controls(c);
  return c;
}

std::optional<float> response_window::r_kohm() const { return r_kohm_; }

// The single source of the values in use: standard ones from the chosen series, with the user's
// typed or designed parts over them. Empty until an R has been calculated, and also when the
// components cannot be turned into part values; callers take that as having nothing to draw or
// save. It is worked out anew at each call, so a changed series or part needs no cache to be
// cleared.
std::optional<network::part_values> response_window::used_values() const {
  if (!computed_ || !r_kohm_) return std::nullopt;
  std::optional<network::part_values> v = network::part_values_from_components(*computed_, choice());
  if (!v) return std::nullopt;
  // Qualified, because inside the class the plain name would find this method and not the free
  // function.
  return response::used_values(parts_, *v);
}

bool response_window::band_running() const { return band_run_ != nullptr; }

// ---- R ----

void response_window::calculate() { apply_r(true); }

void response_window::calculate(const QString& text) {
  // The remembered parts first meet the R they were remembered for, so that
  // the same R again keeps them.
  if (first_calculation_pending_) apply_r(false, true);
  ui_.r_field->setText(text);
  apply_r(true);
}

// Reads R from the field, calculates the parts and refreshes what depends on them. A text the core
// refuses returns before any member but the pending flag changes, so the previous result stays in
// use. Without messages the refusal is silent, as suits the first calculation. `keep_parts` is for
// callers whose own parts came together with this R; otherwise a different R has them tested and
// some may be dropped.
void response_window::apply_r(bool with_messages, bool keep_parts) {
  // Cleared whatever the outcome, so that a delayed first calculation still waiting in the event
  // loop does nothing.
  first_calculation_pending_ = false;
  const std::string text = ui_.r_field->text().toStdString();
  const char32_t separator_char = separator().character();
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
  // The text that was accepted. The field may later hold something typed but not calculated, so
  // file names, files and the figure use this copy.
  r_text_ = ui_.r_field->text();
  // The parts belong to the R they were typed or designed for: only another R tests them.
  const bool same_r = r_kohm_ == std::get<component_values>(outcome).R;
  // Replaced only now: same_r above had to compare with the previous R. After "120" the text
  // "120,0" gives the same number, so the own parts are not tested again.
  computed_ = std::get<component_values>(outcome);
  r_kohm_ = computed_->R;
  // The results must also be fit to show. If not, computed_ is emptied, and used_values gives
  // nothing from then on.
  if (!format_results(*computed_, separator_char)) {
    if (with_messages) desktop_.show_message(this, from_utf8(message_text(calc_message::display_error)));
    computed_.reset();
    return;
  }
  if (!keep_parts && !same_r) {
    // The own parts are measured against the exact values and not the rounded ones, so whether a
    // part is kept does not depend on the series chosen.
    const std::optional<network::part_values> exact =
        network::part_values_from_components(*computed_, {.origin = network::value_origin::exact_single});
    std::vector<std::string_view> replaced;
    // keep_near changes parts_ itself and returns the names it gave up, which are then told to the
    // user in the status line.
    if (exact) replaced = keep_near(parts_, *exact);
    if (!replaced.empty()) {
      show_status(from_utf8(replaced_sentence(replaced)));
      remember();
    }
  }
  fill_parts_table();
  inputs_changed();
}

// ---- The parts table ----

void response_window::fill_parts_table() {
  // With nothing calculated only the user's own parts go in, and the computed, exact and standard
  // values stay empty. Otherwise the panel gets the exact and the series values side by side.
  parts_shown shown;
  shown.parts = parts_;
  if (computed_ && r_kohm_) {
    shown.computed = computed_;
    shown.exact =
        network::part_values_from_components(*computed_, {.origin = network::value_origin::exact_single});
    shown.standard = network::part_values_from_components(*computed_, choice());
  }
  parts_panel_->show_parts(shown, separator());
}

void response_window::part_edited(int row, int column) {
  // Only the column of used values takes input; a change signalled from any other cell is ignored,
  // and so is a row that stands for no part.
  if (column != int(part_column::used) || row < 0 || row >= int(result_field_count)) return;
  const auto field = std::size_t(row);
  const QString text = ui_.parts->item(row, column)->text().trimmed();
  if (text.isEmpty()) {
    // Emptying the cell gives the part back to the standard value, which fill_parts_table then
    // writes into it.
    parts_[field] = {};
  } else {
    const unit_reading read = read_value(text.toStdString(), part_field(field), separator());
    if (!read.accepted()) {
      show_status(from_utf8(
          refusal_status(network::fixed_parts[field].name, *read.refusal, part_field(field), separator())));
      // The refused text is replaced by the value in use, since parts_ was not touched. The status
      // line is left alone, so the reason stays readable after the cell has changed back.
      fill_parts_table();
      return;
    }
    // The comparison below is relative, to one part in a billion: for 4700 ohms it allows 4.7e-6
    // ohm, room for the rounding of a unit conversion but not for another value. With nothing
    // calculated there is no standard value to match, and what was typed counts as the user's own.
    const std::optional<network::part_values> standard =
        computed_ ? network::part_values_from_components(*computed_, choice()) : std::nullopt;
    // The standard value typed again is the standard part, not one of the user's own.
    const bool is_standard = standard && std::abs(read.si - standard->fixed[field]) <= 1e-9 * read.si;
    // Stored as a standard part it holds no number, so it follows later changes of R and series; a
    // typed one stays fixed.
    parts_[field] = is_standard ? used_part{} : used_part{part_origin::typed, read.si};
  }
  show_status({});  // an earlier refusal no longer holds
  fill_parts_table();
  inputs_changed();
  remember();
}

void response_window::design() {
  // Works from the present stages, pots and series. When the panel finds no design, R and the
  // parts stay as they were.
  const std::optional<designed> found = design_panel_->run(controls(), choice(), separator());
  if (!found) return;
  ui_.r_field->setText(from_utf8(text::decimal_text(found->pot_kohm, separator())));
  // The design's own parts, not kept near the values computed for its R.
  const used_parts before = std::exchange(parts_, designed_parts(found->parts));
  // R and parts belong together here, so keep_parts is set. parts_ has already been exchanged, and
  // the single pass draws the design complete.
  apply_r(true, true);
  // If the new R left no result, the parts from before the design return; the refill below then
  // shows them.
  if (!computed_) parts_ = before;
  show_status({});
  fill_parts_table();
  remember();
}

void response_window::reset_parts() {
  // With no parts of the user's own there is nothing to change, so no message appears and no save
  // is scheduled.
  if (own_part_names(parts_).empty()) return;
  reset(parts_);
  show_status(QStringLiteral("Всем деталям возвращены стандартные значения."));
  fill_parts_table();
  inputs_changed();
  remember();
}

// ---- Reactions ----

void response_window::pot_moved(pot_role role) {
  // Recorded before the redraw, because the figure request carries which pot was moved last.
  last_moved_ = role;
  redraw();
  if (ui_.band->isChecked()) {
    // A band belongs to one pair of positions. The running calculation and the finished band are
    // both given up, and a new run waits until the slider has rested for the delay.
    cancel_band();
    band_.reset();
    schedule_band();
  }
}

// The common path for changes other than a slider's. The held axes and the band are dropped before
// redraw, so the new curves are not drawn with limits or a band that belonged to the old values.
// Both return later, when their runs finish.
void response_window::inputs_changed() {
  stages_panel_->show_state();
  update_summary();
  update_held_axes();
  band_.reset();
  redraw();
  schedule_band();
}

void response_window::show_status(const QString& text) { ui_.status->setText(text); }

void response_window::update_summary() {
  const std::optional<network::part_values> v = used_values();
  const network::controls c = controls();
  // Without values, or with end resistances that do not fit the pot, there is nothing to
  // summarise. An empty future takes the place of the running one, so the old run's end no longer
  // reaches show_summary with figures for inputs that are gone.
  if (!v || network::end_ohms_error(c, v->pot_ohms)) {
    summary_watcher_.setFuture(QFuture<summary_result>());  // a run still going is shown no more
    summary_pending_ = false;
    outputs_panel_->show_readouts({});
    outputs_panel_->show_warning({});
  }
  if (!v) return;
  if (network::end_ohms_error(c, v->pot_ohms)) {
    QStringList lines;
    // Each pot is asked by itself, so two faulty pots give two lines and not just the first one's.
    for (std::size_t i = 0; i < network::pots.size(); ++i)
      if (const auto fault = network::end_ohms_error(c, static_cast<pot_role>(i), v->pot_ohms))
        lines << from_utf8(setting_fault_text(*fault));
    outputs_panel_->show_warning(lines.join(QLatin1Char('\n')));
    return;
  }
  // The readouts shown stay until the new ones are ready; a newer run replaces an older one.
  summary_watcher_.setFuture(QtConcurrent::run([values = *v, c, series = design_panel_->pot_series()] {
    // The controls and the pot series travel back with the figures, so show_summary words its
    // warning from the inputs these figures were worked out from, even if the widgets have changed
    // in the meantime.
    return summary_result{network::summarise(values, c), network::advise_pot(values, c, series), c, series};
  }));
  // Setting this after the run has started is early enough: the watcher reports through the event
  // loop, so its signal cannot arrive before this method returns.
  summary_pending_ = true;
}

void response_window::show_summary() {
  // An empty future set by update_summary also reports itself finished, but has no result to take;
  // the flag and the check for cancellation keep result() from being called on it.
  if (!summary_pending_ || !summary_watcher_.isFinished() || summary_watcher_.isCanceled()) return;
  summary_pending_ = false;
  const summary_result r = summary_watcher_.result();
  const text::decimal_separator sep = separator();
  outputs_panel_->show_readouts(readouts(r.figures, r.advice, r.pot_series, sep));
  // Fetched again each time, so ui() shows the readouts as they are after this fill.
  ui_.readouts = outputs_panel_->ui().readouts;
  outputs_panel_->show_warning(from_utf8(stage_warning(r.figures, r.controls, r.advice, r.pot_series, sep)));
}

bool response_window::summary_pending() const { return summary_pending_; }

// Builds the figure from the present state on the window's own thread, with the slower results
// taken as they stand: a band or held axes not yet ready are simply absent, and their handlers
// call this again once they have them. It starts no background run, so it may be called freely
// after any change of display.
void response_window::redraw() {
  pots_panel_->show_state(separator());
  const std::optional<network::part_values> v = used_values();
  const network::controls c = controls();
  if (!v || network::end_ohms_error(c, v->pot_ohms) || network::controls_error(c)) {
    // An empty figure replaces the old one, so no curve is left standing for inputs that give
    // none, and the description tells a screen reader why.
    show_figure({});
    ui_.plot->setAccessibleDescription(QStringLiteral("Нет графика: нет рассчитанных деталей."));
    return;
  }
  figure_request request;
  request.used = *v;
  // Reading computed_ needs no check of its own here: used_values returned a value, which it does
  // only when computed_ is set.
  if (ui_.exact->isChecked())
    request.exact =
        network::part_values_from_components(*computed_, {.origin = network::value_origin::exact_single});
  request.controls = c;
  request.last_moved = last_moved_;
  request.range = view_panel_->range();
  request.phase = ui_.phase->isChecked();
  request.normalise = ui_.normalise->isChecked();
  // While their run is going held_axes_ is empty, so the request then carries no limits.
  // take_held_axes redraws when they arrive.
  if (!view_panel_->automatic_axes()) request.axes = held_axes_;
  request.band = band_;
  request.compared = compared_;
  request.r_text = r_text_.toStdString();
  request.separator = separator();
  // The caption names the series first and the user's own parts after them. With series E24 and
  // E12 and C1 typed it reads "резисторы E24, конденсаторы E12, свои: C1"; a group without parts
  // adds nothing.
  std::string parts = "резисторы " + std::string(network::series_name(*choice().resistor_series)) +
                      ", конденсаторы " + std::string(network::series_name(*choice().capacitor_series));
  // The user's own parts and the designed ones named apart: a design is not a slip of the hand.
  for (const auto& [origin, words] :
       {std::pair{part_origin::typed, ", свои: "}, std::pair{part_origin::designed, ", подобраны: "}}) {
    QStringList names;
    for (const std::string_view name : part_names(parts_, origin)) names << from_utf8(name);
    if (!names.isEmpty()) parts += words + names.join(QStringLiteral(", ")).toStdString();
  }
  request.parts = parts;
  window_figure drawn = make_window_figure(request);
  // The description is made before the next line moves the figure away.
  ui_.plot->setAccessibleDescription(from_utf8(figure_summary(request, drawn)));
  show_figure(std::move(drawn));
}

// ---- The held axes ----

void response_window::update_held_axes() {
  // Dropped at once and not when the new run ends: the old limits were found for other values.
  held_axes_.reset();
  // Not before the window is first painted: the opening does not share the cores with them.
  if (!plot_painted_) {
    // No run has started yet, but the axes are still due, and held_axes_pending() says so.
    // eventFilter calls this method again after the first paint.
    held_axes_pending_ = true;
    return;
  }
  const std::optional<network::part_values> v = used_values();
  const network::controls c = controls();
  if (!v || network::end_ohms_error(c, v->pot_ohms) || network::controls_error(c)) {
    held_axes_watcher_.setFuture({});  // a run still going is taken no more
    held_axes_pending_ = false;
    return;
  }
  // Copies of the values, the controls and both view settings go to the thread, which reads
  // nothing of the window.
  held_axes_watcher_.setFuture(QtConcurrent::run(
      [values = *v, c, range = view_panel_->range(), normalise = ui_.normalise->isChecked()] {
        return held_axes_for(values, c, range, normalise);
      }));
  held_axes_pending_ = true;
}

void response_window::take_held_axes() {
  // As in show_summary, an empty future must not be asked for a result, and a finish reported with
  // nothing pending is ignored.
  if (!held_axes_pending_ || !held_axes_watcher_.isFinished() || held_axes_watcher_.isCanceled()) return;
  held_axes_pending_ = false;
  held_axes_ = held_axes_watcher_.result();
  // With automatic axes the limits are not on show, so they are only kept for when the box is
  // cleared.
  if (!view_panel_->automatic_axes()) redraw();
}

bool response_window::held_axes_pending() const { return held_axes_pending_; }

bool response_window::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_.plot && event->type() == QEvent::Paint && !plot_painted_) {
    // Set before the timer, so that later paints do not queue the calculation again. The event
    // goes on to the base class and the plot still paints itself.
    plot_painted_ = true;
    // Once this paint is done.
    QTimer::singleShot(0, this, [this] { ui::run_guarded(desktop_, this, [this] { update_held_axes(); }); });
  }
  return QMainWindow::eventFilter(watched, event);
}

void response_window::show_figure(window_figure drawn) { ui_.plot->show_figure(std::move(drawn)); }

const window_figure& response_window::drawn() const { return ui_.plot->shown(); }

std::string response_window::document_svg() const {
  // A copy, since the shown figure must keep its size. Without it the saved picture does not carry
  // the dimensions the plot happens to have in the window.
  plot::figure document = drawn().figure;
  document.size.reset();
  return plot::svg_document(document);
}

// ---- The tolerance band ----

void response_window::schedule_band() {
  // Callers need not ask whether the band is on. A further call within the delay restarts it, so
  // only the last change of a burst leads to a run.
  if (!ui_.band->isChecked()) return;
  band_delay_->start();
}

// Starts one run for the present inputs. The timer and any earlier run are stopped first, so there
// is a single current run, while cancelled ones may still be winding down. Inputs that allow no
// band end here before a thread is used, and a fault in the tolerances is told in the status line.
void response_window::start_band() {
  band_delay_->stop();
  cancel_band();
  const std::optional<network::part_values> v = used_values();
  const network::controls c = controls();
  if (!v || network::end_ohms_error(c, v->pot_ohms) || network::controls_error(c)) return;
  const network::tolerances t = band_panel_->tolerances();
  if (const auto fault = network::tolerances_error(t))
    return show_status(from_utf8(setting_fault_text(*fault)));
  // A drawn track no longer than its two ends is no pot: say so rather than draw it.
  if (const std::optional<pot_role> short_pot = network::pot_with_short_drawn_track(c, t, v->pot_ohms)) {
    // An earlier band must not stay beside settings that allow none, so it is taken off the plot
    // before the reason is shown.
    band_.reset();
    redraw();
    return show_status(from_utf8(short_drawn_track_text(*short_pot)));
  }

  // Shared, because the run has several holders: the window or its list of cancelled runs, and the
  // thread itself. The flag and the counter therefore last as long as either side uses them.
  auto run = std::make_shared<band_run>();
  run->samples = ui_.samples->value();
  const std::vector<double> hz = window_frequencies(view_panel_->range());
  // The thread holds the run, not the window.
  run->future = QtConcurrent::run([run, values = *v, c, t, hz] {
    return network::tolerance_band(values, c, t, run->samples, band_seed, hz, [&run](int done) {
      // Runs on the worker's thread: it publishes the progress for the timer to read, and its
      // answer, false once cancelled, tells the calculation to stop.
      run->done = done;
      return !run->cancelled.load();
    });
  });
  band_run_ = run;
  outputs_panel_->show_band_running(true, run->samples);
  band_progress_->start();
  show_status(QStringLiteral("Расчёт разброса…"));
  // Comes last, with band_run_ already set, since band_finished compares against it.
  band_watcher_.setFuture(run->future);
}

// Asks the current run to stop and forgets it without waiting, so the window does not stall. With
// no run it does nothing and leaves the status line alone. The finished band in band_ is not
// touched; callers that want it gone reset it themselves.
void response_window::cancel_band() {
  if (!band_run_) return;
  band_run_->cancelled = true;
  // The thread may go on for a while after the flag is raised. The list keeps the run within reach
  // of the destructor, which has to wait for it.
  abandoned_runs_.push_back(band_run_);
  band_run_.reset();
  // With an empty future the watcher no longer reports the cancelled run, so its result cannot be
  // taken for the current one's.
  band_watcher_.setFuture({});
  band_progress_->stop();
  outputs_panel_->show_band_running(false);
  show_status(QStringLiteral("Расчёт разброса прерван."));
}

void response_window::band_finished() {
  // Each finish signal is also the occasion to let go of cancelled runs that have come to their
  // end.
  std::erase_if(abandoned_runs_, [](const auto& run) { return run->future.isFinished(); });
  // The empty future set by cancel_band signals a finish too. It then meets no current run, or a
  // new one still calculating, and must not take a result from either.
  if (!band_run_ || !band_run_->future.isFinished()) return;
  // Taken out of the member first, so band_running() is already false when the figure is redrawn.
  const std::shared_ptr<band_run> run = std::exchange(band_run_, nullptr);
  band_progress_->stop();
  outputs_panel_->show_band_running(false);
  // An interrupted calculation gives an empty optional, so band_ is emptied and the status line
  // says so; a complete one clears the line.
  band_ = run->future.result();
  show_status(band_ ? QString() : QStringLiteral("Расчёт разброса прерван."));
  redraw();
}

// ---- Files ----

void response_window::save_with_dialog(const QString& title, const QString& filter, const QString& suffix,
                                       bool (response_window::*save)(const std::filesystem::path&),
                                       const QString& name_start) {
  // Name, path, overwrite question, and only then the writing: giving up at any step leaves the
  // disk untouched. The proposed name starts from `name_start` and the accepted R, "Проект R = "
  // and "120" making "Проект R = 120".
  ui::save_dialog_settings settings{title,
                                    {filter, QStringLiteral("Все файлы (*.*)")},
                                    filter,
                                    suffix,
                                    ui::first_save_name(desktop_, name_start + r_text_)};
  const std::optional<QString> chosen = desktop_.choose_save_file(this, settings);
  if (!chosen) return;
  // A chosen name may have no form in the file system's encoding. That is told to the user, and
  // nothing is written under an altered name.
  const std::optional<std::filesystem::path> path = ui::system_path(*chosen);
  if (!path) return desktop_.show_message(this, ui::unrepresentable_path_text);
  if (desktop_.file_exists(*path) &&
      desktop_.ask_question(this, ui::overwrite_question(*chosen)) != ui::answer::yes)
    return;
  (this->*save)(*path);
}

// As the main window saves its report: the old content stays unless the new is whole.
bool response_window::write_file(const std::filesystem::path& path, const QByteArray& bytes) {
  // The view is given its length explicitly, because a PNG contains zero bytes that would end a
  // plain C string. It points into `bytes`, which outlives the call.
  const std::string_view content(bytes.constData(), std::size_t(bytes.size()));
  if (const replace_outcome outcome = replace_file_contents(path.native(), content); !outcome.replaced()) {
    // A failure is reported here, so the save methods only pass the result on and must not show a
    // second message.
    desktop_.show_message(this, ui::save_failure_text(outcome.status));
    return false;
  }
  return true;
}

bool response_window::save_svg(const std::filesystem::path& path) {
  return write_file(path, QByteArray::fromStdString(document_svg()));
}

bool response_window::save_png(const std::filesystem::path& path) {
  QByteArray bytes;
  // The buffer writes into `bytes`, so that array is declared first and outlives it.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Twice the document's width, for a sharp print.
  const QImage picture = svg_image(QByteArray::fromStdString(document_svg()), 2 * int(plot::figure_width));
  if (picture.isNull() || !picture.save(&buffer, "PNG")) {
    desktop_.show_message(this, picture_failure_text);
    return false;
  }
  return write_file(path, bytes);
}

bool response_window::save_csv(const std::filesystem::path& path) {
  // UTF-8 with its mark, so that spreadsheets do not take it for the ANSI code page.
  return write_file(path,
                    QByteArray("\xEF\xBB\xBF") + QByteArray::fromStdString(csv_text(drawn(), separator())));
}

bool response_window::save_netlist(const std::filesystem::path& path) {
  const std::optional<network::part_values> v = used_values();
  if (!v) {
    desktop_.show_message(this, nothing_calculated_text);
    return false;
  }
  return write_file(
      path, QByteArray::fromStdString(network::spice_netlist(*v, controls(), network::default_per_decade)));
}

// The one source for both the CSV and the text export, so the two list the same parts. It takes
// the values as they are used now along with each part's origin, and it is empty until something
// has been calculated.
std::optional<parts_list_request> response_window::parts_list() const {
  const std::optional<network::part_values> v = used_values();
  if (!v) return std::nullopt;
  parts_list_request r;
  r.r_kohm = file_r_text(r_text_, separator());
  r.used = *v;
  for (std::size_t i = 0; i < result_field_count; ++i) r.origins[i] = parts_[i].origin;
  r.resistor_series = *choice().resistor_series;
  r.capacitor_series = *choice().capacitor_series;
  r.controls = controls();
  r.separator = separator();
  return r;
}

bool response_window::save_parts_csv(const std::filesystem::path& path) {
  const std::optional<parts_list_request> r = parts_list();
  if (!r) {
    desktop_.show_message(this, nothing_calculated_text);
    return false;
  }
  return write_file(path, QByteArray::fromStdString(parts_list_csv(*r)));
}

bool response_window::save_parts_text(const std::filesystem::path& path) {
  const std::optional<parts_list_request> r = parts_list();
  if (!r) {
    desktop_.show_message(this, nothing_calculated_text);
    return false;
  }
  return write_file(path, QByteArray::fromStdString(parts_list_text(*r)));
}

// Separate from save_with_dialog because the format is known only after the dialog, from the
// ending of the chosen name: "list.TXT" is written as text, the case being ignored, and "list.csv"
// or "list.dat" as a table.
void response_window::export_parts_list() {
  const QString csv = QStringLiteral("Таблицы CSV (*.csv)");
  const QString text = QStringLiteral("Текстовые документы (*.txt)");
  ui::save_dialog_settings settings{QStringLiteral("Экспорт списка деталей"),
                                    {csv, text, QStringLiteral("Все файлы (*.*)")},
                                    csv,
                                    QStringLiteral("csv"),
                                    ui::first_save_name(desktop_, QStringLiteral("Детали R = ") + r_text_)};
  const std::optional<QString> chosen = desktop_.choose_save_file(this, settings);
  if (!chosen) return;
  const std::optional<std::filesystem::path> path = ui::system_path(*chosen);
  if (!path) return desktop_.show_message(this, ui::unrepresentable_path_text);
  if (desktop_.file_exists(*path) &&
      desktop_.ask_question(this, ui::overwrite_question(*chosen)) != ui::answer::yes)
    return;
  // Plain text for a name ending in .txt; a spreadsheet's table for any other.
  chosen->endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive) ? save_parts_text(*path)
                                                                : save_parts_csv(*path);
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

// Takes only R from a report and calculates with it as though it had been typed, so the user's own
// parts are tested if R differs. False means that no R was found; true does not promise that R was
// accepted, since calculate shows its own message for a text it refuses.
bool response_window::open_report(const std::filesystem::path& path) {
  const std::optional<std::string> bytes = report_file_bytes(path);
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

// ---- The project ----

namespace {

// The R of a file into the field: file_r_text backwards.
//   "4.7", ',' -> "4,7"
QString field_r_text(const std::string& stored, text::decimal_separator separator) {
  return from_utf8(stored).replace(QStringLiteral("."), from_utf8(separator.utf8()));
}

// Why a project file was refused, as the user reads it, for opening and
// comparing alike; a wrong value names its key:
//   {wrong_value, "pots.treble.position"} -> "В файле проекта недопустимое значение: pots.treble.position."
//   {newer_version, "version"} -> "Проект сохранён более новой версией Кварвеллина."
QString project_refusal_text(const project::refusal& r) {
  using project::refusal_code;
  switch (r.code) {
    case refusal_code::cannot_read:
    case refusal_code::not_a_file: return read_failure_text;
    case refusal_code::too_large: return QStringLiteral("Файл слишком велик для проекта Кварвеллина.");
    case refusal_code::damaged: return QStringLiteral("Файл проекта повреждён.");
    case refusal_code::not_a_project: return QStringLiteral("Это не файл проекта Кварвеллина.");
    case refusal_code::newer_version:
      return QStringLiteral("Проект сохранён более новой версией Кварвеллина.");
    case refusal_code::wrong_value:
      if (r.key.empty()) return QStringLiteral("В файле проекта недопустимое значение.");
      return QStringLiteral("В файле проекта недопустимое значение: %1.").arg(from_utf8(r.key));
  }
  // Reached only by a code that none of the cases names.
  return read_failure_text;
}

// Whether the box can show `x` in its own unit; it rounds to its decimals.
bool holds(const QDoubleSpinBox* box, double x) { return x >= box->minimum() && x <= box->maximum(); }
// A spin box quietly moves a value outside its range to the nearest limit. Asking first lets
// beyond_window refuse such a file, where opening it would alter the design unnoticed.
bool holds(const QSpinBox* box, int x) { return x >= box->minimum() && x <= box->maximum(); }
bool holds(const unit_edit* field, double si) { return fits_field(si, field->field()); }

// The item whose data is `name` ("E24", "audio"); -1 when the box has none.
int item_named(const QComboBox* box, std::string_view name) { return box->findData(from_utf8(name)); }

// Every signal of these held back while a whole design goes in at once.
template <typename... Groups>
std::vector<QSignalBlocker> quiet(const Groups&... groups) {
  // The caller must keep the returned vector in a named variable: the signals stay blocked until
  // it is destroyed, and a discarded result would unblock them at once.
  std::vector<QSignalBlocker> blockers;
  const auto add = [&blockers](const auto& group) {
    for (QObject* w : group) blockers.emplace_back(w);
  };
  (add(groups), ...);
  return blockers;
}

}  // namespace

// Collects the window's state in the file's terms, empty until an R has been calculated. It uses
// the accepted R text and not whatever the field holds, so R and the parts in the file belong to
// the same calculation.
std::optional<project::design_file> response_window::project_file() const {
  if (!computed_ || !r_kohm_) return std::nullopt;
  project::design_file f;
  f.r_kohm = file_r_text(r_text_, separator());
  const network::value_choice series = choice();
  f.resistor_series = series.resistor_series.value_or(f.resistor_series);
  f.capacitor_series = series.capacitor_series.value_or(f.capacitor_series);
  for (std::size_t i = 0; i < f.parts.size(); ++i) f.parts[i] = {parts_[i].origin, parts_[i].value};
  const network::controls c = controls();
  // The position goes out on the scale of 0 to 10: 55 steps divided by 10 is 5.5. The conversion
  // to double comes first, as integer division would give 5. apply_project multiplies back.
  for (std::size_t i = 0; i < f.pots.size(); ++i)
    f.pots[i] = {double(ui_.sliders[i]->value()) / slider_steps_per_unit, c.tapers[i], c.end_ohms[i]};
  f.stages = {c.source_ohms, c.load_ohms, c.load_farads};
  f.view = {ui_.wide_range->isChecked(), ui_.phase->isChecked(), ui_.normalise->isChecked(),
            ui_.exact->isChecked(),
            view_panel_->automatic_axes() ? project::gain_axis::automatic : project::gain_axis::fixed};
  f.band = {ui_.band->isChecked(), band_panel_->tolerances(), ui_.samples->value()};
  const design_targets t = design_panel_->targets();
  f.targets = {t.bass_turnover_hz, t.treble_turnover_hz, t.bass_range_db, t.treble_range_db,
               design_panel_->pot_series()};
  return f;
}

bool response_window::save_project(const std::filesystem::path& path) {
  const std::optional<project::design_file> f = project_file();
  if (!f) {
    desktop_.show_message(this, nothing_calculated_text);
    return false;
  }
  return write_file(path, QByteArray::fromStdString(project::write_project(*f)));
}

// Returns the file's key of the first value the window's controls cannot take, or nothing when
// they can take those checked here. It only looks and sets nothing, so a refused file leaves the
// window as it was. The stages are not among them; apply_stages checks those itself.
std::optional<std::string> response_window::beyond_window(const project::design_file& f) const {
  if (item_named(ui_.resistor_series, network::series_name(f.resistor_series)) < 0) return "series.resistors";
  if (item_named(ui_.capacitor_series, network::series_name(f.capacitor_series)) < 0)
    return "series.capacitors";
  // A standard part's stored value is not checked, because apply_project does not use it either.
  for (std::size_t i = 0; i < f.parts.size(); ++i)
    if (f.parts[i].origin != part_origin::standard && !fits_part(i, f.parts[i].value))
      return "parts." + std::string(network::fixed_parts[i].name) + ".value";
  for (std::size_t i = 0; i < f.pots.size(); ++i) {
    const std::string pot = "pots." + std::string(pots_panel::key(static_cast<pot_role>(i))) + ".";
    if (item_named(ui_.tapers[i], network::names_of(f.pots[i].taper.kind).option) < 0) return pot + "taper";
    // Compared in the box's own unit: a mid share of 0.25 in the file is 25 percent here.
    if (!holds(ui_.mids[i], f.pots[i].taper.mid * 100)) return pot + "mid";
    if (!holds(ui_.end_ohms[i], f.pots[i].end_ohms)) return pot + "end_ohms";
  }
  for (std::size_t i = 0; i < tolerance_rows.size(); ++i)
    if (!holds(ui_.tolerances[i], f.band.tolerances.*tolerance_rows[i].field))
      return "band.tolerances." + std::string(tolerance_rows[i].key);
  if (!holds(ui_.samples, f.band.samples)) return "band.samples";
  // The same conversion as in apply_project, so a range the file leaves open is checked as the
  // value that will really be set.
  const std::array<double, network::design_figure_count> targets = project_targets(f.targets);
  for (std::size_t i = 0; i < targets.size(); ++i)
    if (!holds(design_panel_->ui().targets[i], targets[i])) return "targets." + std::string(target_keys[i]);
  if (item_named(design_panel_->ui().pot_series, network::pot_series_name(f.targets.pot_series)) < 0)
    return "targets.pot_series";
  return std::nullopt;
}

std::optional<std::string> response_window::apply_stages(const network::controls& c) {
  const stages_panel::widgets& w = stages_panel_->ui();
  // No resistive load: the field keeps its value for when the load is on again.
  const double load_ohms = c.load_ohms.value_or(w.load_kohm->value_si());
  // All three values are checked before the first one is set, so a refusal leaves the fields
  // untouched.
  if (!holds(w.source_ohms, c.source_ohms)) return "stages.source_ohms";
  if (!holds(w.load_kohm, load_ohms)) return "stages.load_ohms";
  if (!holds(w.load_pf, c.load_farads)) return "stages.load_farads";
  const std::array<QWidget*, 4> fields = {w.source_ohms, w.load, w.load_kohm, w.load_pf};
  // The fields change silently; apply_project follows and calculates once for the whole design.
  const std::vector<QSignalBlocker> blocked = quiet(fields);
  w.source_ohms->set_value_si(c.source_ohms);
  w.load->setChecked(c.load_ohms.has_value());
  w.load_kohm->set_value_si(load_ohms);
  w.load_pf->set_value_si(c.load_farads);
  return std::nullopt;
}

// Puts a whole design in at once and calculates once at the end. It has no way to refuse, so
// beyond_window must have passed the file and apply_stages must have taken its stages. An unknown
// series or taper name would otherwise give index -1, which leaves a combo box with nothing
// selected.
void response_window::apply_project(const project::design_file& f) {
  cancel_band();
  {
    // The inner block bounds the life of the blockers. Without them each setter below would
    // recalculate from a mixture of the old design and the new one.
    const std::array<QWidget*, 3> r_and_series = {ui_.r_field, ui_.resistor_series, ui_.capacitor_series};
    const std::array<QWidget*, 7> view_and_band = {ui_.wide_range,     ui_.phase, ui_.normalise, ui_.exact,
                                                   ui_.automatic_axes, ui_.band,  ui_.samples};
    const design_panel::widgets& design = design_panel_->ui();
    const std::array<QWidget*, 1> pot_series = {design.pot_series};
    const std::vector<QSignalBlocker> blocked =
        quiet(r_and_series, ui_.sliders, ui_.tapers, ui_.mids, ui_.end_ohms, view_and_band, ui_.tolerances,
              design.targets, pot_series);
    ui_.r_field->setText(field_r_text(f.r_kohm, separator()));
    ui_.resistor_series->setCurrentIndex(
        item_named(ui_.resistor_series, network::series_name(f.resistor_series)));
    ui_.capacitor_series->setCurrentIndex(
        item_named(ui_.capacitor_series, network::series_name(f.capacitor_series)));
    for (std::size_t i = 0; i < f.pots.size(); ++i) {
      const project::pot_entry& pot = f.pots[i];
      // The slider's steps are tenths of the scale: a finer position rounds to the nearest.
      ui_.sliders[i]->setValue(int(std::lround(pot.position * slider_steps_per_unit)));
      ui_.tapers[i]->setCurrentIndex(item_named(ui_.tapers[i], network::names_of(pot.taper.kind).option));
      ui_.mids[i]->setValue(pot.taper.mid * 100);
      ui_.end_ohms[i]->setValue(pot.end_ohms);
    }
    ui_.wide_range->setChecked(f.view.wide_range);
    ui_.phase->setChecked(f.view.phase);
    ui_.normalise->setChecked(f.view.normalise);
    ui_.exact->setChecked(f.view.exact);
    ui_.automatic_axes->setChecked(f.view.gain_axis == project::gain_axis::automatic);
    ui_.band->setChecked(f.band.shown);
    for (std::size_t i = 0; i < tolerance_rows.size(); ++i)
      ui_.tolerances[i]->setValue(f.band.tolerances.*tolerance_rows[i].field);
    ui_.samples->setValue(f.band.samples);
    const std::array<double, network::design_figure_count> targets = project_targets(f.targets);
    for (std::size_t i = 0; i < targets.size(); ++i) design.targets[i]->setValue(targets[i]);
    design_panel_->set_pot_series(f.targets.pot_series);
    // What an earlier design reached no longer answers these targets.
    for (QLabel* reached : design.reached) reached->clear();
    design.message->clear();
  }
  // The parts exactly as stored, not kept near those computed for R.
  for (std::size_t i = 0; i < f.parts.size(); ++i)
    parts_[i] = f.parts[i].origin == part_origin::standard ? used_part{}
                                                           : used_part{f.parts[i].origin, f.parts[i].value};
  band_.reset();
  show_status({});
  // The one calculation for everything set above. R and the parts come from the same file, so
  // keep_parts is on.
  apply_r(true, true);
  // Called by hand, because the blocked widgets told no one that their values had changed.
  remember();
}

bool response_window::open_project(const std::filesystem::path& path) {
  const project::read_result read = project::read_project_file(path);
  const auto refuse = [this](const project::refusal& r) {
    desktop_.show_message(this, project_refusal_text(r));
    return false;
  };
  if (const auto* refused = std::get_if<project::refusal>(&read)) return refuse(*refused);
  const project::design_file& f = std::get<project::design_file>(read);
  // The first check that needs the window, and it changes nothing. The key it returns is named in
  // the message, so the user can find the value in the file.
  if (const std::optional<std::string> key = beyond_window(f))
    return refuse({project::refusal_code::wrong_value, *key, {}});
  // The stages go in first: theirs is the one check left, and a refusal there leaves everything as it was.
  if (const std::optional<std::string> key = apply_stages(project::controls_of(f)))
    return refuse({project::refusal_code::wrong_value, *key, {}});
  apply_project(f);
  return true;
}

void response_window::open_project_with_dialog() {
  const std::optional<QString> chosen = own_desktop_.choose_open_file(
      this, QStringLiteral("Открыть проект"),
      {QStringLiteral("Проекты Кварвеллина (*.json)"), QStringLiteral("Все файлы (*.*)")});
  if (!chosen) return;
  const std::optional<std::filesystem::path> path = ui::system_path(*chosen);
  if (!path) return desktop_.show_message(this, ui::unrepresentable_path_text);
  open_project(*path);
}

// ---- A design compared ----

void response_window::compare_with_dialog() {
  const std::optional<QString> chosen = own_desktop_.choose_open_file(
      this, QStringLiteral("Сравнить с проектом"),
      {QStringLiteral("Проекты Кварвеллина (*.json)"), QStringLiteral("Все файлы (*.*)")});
  if (!chosen) return;
  const std::optional<std::filesystem::path> path = ui::system_path(*chosen);
  if (!path) return desktop_.show_message(this, ui::unrepresentable_path_text);
  compare_with(*path);
}

// Lays a second design over the present one. The file is read and checked as for opening, but its
// parts and controls go only into compared_, so the inputs and the current parts stay as they are.
// A refused file also leaves an earlier comparison in place.
bool response_window::compare_with(const std::filesystem::path& path) {
  const project::read_result read = project::read_project_file(path);
  if (const auto* refused = std::get_if<project::refusal>(&read)) {
    desktop_.show_message(this, project_refusal_text(*refused));
    return false;
  }
  const project::design_file& file = std::get<project::design_file>(read);
  const std::optional<network::part_values> parts = project::parts_as_used(file);
  if (!parts) {
    // The file was read, but its R gave no part values, so that key is the one named.
    desktop_.show_message(this, project_refusal_text({project::refusal_code::wrong_value, "r_kohm", {}}));
    return false;
  }
  // The name as the user sees it in the dialog, whatever its bytes.
  const QString name = QFile::decodeName(QByteArray::fromStdString(path.filename().native()));
  // A copy of what the curves need: later changes to the file do not show, and a further
  // comparison replaces this one.
  compared_ = compared_design{name.toStdString(), *parts, project::controls_of(file)};
  end_comparison_->setEnabled(true);
  redraw();
  return true;
}

void response_window::end_comparison() {
  compared_.reset();
  end_comparison_->setEnabled(false);
  redraw();
}

void response_window::open_help() { ui::open_help(desktop_, this, ui::help_page{own_desktop_, help_page}); }

}  // namespace quarvelline::response
