// SPDX-License-Identifier: MIT
// The response plot as renderers draw it: Qt's SVG renderer in-process and
// Debian's chromium headless, each curve's colour found inside its panel.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtGlobal>
#include <ostream>
#include <string>
#include <vector>

#include "named_rows.h"
#include "response_command.h"
#include "svg_plot.h"

namespace {

using namespace quarvelline;

struct request_case {
  const char* name;
  std::vector<std::string_view> arguments;
};

void PrintTo(const request_case& c, std::ostream* os) { *os << c.name; }

const std::vector<request_case> requests = {
    {"Defaults", {"100"}},
    {"LogarithmicComma", {"--law", "Б", "--separator", ",", "4,7"}},
    {"InverseLogarithmicSourceLoad",
     {"--law", "antilog", "--source-ohms", "600", "--load-ohms", "10000", "1000"}},
};

std::string svg_for(const std::vector<std::string_view>& arguments) {
  const cli::parsed_response parsed = cli::parse_response_arguments(arguments, U'.');
  const auto* request = std::get_if<cli::response_request>(&parsed);
  if (request == nullptr) return {};
  const auto svg = cli::response_svg(*request);
  const auto* text = std::get_if<std::string>(&svg);
  return text == nullptr ? std::string() : *text;
}

QRect panel_rect(std::size_t panel, const QImage& image) {
  const plot::box area = plot::plot_area(panel);
  const double scale = image.width() / plot::figure_width;
  return QRectF(area.left * scale, area.top * scale, area.width * scale, area.height * scale).toRect();
}

bool near(QRgb pixel, const QColor& colour) {
  constexpr int tolerance = 6;
  return qAbs(qRed(pixel) - colour.red()) <= tolerance && qAbs(qGreen(pixel) - colour.green()) <= tolerance &&
         qAbs(qBlue(pixel) - colour.blue()) <= tolerance;
}

int pixels_of(const QImage& image, const QRect& area, const QColor& colour) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) count += near(image.pixel(x, y), colour) ? 1 : 0;
  return count;
}

// A stroke across the plot leaves far more pixels than stray blends could.
constexpr int min_stroke_pixels = 60;

void expect_every_curve_in_its_panel(const QImage& image) {
  ASSERT_FALSE(image.isNull());
  for (std::size_t panel = 0; panel < 2; ++panel)
    for (const std::string_view colour : plot::curve_colours)
      EXPECT_GE(pixels_of(image, panel_rect(panel, image),
                          QColor(QString::fromLatin1(colour.data(), static_cast<qsizetype>(colour.size())))),
                min_stroke_pixels)
          << "colour " << colour << " in panel " << panel;
}

class PlotRender : public testing::TestWithParam<request_case> {};

std::vector<std::string> svg_warnings;

// Qt's SVG module warns of what it does not draw, then draws the rest.
void record_svg_warning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg)
    svg_warnings.push_back(std::string(context.category ? context.category : "") + ": " +
                           message.toStdString());
}

TEST_P(PlotRender, QtDrawsItWithoutWarnings) {
  const std::string svg = svg_for(GetParam().arguments);
  ASSERT_FALSE(svg.empty());
  svg_warnings.clear();
  const QtMessageHandler previous = qInstallMessageHandler(record_svg_warning);
  QSvgRenderer renderer(QByteArray::fromStdString(svg));
  QImage image(QSize(static_cast<int>(plot::figure_width), static_cast<int>(plot::figure_height)),
               QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QPainter painter(&image);
    renderer.render(&painter);
  }
  qInstallMessageHandler(previous);
  EXPECT_TRUE(renderer.isValid());
  EXPECT_EQ(renderer.defaultSize(), image.size());
  EXPECT_TRUE(svg_warnings.empty()) << svg_warnings.front();
  EXPECT_EQ(image.pixel(2, 2), qRgb(255, 255, 255)) << "the page is white";
  expect_every_curve_in_its_panel(image);
}

INSTANTIATE_TEST_SUITE_P(Requests, PlotRender, testing::ValuesIn(requests), row_name);

// Chromium needs no display in headless mode; as root only without its sandbox.
TEST(PlotInBrowser, ChromiumDrawsEveryCurveInItsPanel) {
  ASSERT_TRUE(QFile::exists(QUARVELLINE_CHROMIUM)) << "chromium is missing: install it (scripts/deps.sh)";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString svg_path = folder.filePath("plot.svg");
  const QString png_path = folder.filePath("plot.png");
  {
    QFile file(svg_path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const std::string svg = svg_for({"100"});
    ASSERT_EQ(file.write(svg.data(), static_cast<qint64>(svg.size())), static_cast<qint64>(svg.size()));
  }
  QProcess chromium;
  chromium.setProcessChannelMode(QProcess::MergedChannels);
  chromium.start(
      QUARVELLINE_CHROMIUM,
      {"--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars", "--force-device-scale-factor=1",
       "--user-data-dir=" + folder.filePath("profile"), "--screenshot=" + png_path,
       QString("--window-size=%1,%2").arg(plot::figure_width).arg(plot::figure_height),
       "file://" + svg_path});
  // A hung browser must not hold the suite forever; this bounds, it does not time.
  ASSERT_TRUE(chromium.waitForFinished(120000)) << chromium.readAll().toStdString();
  ASSERT_EQ(chromium.exitCode(), 0) << chromium.readAll().toStdString();
  const QImage image(png_path);
  ASSERT_FALSE(image.isNull()) << "no screenshot: " << chromium.readAll().toStdString();
  EXPECT_EQ(image.width(), static_cast<int>(plot::figure_width));
  expect_every_curve_in_its_panel(image);
}

}  // namespace
