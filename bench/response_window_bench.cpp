// SPDX-License-Identifier: MIT
// One step of a response window's slider: every curve recomputed, the figure
// written and painted offscreen at the window's size, and the events that
// follow handled (the settings among them, in a real file), as the user
// waits for it; in wall time, which is what the user sees. And the window's
// opening, to its first paint.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>

#include "figure_view.h"
#include "network.h"
#include "platform.h"
#include "response_window.h"
#include "window_figure.h"

namespace {

using namespace quarvelline;

class no_files : public response::window_desktop {
 public:
  std::optional<QString> choose_open_file(QWidget*, const QString&, const QStringList&) override {
    return std::nullopt;
  }
  std::optional<QString> find_program(const QString&) override { return std::nullopt; }
  bool start_program(const QString&, const QStringList&) override { return false; }
};

// R = 120, the phase panel and the exact overlay on: the most a step draws
// without a band.
void slider_step(benchmark::State& state) {
  QTemporaryDir settings;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
  no_files opener;
  response::response_window window(ui::desktop_platform(), opener);
  // The size it opens at on a desktop screen; the offscreen screen is smaller.
  window.resize(1360, 860);
  window.show();
  window.calculate(QStringLiteral("120"));
  window.ui().phase->setChecked(true);
  window.ui().exact->setChecked(true);
  // The held axes in place, as a moment after the window opens.
  while (window.held_axes_pending()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  QSlider* bass = window.ui().sliders[std::size_t(network::pot_role::bass)];
  int position = 0;
  for (auto _ : state) {
    position = (position + 7) % 101;
    bass->setValue(position);     // the curves and the figure
    window.ui().plot->repaint();  // painted now, not when the loop gets to it
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(window.drawn().figure.panels[0].curves.size());
  }
  state.counters["curves"] = double(window.drawn().figure.panels[0].curves.size());
  state.counters["plot_width"] = window.ui().plot->width();
}
BENCHMARK(slider_step)->Unit(benchmark::kMillisecond)->UseRealTime();

// The step's parts, for finding where its time goes: the figure as the
// window asks for it (R = 120, phase and exact overlay, axes held), then the
// view's painting of it at the benchmark's plot size.
response::figure_request step_request(double bass) {
  response::figure_request r;
  r.used = *network::part_values_for_r(120, {});
  r.exact = *network::part_values_for_r(120, {.origin = network::value_origin::exact_single});
  r.controls.bass = bass;
  r.controls.source_ohms = 38e3;
  r.phase = true;
  r.r_text = "120";
  r.axes = response::held_axes_for(r.used, r.controls, response::frequency_range::audio, false);
  return r;
}

void step_figure(benchmark::State& state) {
  response::figure_request r = step_request(0.5);
  int position = 0;
  for (auto _ : state) {
    position = (position + 7) % 101;
    r.controls.bass = position / 100.0;
    benchmark::DoNotOptimize(response::make_window_figure(r).figure.panels[0].curves.size());
  }
}
BENCHMARK(step_figure)->Unit(benchmark::kMillisecond)->UseRealTime();

void step_painting(benchmark::State& state) {
  std::vector<response::window_figure> figures;
  // As the slider steps: 0,07, 0,14, ... rarely on a whole step.
  const response::figure_request request = step_request(0.5);
  for (int step = 1; step <= 20; ++step) {
    response::figure_request at = request;
    at.controls.bass = (step * 7 % 101) / 100.0;
    figures.push_back(response::make_window_figure(at));
  }
  response::figure_view view;
  view.resize(840, 700);
  view.show();
  QCoreApplication::processEvents();
  std::size_t next = 0;
  for (auto _ : state) {
    view.show_figure(figures[next]);
    view.repaint();
    QCoreApplication::processEvents();
    next = (next + 1) % figures.size();
  }
}
BENCHMARK(step_painting)->Unit(benchmark::kMillisecond)->UseRealTime();

// From nothing to the window painted once; the summary and the held axes follow from other threads.
void open_window(benchmark::State& state) {
  QTemporaryDir settings;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
  no_files opener;
  for (auto _ : state) {
    response::response_window window(ui::desktop_platform(), opener);
    window.show();
    window.repaint();
    state.PauseTiming();
    while (window.summary_pending() || window.held_axes_pending())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    state.ResumeTiming();
  }
}
BENCHMARK(open_window)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
