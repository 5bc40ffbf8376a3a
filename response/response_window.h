// SPDX-License-Identifier: MIT
// The response window: R and the parts as a table (computed, standard and
// used values), the pots as sliders with their tapers, the stages around the
// network, and the plot of the response with its summary figures beside it.
// Every curve comes from the network library; the plot is one plot::figure.
#pragma once

#include <QFutureWatcher>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "design_file.h"
#include "figures.h"
#include "help_file.h"
#include "help_topic.h"
#include "network.h"
#include "parts_list.h"
#include "parts_panel.h"
#include "platform.h"
#include "settings_table.h"
#include "tone_block.h"
#include "used_parts.h"
#include "window_figure.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSettings;
class QSlider;
class QSpinBox;
class QSplitter;
class QTableWidget;
class QTimer;

namespace quarvelline::response {

class band_panel;
class design_panel;
class figure_view;
class outputs_panel;
class pots_panel;
class r_panel;
class stages_panel;
class unit_edit;
class view_panel;

// The few services of the desktop this window needs beyond ui::platform:
// the open-file dialog and starting a program (F1's viewer at this window's
// page); tests answer them themselves.
class window_desktop : public ui::program_starter {
 public:
  // The chosen full path, or nothing when cancelled.
  virtual std::optional<QString> choose_open_file(QWidget* owner, const QString& title,
                                                  const QStringList& name_filters) = 0;
};
window_desktop& real_window_desktop();

// Where the inputs are remembered, in QSettings' INI format:
//   XDG_CONFIG_HOME=/x -> "/x/quarvelline/quarvelline-response.conf"
//   unset, HOME=/home/u -> "/home/u/.config/quarvelline/quarvelline-response.conf"
QString settings_path();

// The seed of the tolerance band's draw: the same inputs draw the same band.
inline constexpr std::uint64_t band_seed = 1;

class response_window : public QMainWindow {
  Q_OBJECT

 public:
  // Every control of the panels, for tests and the benchmark.
  struct widgets {
    QLineEdit* r_field = nullptr;
    QPushButton* calculate = nullptr;
    QComboBox* resistor_series = nullptr;
    QComboBox* capacitor_series = nullptr;
    QTableWidget* parts = nullptr;
    QPushButton* reset_parts = nullptr;
    QPushButton* design_shown = nullptr;  // «Подбор по заданию», checkable
    design_panel* design = nullptr;     // «Подбор по заданию», its controls in its own ui()
    std::array<QSlider*, 2> sliders{};  // by network::pot_role
    std::array<QLabel*, 2> positions{};
    std::array<QComboBox*, 2> tapers{};
    std::array<QDoubleSpinBox*, 2> mids{};      // percent
    std::array<QDoubleSpinBox*, 2> end_ohms{};  // at each end of the pot's track
    // The stages, each field in ohms or farads (value_si) whatever unit it shows.
    unit_edit* source_ohms = nullptr;
    QCheckBox* load = nullptr;
    unit_edit* load_kohm = nullptr;  // the load's resistance, shown in kOhm as the source's
    unit_edit* load_pf = nullptr;    // the load's capacitance
    QCheckBox* wide_range = nullptr;
    QCheckBox* phase = nullptr;
    QCheckBox* normalise = nullptr;
    QCheckBox* exact = nullptr;
    QCheckBox* automatic_axes = nullptr;  // off: the axes held over the pots' travel
    QCheckBox* band = nullptr;
    std::array<QDoubleSpinBox*, 4> tolerances{};  // resistors, capacitors, pots, mid share
    QSpinBox* samples = nullptr;
    QProgressBar* progress = nullptr;
    QPushButton* cancel_band = nullptr;
    figure_view* plot = nullptr;
    QTableWidget* readouts = nullptr;  // none until the first figures
    QLabel* warning = nullptr;
    QLabel* status = nullptr;
    QLabel* readout = nullptr;  // the plot's readout under the pointer, in the status bar
  };

  // When the remembered R is first calculated: in the constructor, so that
  // tests read the figure at once, or on the event loop's first turn, so that
  // the program's window is on the screen before the calculation, the figure
  // and the threads it starts.
  enum class first_calculation { in_constructor, after_shown };

  response_window(ui::platform& desktop, window_desktop& own_desktop, QWidget* owner = nullptr,
                  first_calculation first = first_calculation::in_constructor);
  ~response_window() override;

  const widgets& ui() const { return ui_; }
  // The remembered inputs, row by row.
  const settings_table& settings() const { return settings_; }

  // What the window shows now, for tests and the benchmark; the figure at
  // the view's size.
  const window_figure& drawn() const;
  // The drawn figure as the exports write it: at the document's own layout.
  std::string document_svg() const;
  std::optional<network::part_values> used_values() const;
  // Each fixed part as the user has it: standard, typed or designed.
  const used_parts& parts() const { return parts_; }
  std::optional<float> r_kohm() const;
  network::controls controls() const;
  network::value_choice choice() const;
  bool band_running() const;
  // The summary figures are computed off the interface thread; true until
  // the readouts show those of the current inputs.
  bool summary_pending() const;
  // The axes held over every position of both pots are computed off the
  // interface thread after a change of the parts, stages, range or
  // normalising (never on a slider step), the first time after the plot is
  // first painted; true until they are.
  bool held_axes_pending() const;

  // Takes R from the field as the main window does; messages go to the platform.
  void calculate();
  // Puts `text` in the field and takes it.
  void calculate(const QString& text);
  // Reads R from a report file; false with a message when it cannot. Paths
  // are the system's bytes, which need not be UTF-8.
  bool open_report(const std::filesystem::path& path);
  // Draws the curves of the design saved at `path` over this one, at this
  // window's positions, the largest difference in the legend; false with a
  // message, the figure as it was, when the file is refused.
  bool compare_with(const std::filesystem::path& path);
  // The compared design's curves gone.
  void end_comparison();
  const std::optional<compared_design>& compared() const { return compared_; }
  // The window's design as its project file: R as last calculated with '.'
  // before the fraction, the series, each part with its origin, the pots,
  // the stages, the view and band options and the design panel's targets;
  // nothing before R is calculated.
  //   R "4,7" calculated, C4 typed 22 nF -> {.r_kohm = "4.7", .parts[3] = {typed, 2.2e-8}, ...}
  std::optional<project::design_file> project_file() const;
  // project_file() written as the exports are; false with a message when
  // nothing is calculated or the file could not be written.
  bool save_project(const std::filesystem::path& path);
  // Takes the whole design of the project file at `path`: R calculated, the
  // parts exactly as stored, every input as saved, then one recalculation;
  // false with a message, nothing changed, when the file is refused or holds
  // a value the window cannot show. A position between the slider's tenths
  // rounds to the nearest; a range left to the network's proportions takes
  // the panel's initial value.
  bool open_project(const std::filesystem::path& path);
  // The exports, written as replace_file_contents writes; false with a
  // message when the file could not be written, which then holds what it
  // held, as does a write-protected one.
  // The pictures are the figure as a document lays it out, figure_width
  // wide whatever the window's size; the PNG has twice as many pixels across.
  bool save_svg(const std::filesystem::path& path);
  bool save_png(const std::filesystem::path& path);
  bool save_csv(const std::filesystem::path& path);
  bool save_netlist(const std::filesystem::path& path);
  // The parts list of the window's design (parts_list.h): CSV for a
  // spreadsheet, or plain text; false with a message when nothing is
  // calculated or the file could not be written.
  bool save_parts_csv(const std::filesystem::path& path);
  bool save_parts_text(const std::filesystem::path& path);
  // What those write: the window's parts, origins, series, controls and separator.
  std::optional<parts_list_request> parts_list() const;
  // After a question, every input back at its initial value and the parts
  // of the user's own forgotten; the window's size and place stay.
  void restore_defaults();
  // «Сбросить свои значения»: every fixed part back to its standard value.
  void reset_parts();
  // «Подобрать»: R and the parts the design panel finds for its targets
  // with the window's stages and series, the parts marked as designed;
  // nothing changes when there is no design (the panel says why).
  void design();
  // Starts the tolerance band now, without waiting for the inputs to settle.
  void start_band();
  void cancel_band();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build_window();
  // Tall enough for the inputs without scrolling, the plot beside them, never larger than the screen.
  QSize initial_size() const;
  QWidget* build_inputs();
  void collect_widgets();
  void show_inputs(bool shown);
  // The design panel shown or folded away (its button beside the series), so that
  // on a large screen the inputs column fits without scrolling.
  void show_design(bool shown);
  void build_menu();
  void connect_inputs();

  // Every remembered input's row: its key, initial value and widget.
  void build_settings();
  void load_settings();
  void save_settings() const;
  // An input changed: remembered a few seconds after the last change, so
  // that a slider's steps write nothing.
  void remember();

  // R from the field; with messages as the main window shows them, else
  // silently. The typed and designed parts far from the new computed ones
  // go back to standard unless `keep_parts` (a design brings its own).
  void apply_r(bool with_messages, bool keep_parts = false);
  text::decimal_separator separator() const;
  void fill_parts_table();
  void part_edited(int row, int column);
  // The parts remembered with their origin; the values of older versions,
  // in the window's units, taken as typed.
  void load_parts(const QSettings& s);
  void save_parts(QSettings& s) const;
  void pot_moved(network::pot_role role);
  void inputs_changed();  // everything but the positions
  // The readouts and the stages' warning for the current inputs: started
  // off the interface thread, shown by show_summary when done.
  void update_summary();
  void show_summary();
  // The held axes for the current inputs: started off the interface thread,
  // taken by take_held_axes when done; the figure keeps fitting its curves meanwhile.
  void update_held_axes();
  void take_held_axes();
  // The flow from the inputs to the figure: network, curves, the figure shown.
  void redraw();
  // The figure handed to the view, which lays it out at its size.
  void show_figure(window_figure drawn);
  void schedule_band();
  void band_finished();
  void show_status(const QString& text);

  // The first name offered: `name_start` and R, "АЧХ R = 4,7".
  void save_with_dialog(const QString& title, const QString& filter, const QString& suffix,
                        bool (response_window::*save)(const std::filesystem::path&),
                        const QString& name_start = QStringLiteral("АЧХ R = "));
  bool write_file(const std::filesystem::path& path, const QByteArray& bytes);
  void open_report_with_dialog();
  void open_project_with_dialog();
  // The key of the first value of `f` a widget of the window cannot take
  // ("band.samples" for 5, below the box's 10); nothing when it takes them all.
  // The stages are apply_stages' to check.
  std::optional<std::string> beyond_window(const project::design_file& f) const;
  // The source and load of `c` into the stages panel, without signals;
  // nothing changes, and the key of the value is returned, when a field
  // cannot hold it: a source of 20 MOhm -> "stages.source_ohms".
  std::optional<std::string> apply_stages(const network::controls& c);
  // Every input but the stages from `f`, checked by beyond_window, without
  // signals; then R calculated with the parts as stored, once.
  void apply_project(const project::design_file& f);
  // The save dialog with CSV and text; the name's ending picks which.
  void export_parts_list();
  void compare_with_dialog();
  void open_help();

  ui::platform& desktop_;
  window_desktop& own_desktop_;
  // The panels, the inputs column in this order, then the outputs.
  r_panel* r_panel_ = nullptr;
  design_panel* design_panel_ = nullptr;
  parts_panel* parts_panel_ = nullptr;
  pots_panel* pots_panel_ = nullptr;
  stages_panel* stages_panel_ = nullptr;
  view_panel* view_panel_ = nullptr;
  band_panel* band_panel_ = nullptr;
  outputs_panel* outputs_panel_ = nullptr;
  // The inputs column beside the outputs; it can be collapsed to give the plot the width.
  QSplitter* splitter_ = nullptr;
  QScrollArea* inputs_scroller_ = nullptr;
  // The outputs scroll when the figure's least height is more than the window leaves.
  QScrollArea* outputs_scroller_ = nullptr;
  widgets ui_;
  settings_table settings_;

  // R as last calculated, and its parts.
  QString r_text_;
  std::optional<float> r_kohm_;
  std::optional<component_values> computed_;
  used_parts parts_{};
  network::pot_role last_moved_ = network::pot_role::bass;
  // A saved design drawn over this one, until the user ends the comparison.
  std::optional<compared_design> compared_;
  QAction* end_comparison_ = nullptr;

  // The summary and the pot advice, ~20 ms: never on the interface thread.
  struct summary_result {
    network::summary_figures figures;
    network::pot_advice advice;
    network::controls controls;
    network::pot_series pot_series;
  };
  QFutureWatcher<summary_result> summary_watcher_;
  bool summary_pending_ = false;

  // The axes of every position of both pots, ~30 ms: once per change of
  // what they depend on, never per slider step.
  std::optional<held_axes> held_axes_;
  QFutureWatcher<std::optional<held_axes>> held_axes_watcher_;
  bool held_axes_pending_ = false;
  bool plot_painted_ = false;  // the held axes wait for the first paint
  // A calculation since makes the deferred first one needless.
  bool first_calculation_pending_ = false;

  // The band and its run off the interface thread.
  struct band_run;
  std::optional<std::vector<network::band_point>> band_;
  std::shared_ptr<band_run> band_run_;
  std::vector<std::shared_ptr<band_run>> abandoned_runs_;  // cancelled, still finishing
  QFutureWatcher<std::optional<std::vector<network::band_point>>> band_watcher_;
  QTimer* save_delay_ = nullptr;
  QTimer* band_delay_ = nullptr;
  QTimer* band_progress_ = nullptr;
};

}  // namespace quarvelline::response
