// SPDX-License-Identifier: MIT
// The schematic picture, rendered at its natural size and compared with the
// network it must show; and the window's icons and menu glyphs.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// The tables below are in the SVG's own units, with y growing downwards. Rendering at exactly
// kWidth by kHeight makes one unit one pixel, so a coordinate such as (41.2, 7.0) is looked up
// directly in pixel column 41, row 7.
const QString kSchematic = QStringLiteral(":/schematic/schematic.svg");
constexpr int kWidth = 208;
constexpr int kHeight = 178;

struct Point {
  double x, y;
};
struct Segment {
  const char* what;
  Point from, to;
};
// Shared by several tables that use the edges differently: resistor edges are the lines their
// outlines are stroked along, free areas are cut down to whole pixels with right and bottom left
// out, and clef boxes are the bounds of the blue ink.
struct Box {
  const char* what;
  double left, top, right, bottom;
};
// The baseline serves two independent checks: the rendered picture is searched for ink beside it,
// and the x and y attributes of the text element must equal it. Moving a label in the SVG
// therefore means changing its row here too.
struct Label {
  const char* text;
  Point baseline;
  bool upward;
  // Compared with a tolerance of 3 pixels, so 77 accepts a topmost inked row from 74 to 80.
  // Horizontal labels skip that check, and their 0 is not read.
  double reaches_up_to;  // upward labels: top of the text; 0 for horizontal ones
};

// Every straight stroke of the picture: wires, capacitor plates, wipers and terminals.
constexpr Segment kStrokes[] = {
    {"input line", {5.7, 7.0}, {103.5, 7.0}},
    {"input line down to R2", {103.5, 7.0}, {103.5, 20.3}},
    {"input to C1", {41.2, 7.0}, {41.2, 33.8}},
    {"C1 to R1", {41.2, 41.0}, {41.2, 73.8}},
    {"R1 to C2", {41.2, 109.5}, {41.2, 142.1}},
    {"C2 to common", {41.2, 149.3}, {41.2, 171.2}},
    {"R1 wiper wire", {48.3, 91.9}, {75.2, 91.9}},
    {"R1 wiper riser", {75.2, 91.9}, {75.2, 12.6}},
    {"output line", {75.2, 12.6}, {205.4, 12.6}},
    {"R2 to R3", {103.5, 56.0}, {103.5, 74.1}},
    {"R3 to R4", {103.5, 109.7}, {103.5, 127.9}},
    {"R4 to common", {103.5, 163.5}, {103.5, 171.2}},
    {"R2-R3 node to C3", {103.5, 64.9}, {138.0, 64.9}},
    {"C3 to right bus", {145.2, 64.9}, {171.5, 64.9}},
    {"R3-R4 node to C4", {103.5, 118.9}, {138.0, 118.9}},
    {"C4 to right bus", {145.2, 118.9}, {171.5, 118.9}},
    {"right bus", {171.5, 56.0}, {171.5, 118.9}},
    {"R3 wiper wire", {110.6, 91.9}, {171.5, 91.9}},
    {"R5 to output line", {171.5, 20.3}, {171.5, 12.6}},
    {"common line", {9.8, 171.2}, {205.4, 171.2}},
    {"C1 upper plate", {27.0, 33.8}, {55.5, 33.8}},
    {"C1 lower plate", {27.0, 41.0}, {55.5, 41.0}},
    {"C2 upper plate", {27.0, 142.1}, {55.5, 142.1}},
    {"C2 lower plate", {27.0, 149.3}, {55.5, 149.3}},
    {"C3 left plate", {138.0, 50.6}, {138.0, 79.2}},
    {"C3 right plate", {145.2, 50.6}, {145.2, 79.2}},
    {"C4 left plate", {138.0, 104.6}, {138.0, 133.2}},
    {"C4 right plate", {145.2, 104.6}, {145.2, 133.2}},
    {"R1 wiper upper stroke", {48.3, 91.9}, {55.4, 89.1}},
    {"R1 wiper lower stroke", {48.3, 91.9}, {55.4, 94.7}},
    {"R3 wiper upper stroke", {110.6, 91.9}, {117.7, 89.1}},
    {"R3 wiper lower stroke", {110.6, 91.9}, {117.7, 94.7}},
    {"input arrow upper", {5.7, 7.0}, {27.1, 2.0}},
    {"input arrow lower", {5.7, 7.0}, {27.1, 12.0}},
    {"output arrow upper", {205.4, 12.6}, {184.0, 7.6}},
    {"output arrow lower", {205.4, 12.6}, {184.0, 17.6}},
    {"common left arrow upper", {9.8, 171.2}, {31.2, 166.2}},
    {"common left arrow lower", {9.8, 171.2}, {31.2, 176.2}},
    {"common right arrow upper", {205.4, 171.2}, {184.0, 166.2}},
    {"common right arrow lower", {205.4, 171.2}, {184.0, 176.2}},
};

// The outlines are checked along these edges and the inside 3 pixels away from them, so a box must
// be larger than 6 units each way to have any inside to test.
constexpr Box kResistors[] = {
    {"R1", 35.0, 73.8, 47.5, 109.5},   {"R2", 97.3, 20.3, 109.8, 56.0},  {"R3", 97.3, 74.1, 109.8, 109.7},
    {"R4", 97.3, 127.9, 109.8, 163.5}, {"R5", 165.2, 20.3, 177.7, 56.0},
};

// Each point must be covered by an opaque dot, whereas a point in kBarePoints must show a wire and
// no dot. The two tables are tested with opposite conditions on the same diagonal pixels, so a
// point can't be in both.
constexpr Point kJunctions[] = {
    {41.2, 7.0},    {41.2, 171.2}, {103.5, 65.0}, {103.5, 118.8},
    {103.5, 171.2}, {171.5, 65.0}, {171.5, 91.9}, {171.5, 12.6},
};

// Where wires cross or turn a corner without being a junction.
constexpr Point kBarePoints[] = {
    {103.5, 12.6},  // output line over R2's wire: not connected
    {103.5, 7.0},  {75.2, 91.9}, {75.2, 12.6}, {171.5, 118.9},
};

// Parts of the picture where nothing may be painted.
constexpr Box kFreeAreas[] = {
    {"between C1 and the riser", 58, 30, 72, 70},
    {"between R1 and C2, right of the column", 50, 112, 72, 125},
    {"between the riser and R4", 66, 100, 95, 165},
    {"right of R2, under its label", 112, 36, 130, 60},
    {"right of R4, under its label", 112, 143, 135, 165},
    {"under the right bus", 150, 122, 185, 165},
    {"right of R5", 180, 36, 200, 60},
    {"left edge above Вход", 0, 20, 18, 70},
};

// Both clefs stand in gaps of the network: the treble clef ends at 29.9, left of R1 at 35.0, and
// the bass clef lies between the riser at 75.2 and R3 at 97.3.
constexpr Box kClefs[] = {
    {"treble clef", 21.4, 84.1, 29.9, 99.7},
    {"bass clef", 83.0, 85.5, 92.2, 98.3},
};

constexpr Label kLabels[] = {
    {"C1", {47, 28}, false, 0},    {"R1", {53, 85}, false, 0},      {"C2", {47, 137}, false, 0},
    {"R2", {115, 32}, false, 0},   {"R3", {115, 85}, false, 0},     {"R4", {115, 140}, false, 0},
    {"R5", {183, 32}, false, 0},   {"C3", {133, 45}, false, 0},     {"C4", {149, 106}, false, 0},
    {"Вход", {16, 107}, true, 77}, {"Выход", {202, 112}, true, 73},
};

// The renderer stretches the drawing over the whole image, so the caller's size sets the scale. If
// the SVG can't be loaded nothing is painted and the result stays transparent.
QImage render_at(const QString& path, QSize size) {
  QSvgRenderer renderer(path);
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  // A QImage created from a size has undefined contents, so without this the transparency checks
  // would read leftover memory.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.render(&painter);
  // Painting has to be finished before the image is read or converted.
  painter.end();
  // In the premultiplied format colours are already scaled by alpha, so a half-covered blue pixel
  // would look darker than its ink. Converting back lets the colour tests work on edge pixels as
  // well.
  return image.convertToFormat(QImage::Format_ARGB32);
}

// The picture is rendered once for the whole suite and then only read, so the tests don't depend
// on their order. The helpers turn picture coordinates into pixels and judge their ink.
class SchematicPicture : public testing::Test {
 protected:
  static void SetUpTestSuite() { picture_ = new QImage(render_at(kSchematic, {kWidth, kHeight})); }
  static void TearDownTestSuite() {
    delete picture_;
    // Left null so that a repeated run of the suite starts from the same state.
    picture_ = nullptr;
  }

  static QRgb at(int x, int y) {
    // Outside the picture everything counts as transparent, which lets callers probe around a
    // point at the edge without checking bounds themselves.
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return 0;
    return picture_->pixel(x, y);
  }
  // Rounds down rather than towards zero: -0.5 becomes -1 and is outside, where a plain cast would
  // read pixel 0.
  static QRgb at(Point p) { return at(int(std::floor(p.x)), int(std::floor(p.y))); }

  // The alpha limit ignores faint edge pixels. The colour limit of 40 also takes in the dark grey
  // of the junction dots (about 26), but not clef ink, whose blue is at least 133.
  static bool is_black_ink(QRgb c) {
    return qAlpha(c) >= 96 && std::max({qRed(c), qGreen(c), qBlue(c)}) <= 40;
  }
  static bool is_clef_ink(QRgb c) {
    return qAlpha(c) >= 96 && qBlue(c) > qRed(c) + 50 && std::abs(qRed(c) - 51) <= 20 &&
           std::abs(qBlue(c) - 153) <= 20;
  }
  // A 0.96 px line lands on one or two pixel rows, so look at the pixel and its neighbours.
  static bool black_ink_near(Point p) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (is_black_ink(at(int(std::floor(p.x)) + dx, int(std::floor(p.y)) + dy))) return true;
    return false;
  }
  // The right and bottom edges are excluded, matching at(): x = 208 would already be a pixel
  // column too far.
  static bool inside_picture(Point p) { return p.x >= 0 && p.y >= 0 && p.x < kWidth && p.y < kHeight; }

  // Points at 1.3 px diagonally from a point: inside a junction dot, off every
  // horizontal or vertical wire through it.
  static std::vector<Point> diagonal_neighbours(Point p) {
    // With a junction at (41.2, 7.0), a 0.96 px vertical wire covers columns 40 and 41 and a
    // horizontal one rows 6 and 7. The four points fall in columns 39 and 42 and rows 5 and 8, so
    // only a dot can fill them.
    return {{p.x - 1.3, p.y - 1.3}, {p.x + 1.3, p.y - 1.3}, {p.x - 1.3, p.y + 1.3}, {p.x + 1.3, p.y + 1.3}};
  }

  // Probes 13 evenly spaced points, both ends included, and works for sloping strokes too. The
  // input line from x = 5.7 to 103.5 is probed every 8.15 units. Each missing point is reported,
  // which shows how much of a stroke is gone.
  static void expect_stroke(const char* what, Point from, Point to) {
    EXPECT_TRUE(inside_picture(from) && inside_picture(to)) << what << " leaves the picture";
    constexpr int kSamples = 12;
    for (int i = 0; i <= kSamples; ++i) {
      const double t = double(i) / kSamples;
      const Point p{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
      EXPECT_TRUE(black_ink_near(p)) << what << ": nothing drawn at (" << p.x << ", " << p.y << ")";
    }
  }

  static inline QImage* picture_ = nullptr;
};

// The other pixel tests rest on this: with another size or view box origin, the coordinates in the
// tables would no longer match the rendered pixels.
TEST_F(SchematicPicture, NaturalSizeIs208By178) {
  QSvgRenderer renderer(kSchematic);
  ASSERT_TRUE(renderer.isValid());
  EXPECT_EQ(renderer.defaultSize(), QSize(kWidth, kHeight));
  EXPECT_EQ(renderer.viewBoxF(), QRectF(0, 0, kWidth, kHeight));
}

TEST_F(SchematicPicture, EveryWirePlateWiperAndTerminalIsDrawnInsideThePicture) {
  for (const Segment& s : kStrokes) expect_stroke(s.what, s.from, s.to);
}

TEST_F(SchematicPicture, ResistorOutlinesAreDrawnAndHollow) {
  for (const Box& r : kResistors) {
    expect_stroke(r.what, {r.left, r.top}, {r.right, r.top});
    expect_stroke(r.what, {r.right, r.top}, {r.right, r.bottom});
    expect_stroke(r.what, {r.right, r.bottom}, {r.left, r.bottom});
    expect_stroke(r.what, {r.left, r.bottom}, {r.left, r.top});
    // The inset of 3 keeps clear of the outline and its soft edges, since even a trace of paint
    // fails. For R1 the rows tested start at 76.8 and stop before 106.5. The assertion ends the
    // test at the first painted pixel instead of reporting hundreds.
    for (double y = r.top + 3; y < r.bottom - 3; y += 1)
      for (double x = r.left + 3; x < r.right - 3; x += 1)
        ASSERT_EQ(qAlpha(at({x, y})), 0) << r.what << " is filled at (" << x << ", " << y << ")";
  }
}

TEST_F(SchematicPicture, JunctionsHaveFilledDarkGreyDots) {
  for (const Point& j : kJunctions) {
    const QRgb centre = at(j);
    // The centre must be fully opaque, but the diagonal points need only 160, because they may lie
    // on the soft edge of the dot.
    EXPECT_EQ(qAlpha(centre), 255) << "no dot at (" << j.x << ", " << j.y << ")";
    EXPECT_NEAR(qRed(centre), 26, 4) << "dot colour at (" << j.x << ", " << j.y << ")";
    EXPECT_NEAR(qGreen(centre), 26, 4);
    EXPECT_NEAR(qBlue(centre), 26, 4);
    for (const Point& p : diagonal_neighbours(j))
      EXPECT_GE(qAlpha(at(p)), 160) << "dot at (" << j.x << ", " << j.y << ") is not filled at (" << p.x
                                    << ", " << p.y << ")";
  }
}

TEST_F(SchematicPicture, CrossingAndCornersHaveNoDot) {
  for (const Point& bare : kBarePoints) {
    EXPECT_TRUE(black_ink_near(bare)) << "no wire at (" << bare.x << ", " << bare.y << ")";
    // The limit is 64 rather than 0 because a wire may just touch a neighbouring pixel. The output
    // line at y = 12.6 reaches down to 13.08, so it faintly tints row 13, where the lower points
    // at 13.9 fall.
    for (const Point& p : diagonal_neighbours(bare))
      EXPECT_LT(qAlpha(at(p)), 64) << "a dot at (" << bare.x << ", " << bare.y << ")";
  }
}

// Alpha must be exactly 0, so soft edges count as paint and the areas have to keep some distance
// from the strokes. The one between C1 and the riser spans columns 58 to 71, while the plate ends
// at 55.5 and the riser runs at 75.2.
TEST_F(SchematicPicture, FreeAreasStayTransparent) {
  for (const Box& area : kFreeAreas)
    for (int y = int(area.top); y < int(area.bottom); ++y)
      for (int x = int(area.left); x < int(area.right); ++x)
        ASSERT_EQ(qAlpha(at(x, y)), 0) << area.what << ": painted at (" << x << ", " << y << ")";
}

TEST_F(SchematicPicture, ClefsAreBlueAndOnlyInTheirPlaces) {
  const auto in_a_clef_box = [](int x, int y) {
    return std::any_of(std::begin(kClefs), std::end(kClefs), [&](const Box& b) {
      // The margin allows for soft edges outside the drawn bounds: the treble clef may colour
      // columns 20 to 31, although its box runs from 21.4 to 29.9.
      return x >= b.left - 1.5 && x <= b.right + 1.5 && y >= b.top - 1.5 && y <= b.bottom + 1.5;
    });
  };
  for (const Box& clef : kClefs) {
    // First comes presence, then absence elsewhere. The treble clef's box spans 9 by 16 pixels, of
    // which 20 must be blue, so a thin shape passes but a stray speck doesn't.
    int blue = 0;
    for (int y = int(clef.top); y <= int(clef.bottom); ++y)
      for (int x = int(clef.left); x <= int(clef.right); ++x) blue += is_clef_ink(at(x, y)) ? 1 : 0;
    EXPECT_GE(blue, 20) << clef.what << " is missing";
  }
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (is_clef_ink(at(x, y))) {
        ASSERT_TRUE(in_a_clef_box(x, y)) << "blue ink at (" << x << ", " << y << ")";
      }
}

TEST_F(SchematicPicture, LabelsAreDrawnAtTheirBaselines) {
  for (const Label& label : kLabels) {
    // No stroke in kStrokes enters these search boxes, so black ink found there belongs to the
    // label. For C1 the box covers columns 47 to 60 and rows 18 to 27, above the plate at 33.8.
    const Point b = label.baseline;
    // The text lies above its baseline, or to the left of it when it reads upward.
    const Box area = label.upward ? Box{label.text, b.x - 10, b.y - 14, b.x, b.y}
                                  : Box{label.text, b.x, b.y - 10, b.x + 14, b.y};
    bool drawn = false;
    for (int y = int(area.top); y < int(area.bottom) && !drawn; ++y)
      for (int x = int(area.left); x < int(area.right) && !drawn; ++x) drawn = is_black_ink(at(x, y));
    EXPECT_TRUE(drawn) << label.text << " is not drawn by its baseline";
    if (!label.upward) continue;
    // Starting from the picture's height makes a label without any ink fail the comparison below.
    int top = kHeight;
    // Rows are scanned upwards and each hit overwrites top, so the highest inked row remains.
    // Stopping at row 40 keeps out the input and output lines and their arrows, which lie above
    // row 18 in the same columns.
    for (int y = int(b.y); y >= 40; --y)
      for (int x = int(b.x) - 12; x <= int(b.x) + 1; ++x)
        if (is_black_ink(at(x, y))) top = y;
    EXPECT_NEAR(top, label.reaches_up_to, 3) << label.text << " has the wrong length";
  }
}

struct Rotation {
  double degrees;
  Point about;
};

// A text element as written in the SVG, before any rendering. This allows exact comparison, while
// the pixel tests have to allow for fonts and soft edges.
struct TextElement {
  QString text;
  Point start;
  std::optional<Rotation> rotation;
};

// Takes only a transform that is a single rotate with an angle and a centre: "rotate(-90 16 107)"
// gives -90 degrees about (16, 107). Anything else, such as a rotate without a centre, gives no
// value.
std::optional<Rotation> parse_rotation(const QString& transform) {
  static const QRegularExpression rotate(
      QStringLiteral(R"(^\s*rotate\(\s*(\S+)[\s,]+(\S+)[\s,]+(\S+)\s*\)\s*$)"));
  const QRegularExpressionMatch m = rotate.match(transform);
  if (!m.hasMatch()) return std::nullopt;
  return Rotation{m.captured(1).toDouble(), {m.captured(2).toDouble(), m.captured(3).toDouble()}};
}

std::vector<TextElement> text_elements(const QString& path) {
  QFile file(path);
  // An unreadable file yields an empty list, which the caller's count check turns into a failure.
  if (!file.open(QIODevice::ReadOnly)) return {};
  std::vector<TextElement> found;
  QXmlStreamReader xml(&file);
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement() || xml.name() != QLatin1String("text")) continue;
    // Must be read before readElementText(), which moves the reader on to the closing tag.
    const QXmlStreamAttributes attributes = xml.attributes();
    TextElement element;
    element.start = {attributes.value(QLatin1String("x")).toDouble(),
                     attributes.value(QLatin1String("y")).toDouble()};
    const QString transform = attributes.value(QLatin1String("transform")).toString();
    if (!transform.isEmpty()) element.rotation = parse_rotation(transform);
    // By default a child element inside the text, such as a tspan, is an error for the reader. It
    // ends the loop and is reported below.
    element.text = xml.readElementText();
    found.push_back(element);
  }
  // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that returns
  // a value.
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return found;
}

TEST(SchematicText, EveryLabelIsATextAtItsBaselinePoint) {
  const std::vector<TextElement> texts = text_elements(kSchematic);
  // Equal counts, together with finding each of the distinct labels below, also rule out any
  // additional text in the picture.
  ASSERT_EQ(texts.size(), std::size(kLabels));
  for (const Label& label : kLabels) {
    const auto it = std::find_if(texts.begin(), texts.end(), [&](const TextElement& t) {
      return t.text == QString::fromUtf8(label.text);
    });
    // Fatal, since the iterator is dereferenced right after.
    ASSERT_NE(it, texts.end()) << label.text << " is missing";
    EXPECT_DOUBLE_EQ(it->start.x, label.baseline.x) << label.text;
    EXPECT_DOUBLE_EQ(it->start.y, label.baseline.y) << label.text;
    if (!label.upward) {
      EXPECT_FALSE(it->rotation.has_value()) << label.text << " is rotated";
      continue;
    }
    // Turned a quarter anticlockwise about its own baseline start, so it reads upward.
    ASSERT_TRUE(it->rotation.has_value()) << label.text << " is not rotated";
    EXPECT_EQ(it->rotation->degrees, -90) << label.text;
    EXPECT_DOUBLE_EQ(it->rotation->about.x, label.baseline.x) << label.text;
    EXPECT_DOUBLE_EQ(it->rotation->about.y, label.baseline.y) << label.text;
  }
}

// The view is the size of the SVG's own view box, not the size it is drawn at: the 32 by 32 icons
// are rendered at 16 by 16 here as well.
struct Art {
  const char* path;
  QSize view;
};

constexpr Art kArt[] = {
    {":/icons/application.svg", {32, 32}},
    {":/icons/main_window.svg", {32, 32}},
    {":/glyphs/Calculation.svg", {16, 16}},
    {":/glyphs/To_calculate.svg", {16, 16}},
    {":/glyphs/Save_as.svg", {16, 16}},
    {":/glyphs/Exit.svg", {16, 16}},
    {":/glyphs/Options.svg", {16, 16}},
    {":/glyphs/Clearing_of_data.svg", {16, 16}},
    {":/glyphs/Examples.svg", {16, 16}},
    {":/glyphs/The_amplifier_on_bipolar_transistors.svg", {16, 16}},
    {":/glyphs/The_amplifier_on_field_transistors.svg", {16, 16}},
    {":/glyphs/The_information.svg", {16, 16}},
    {":/glyphs/File_of_the_information.svg", {16, 16}},
    {":/glyphs/To_visit_a_site.svg", {16, 16}},
    {":/glyphs/To_visit_a_forum.svg", {16, 16}},
    {":/glyphs/About_the_program.svg", {16, 16}},
};

TEST(WindowArt, EveryIconAndGlyphLoadsAndDrawsAt16Pixels) {
  for (const Art& art : kArt) {
    const QString path = QString::fromLatin1(art.path);
    // Checked apart from isValid() so that a resource missing from the program is told from one
    // that can't be parsed.
    ASSERT_TRUE(QFile::exists(path)) << art.path;
    QSvgRenderer renderer(path);
    ASSERT_TRUE(renderer.isValid()) << art.path;
    EXPECT_EQ(renderer.viewBoxF(), QRectF(QPointF(0, 0), art.view)) << art.path;
    const QImage image = render_at(path, {16, 16});
    int painted = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    // 40 of 256 pixels is about a sixth of the area. Pixels with any alpha count, soft edges
    // included.
    EXPECT_GE(painted, 40) << art.path << " draws almost nothing at 16 x 16";
  }
}

TEST(WindowArt, WindowIconIsBlackOnAClearGround) {
  const QImage image = render_at(QStringLiteral(":/icons/main_window.svg"), {32, 32});
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(image.pixel(31, 31)), 0);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const QRgb c = image.pixel(x, y);
      // A fully transparent pixel has no meaningful colour and is skipped. Soft edge pixels are
      // tested too: black ink stays black at any alpha once the colours are no longer
      // premultiplied.
      if (qAlpha(c) > 0) {
        ASSERT_LE(std::max({qRed(c), qGreen(c), qBlue(c)}), 40) << x << ", " << y;
      }
    }
}

}  // namespace
