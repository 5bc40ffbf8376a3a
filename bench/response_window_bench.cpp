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
#include "platform.h"
#include "response_window.h"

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
