// SPDX-License-Identifier: MIT
// The response plot as renderers draw it: Qt's SVG renderer in-process and
// Debian's chromium headless, each curve's colour found inside its panel and
// the title's text inside the figure and above the panels; laid out small,
// nothing outside the figure.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtGlobal>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "named_rows.h"
#include "response_figure.h"
#include "standard_values.h"
#include "svg_plot.h"

namespace {

using namespace quarvelline;
using network::taper_kind;

struct request_case {
  const char* name;
  float R_kohm;
  const char* r_text;
  text::decimal_separator separator;
  network::controls controls;
  network::value_choice choice;
  const char* parts;
};

void PrintTo(const request_case& c, std::ostream* os) { *os << c.name; }

// The last row has the longest small print there is: two tapers, an end
// resistance, a source, a load with its capacitance and the parts' series.
const std::vector<request_case> requests = {
    {"Defaults", 100, "100", ".", {}, {}, ""},
    {"ReverseComma",
     4.7f,
     "4,7",
     ",",
     {.tapers = {{{taper_kind::reverse, 0.1}, {taper_kind::reverse, 0.1}}}},
     {},
     ""},
    {"LinearSourceLoad",
     1000,
     "1000",
     ".",
     {.tapers = {{{taper_kind::linear}, {taper_kind::linear}}}, .source_ohms = 600, .load_ohms = 10000},
     {},
     ""},
    {"LongestSubtitle",
     100,
     "100",
     ",",
     {.tapers = {{{taper_kind::audio, 0.1}, {taper_kind::smooth_reverse}}},
      .end_ohms = {2000, 470},
      .source_ohms = 600,
      .load_ohms = 1e6,
      .load_farads = 150e-12},
     {.resistor_series = network::e_series::e96},
     "номиналы ряда E96"},
};

// Nothing for a document's own layout.
std::string svg_for(const request_case& request, std::optional<plot::figure_size> size = std::nullopt) {
  const std::optional<network::part_values> values =
      network::part_values_for_r(request.R_kohm, request.choice);
  if (!values) return {};
  plot::figure f = plot::response_figure(*values, request.controls, 10,
                                         {request.r_text, request.separator, request.parts});
  f.size = size;
  return plot::svg_document(f);
}

// As small as the window's plot gets on a 1024 x 768 screen, the longest small print in it.
constexpr plot::figure_size small_size{420, 400};

QString element_id(std::string_view name, std::size_t index) {
  return QString::fromStdString(std::string(name) + "-" + std::to_string(index));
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

// The plot frames as the document places them (ids "plot-0", "plot-1"), in
// an image of the document at its own size.
void expect_every_curve_in_its_panel(const QImage& image, const QSvgRenderer& renderer) {
  ASSERT_FALSE(image.isNull());
  for (std::size_t panel = 0; panel < 2; ++panel) {
    const QRect area = renderer.boundsOnElement(element_id("plot", panel)).toRect();
    ASSERT_FALSE(area.isEmpty()) << "no plot frame " << panel;
    for (const std::string_view colour : plot::curve_colours)
      EXPECT_GE(pixels_of(image, area,
                          QColor(QString::fromLatin1(colour.data(), static_cast<qsizetype>(colour.size())))),
                min_stroke_pixels)
          << "colour " << colour << " in panel " << panel;
  }
}

// Qt measures the text with the font it found: every title line inside the
// figure's width, the last one above the first panel's title.
void expect_title_inside_and_above_the_panels(const QSvgRenderer& renderer) {
  QRectF last;
  for (std::size_t i = 0; renderer.elementExists(element_id("title", i)); ++i) {
    last = renderer.boundsOnElement(element_id("title", i));
    EXPECT_GE(last.left(), 0) << "title line " << i;
    EXPECT_LE(last.right(), renderer.viewBoxF().width()) << "title line " << i;
  }
  ASSERT_FALSE(last.isEmpty()) << "no title lines";
  const QRectF panel_title = renderer.boundsOnElement(element_id("panel-title", 0));
  ASSERT_FALSE(panel_title.isEmpty());
  EXPECT_LE(last.bottom(), panel_title.top());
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
  const std::string svg = svg_for(GetParam());
  ASSERT_FALSE(svg.empty());
  svg_warnings.clear();
  const QtMessageHandler previous = qInstallMessageHandler(record_svg_warning);
  QSvgRenderer renderer(QByteArray::fromStdString(svg));
  QImage image(renderer.defaultSize(), QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QPainter painter(&image);
    renderer.render(&painter);
  }
  qInstallMessageHandler(previous);
  EXPECT_TRUE(renderer.isValid());
  EXPECT_EQ(image.width(), static_cast<int>(plot::figure_width));
  EXPECT_TRUE(svg_warnings.empty()) << svg_warnings.front();
  EXPECT_EQ(image.pixel(2, 2), qRgb(255, 255, 255)) << "the page is white";
  expect_every_curve_in_its_panel(image, renderer);
  expect_title_inside_and_above_the_panels(renderer);
}

INSTANTIATE_TEST_SUITE_P(Requests, PlotRender, testing::ValuesIn(requests), row_name);

// No text reaches the strip right of the "20 к" under the plots.
bool inked_beyond_the_margin(const QImage& image) {
  constexpr int margin = 18;
  for (int y = 0; y < image.height(); ++y)
    for (int x = image.width() - margin; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 200) return true;
  return false;
}

// Chromium needs no display in headless mode; as root only without its sandbox.
// Its screenshot of the document at the document's size.
QImage chromium_picture(const std::string& svg) {
  QTemporaryDir folder;
  if (!folder.isValid()) return {};
  const QString svg_path = folder.filePath("plot.svg");
  const QString png_path = folder.filePath("plot.png");
  {
    QFile file(svg_path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(svg.data(), static_cast<qint64>(svg.size())) != static_cast<qint64>(svg.size()))
      return {};
  }
  const QSvgRenderer renderer(QByteArray::fromStdString(svg));
  QProcess chromium;
  chromium.setProcessChannelMode(QProcess::MergedChannels);
  chromium.start("chromium", {"--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                              "--force-device-scale-factor=1",
                              "--user-data-dir=" + folder.filePath("profile"), "--screenshot=" + png_path,
                              QString("--window-size=%1,%2")
                                  .arg(renderer.defaultSize().width())
                                  .arg(renderer.defaultSize().height()),
                              "file://" + svg_path});
  // A hung browser must not hold the suite forever; this bounds, it does not time.
  const bool finished = chromium.waitForFinished(120000);
  const QByteArray output = chromium.readAll();
  if (!finished || chromium.exitCode() != 0) {
    ADD_FAILURE() << "chromium: " << output.toStdString();
    return {};
  }
  return QImage(png_path);
}

TEST(PlotInBrowser, ChromiumDrawsEveryCurveAndTheWholeTitle) {
  const std::string svg = svg_for(requests.back());
  const QImage image = chromium_picture(svg);
  ASSERT_FALSE(image.isNull()) << "no screenshot";
  EXPECT_EQ(image.width(), static_cast<int>(plot::figure_width));
  expect_every_curve_in_its_panel(image, QSvgRenderer(QByteArray::fromStdString(svg)));
  EXPECT_FALSE(inked_beyond_the_margin(image));
}

// Text past an edge would be cut there, leaving ink on it.
bool inked_at_the_edges(const QImage& image, const QRect& figure) {
  constexpr int band = 6;
  for (int y = figure.top(); y <= figure.bottom(); ++y)
    for (int x = figure.left(); x <= figure.right(); ++x) {
      const bool at_an_edge = x < figure.left() + band || x > figure.right() - band ||
                              y < figure.top() + band || y > figure.bottom() - band;
      if (at_an_edge && qGray(image.pixel(x, y)) < 200) return true;
    }
  return false;
}

// Laid out small, the longest small print wraps, the plots shrink and
// nothing is drawn outside the figure, nor cut at its edges.
TEST(SmallPlot, QtDrawsNothingOutsideTheFigure) {
  const std::string svg = svg_for(requests.back(), small_size);
  QSvgRenderer renderer(QByteArray::fromStdString(svg));
  ASSERT_TRUE(renderer.isValid());
  const QRect figure(QPoint(0, 0), renderer.defaultSize());
  EXPECT_EQ(figure.width(), static_cast<int>(small_size.width));
  constexpr int beyond = 80;  // around the figure, where Qt would draw what overflows it
  QImage image(figure.size() + QSize(beyond, beyond), QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QPainter painter(&image);
    renderer.render(&painter, figure);
  }
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (!figure.contains(x, y)) {
        ASSERT_EQ(image.pixel(x, y), qRgb(0, 0, 0)) << "ink at " << x << ", " << y;
      }
  EXPECT_FALSE(inked_at_the_edges(image, figure));
  expect_every_curve_in_its_panel(image, renderer);
  expect_title_inside_and_above_the_panels(renderer);
}

TEST(SmallPlot, ChromiumCutsNothingAtTheEdges) {
  const std::string svg = svg_for(requests.back(), small_size);
  const QImage image = chromium_picture(svg);
  ASSERT_FALSE(image.isNull()) << "no screenshot";
  const QSvgRenderer renderer(QByteArray::fromStdString(svg));
  ASSERT_EQ(image.size(), renderer.defaultSize());
  EXPECT_FALSE(inked_at_the_edges(image, image.rect()));
  expect_every_curve_in_its_panel(image, renderer);
}

}  // namespace
