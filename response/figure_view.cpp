// SPDX-License-Identifier: MIT
#include "figure_view.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace quarvelline::response {

// Shows a frequency response figure as layered SVG and reads gains off it at a cursor. A new
// figure or a resize goes through lay_out, which fixes the layout, splits the SVG into a still and
// a moving layer and only stores their texts; pictures of unchanged parts are made during painting
// and reused until their text, the document head or the pixel ratio changes. Pointer and arrow
// keys share one cursor frequency, kept in hertz so that it survives a new layout. Plot boxes are
// in document coordinates, and drawn_area gives the offset that turns them into view coordinates.
figure_view::figure_view(QWidget* owner) : QWidget(owner) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // Focus by click or Tab, for the arrow keys' cursor; the wheel is not ours.
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, Qt sends move events only while a button is held, and the readout would not
  // follow a hovering pointer.
  setMouseTracking(true);
}

void figure_view::show_figure(window_figure drawn) {
  drawn_ = std::move(drawn);
  // Set before lay_out, which returns at once while there is no figure.
  has_figure_ = true;
  lay_out();
  if (cursor_hz_) emit readout_changed(readout_text());
}

QString figure_view::readout_text() const {
  if (!cursor_hz_ || !has_figure_) return {};
  return QString::fromStdString(cursor_text(cursor_values(drawn_, *cursor_hz_), drawn_.figure.separator));
}

double figure_view::x_of(double hz) const {
  // The first plot's left edge and width stand for the frequency axis of all plots; paint_readout
  // draws one x through each shown plot. hz_at is the inverse and uses the same box.
  const plot::box& plot = layout_.plots[0];
  return drawn_area().left() +
         plot::frequency_x(hz, plot.left, plot.width, drawn_.figure.low_hz, drawn_.figure.high_hz);
}

double figure_view::hz_at(double x) const {
  const plot::box& plot = layout_.plots[0];
  return plot::frequency_at(x - drawn_area().left(), plot.left, plot.width, drawn_.figure.low_hz,
                            drawn_.figure.high_hz);
}

void figure_view::set_cursor(std::optional<double> hz) {
  cursor_hz_ = hz;
  update();
  emit readout_changed(readout_text());
}

void figure_view::mouseMoveEvent(QMouseEvent* event) {
  QWidget::mouseMoveEvent(event);
  if (!has_figure_ || drawn_.hz.empty()) return;
  const QPointF at = event->position() - drawn_area().topLeft();
  // Over a shown plot only: the titles and legends are read, not measured.
  for (std::size_t i = 0; i < layout_.plots.size(); ++i) {
    const plot::box& plot = layout_.plots[i];
    if (!drawn_.figure.panels[i].shown || at.x() < plot.left || at.x() > plot.right() || at.y() < plot.top ||
        at.y() > plot.bottom())
      continue;
    // hz_at takes a view coordinate and subtracts the area's left edge itself, so the raw event x
    // is passed, not the shifted one used for the hit test.
    return set_cursor(hz_at(event->position().x()));
  }
  if (cursor_hz_) set_cursor(std::nullopt);
}

void figure_view::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  // A cursor the keys hold stays; one the pointer held goes with it.
  if (cursor_hz_ && !hasFocus()) set_cursor(std::nullopt);
}

void figure_view::keyPressEvent(QKeyEvent* event) {
  const std::vector<double>& hz = drawn_.hz;
  const int key = event->key();
  // Other keys go to the base class, so that they can still reach the parent widgets.
  if (hz.empty() ||
      (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Home && key != Qt::Key_End))
    return QWidget::keyPressEvent(event);
  // The window frequency nearest the cursor, or 1 kHz the first time.
  const double from = cursor_hz_.value_or(network::reference_hz);
  // Nearness is by ratio, to suit a logarithmic axis: from 400 Hz, 1000 (2.5 times) is nearer than
  // 100 (4 times). A cursor the pointer left between two frequencies is thus first matched to one
  // of them, then stepped.
  const auto nearest = std::min_element(hz.begin(), hz.end(), [from](double a, double b) {
    return std::abs(std::log(a / from)) < std::abs(std::log(b / from));
  });
  auto index = nearest - hz.begin();
  const auto last = static_cast<decltype(index)>(hz.size()) - 1;
  if (key == Qt::Key_Home) index = 0;
  if (key == Qt::Key_End) index = last;
  // Left and Right step only when a cursor exists; the first press just places it at the frequency
  // nearest 1 kHz. The ends clamp and do not wrap.
  if (key == Qt::Key_Left && cursor_hz_) index = std::max<decltype(index)>(0, index - 1);
  if (key == Qt::Key_Right && cursor_hz_) index = std::min(last, index + 1);
  set_cursor(hz[std::size_t(index)]);
}

void figure_view::paint_readout(QPainter& painter) const {
  if (!cursor_hz_ || !has_figure_) return;
  // The line is held within the figure's computed frequencies, since the pointer can set a cursor
  // slightly outside them.
  const double x = x_of(std::clamp(*cursor_hz_, drawn_.hz.front(), drawn_.hz.back()));
  const QPointF origin = drawn_area().topLeft();
  painter.setPen(QPen(QColor(0x33, 0x33, 0x33), 1, Qt::DashLine));
  for (std::size_t i = 0; i < layout_.plots.size(); ++i)
    if (drawn_.figure.panels[i].shown)
      painter.drawLine(QPointF(x, origin.y() + layout_.plots[i].top),
                       QPointF(x, origin.y() + layout_.plots[i].bottom()));
  // The reading a line a curve, in a box at the plot's top corner away from the cursor.
  const cursor_reading reading = cursor_values(drawn_, *cursor_hz_);
  QStringList lines;
  const std::string all = cursor_text(reading, drawn_.figure.separator);
  // The text before the first colon becomes the box's heading; the gains are written anew below
  // it, one to a line. Without a colon the whole text is the heading.
  const std::size_t colon = all.find(':');
  lines << QString::fromStdString(all.substr(0, colon));
  for (const auto& [name, db] : reading.gains)
    lines << QString::fromStdString(name + ": " + text::number_text(db, 2, drawn_.figure.separator) + " дБ");
  QFont font = painter.font();
  font.setPixelSize(13);
  painter.setFont(font);
  const QFontMetrics metrics(font);
  int width = 0;
  for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
  // The 12 and 8 are the padding, 6 pixels on each side and 4 above and below, which the text
  // positions further down rely on.
  const QSizeF size(width + 12, lines.size() * metrics.height() + 8);
  const plot::box& plot = layout_.plots[0];
  const bool right_side = x < origin.x() + plot.left + plot.width / 2;
  const QPointF corner(right_side ? origin.x() + plot.right() - size.width() - 6 : origin.x() + plot.left + 6,
                       origin.y() + plot.top + 6);
  const QRectF box(corner, size);
  painter.setPen(QPen(QColor(0x33, 0x33, 0x33), 1));
  painter.setBrush(QColor(255, 255, 255, 230));
  painter.drawRect(box);
  painter.setPen(Qt::black);
  // drawText takes the baseline, hence the ascent added to the top of each line.
  for (int i = 0; i < lines.size(); ++i)
    painter.drawText(QPointF(box.left() + 6, box.top() + 4 + metrics.ascent() + i * metrics.height()),
                     lines[i]);
}

void figure_view::lay_out() {
  if (!has_figure_) return;
  drawn_.figure.size = plot::figure_size{double(width()), double(height())};
  laid_out_ = figure_at(width(), height());
  layout_ = plot::layout_of(laid_out_);
  plot::svg_layers layers = plot::svg_layers_of(laid_out_);
  // The still text is moved out first; the rest of layers is then handed over whole, and
  // keep_moving_layer does not read the still part.
  keep_still_layer(std::move(layers.still));
  keep_moving_layer(std::move(layers));
  update();
  // The window's layout asked again only when the answer changes: a slider step rarely changes it.
  if (const int least = least_height_at(width()); least != least_height_) {
    least_height_ = least;
    updateGeometry();
  }
}

plot::figure figure_view::figure_at(double width, double height) const {
  plot::figure f = drawn_.figure;
  // The title decision is made with height 0, so it depends on width and titles alone and
  // least_height_at, which asks with height 0, gets the same answer as the drawn figure.
  f.size = plot::figure_size{width, 0};
  // Decided once per width and titles: a slider step changes the positions, rarely these.
  if (width != compact_.width || f.title_lines != compact_.titles) {
    compact_ = {width, f.title_lines, false};
    if (f.title_lines.size() > 1) {
      plot::figure heading = f;
      heading.title_lines.resize(1);
      const std::size_t lines = plot::layout_of(f).title.size();
      // Counts wrapped lines beyond those of the heading alone. With a one-line heading, three
      // lines in all keep the conditions (3 > 3 fails) and four drop them.
      compact_.compact = lines > plot::layout_of(heading).title.size() + most_condition_lines;
    }
  }
  if (compact_.compact) f.title_lines.resize(1);
  f.size = plot::figure_size{width, height};
  return f;
}

int figure_view::least_height_at(int width) const {
  // Rounded up, so that a fraction of a pixel is not cut off the figure's bottom.
  return int(std::ceil(plot::layout_of(figure_at(width, 0)).height));
}

int figure_view::least_height() const { return has_figure_ ? least_height_ : least_height_at(width()); }

QSize figure_view::minimumSizeHint() const { return {int(plot::min_figure_width), least_height()}; }

void figure_view::keep_still_layer(std::string svg) {
  if (svg == still_svg_) return;
  still_svg_ = std::move(svg);
  still_ = {};  // drawn when next painted: a view not yet shown draws nothing
}

void figure_view::keep_moving_layer(plot::svg_layers layers) {
  if (layers.head != head_) {  // another size: no picture fits
    kept_.clear();
    last_pieces_.clear();
    head_ = std::move(layers.head);
    // An empty document with this head gives renderer_ the figure's natural size, which drawn_area
    // reads.
    renderer_.load(QByteArray::fromStdString(head_ + layers.end));
  }
  end_ = std::move(layers.end);
  moving_.clear();
  // A kept piece is a run of its own, its picture found by its text whatever
  // its neighbours do; new pieces one after another share a renderer.
  for (const std::string& piece : layers.moving_pieces) {
    const bool kept = last_pieces_.contains(piece);
    // A run without a renderer is a kept one and is never extended. Pieces A kept, B and C new, D
    // kept give the runs A, BC, D, so the drawing order is preserved.
    if (kept || moving_.empty() || !moving_.back().renderer) moving_.push_back({});
    moving_.back().svg += piece;
    if (!kept) moving_.back().renderer = std::make_unique<QSvgRenderer>();
  }
  std::unordered_map<std::string, kept_run> still_kept;
  for (moving_run& run : moving_) {
    if (run.renderer) {
      // Loaded only now, when the run has all its pieces.
      run.renderer->load(QByteArray::fromStdString(head_ + run.svg + end_));
    } else if (const auto found = kept_.find(run.svg); found != kept_.end()) {
      // Moves the map node, picture included, without copying. A piece kept for the first time has
      // no entry yet; kept_picture makes it at the next paint.
      still_kept.insert(kept_.extract(found));
    }
  }
  kept_ = std::move(still_kept);  // pictures no run uses go
  // The pieces may be moved from here because the runs already hold copies of their text.
  last_pieces_ = {std::make_move_iterator(layers.moving_pieces.begin()),
                  std::make_move_iterator(layers.moving_pieces.end())};
}

namespace {

// The smallest rectangle holding every pixel of `picture` that is not
// transparent; an empty one when there is none.
QRect painted_bounds(const QImage& picture) {
  const int width = picture.width(), height = picture.height();
  int top = height, bottom = -1, left = width, right = -1;
  for (int y = 0; y < height; ++y) {
    // Reads pixels as 32-bit values, which holds for the premultiplied ARGB image kept_picture
    // passes.
    const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    int first = 0, last = width - 1;
    while (first < width && line[first] == 0) ++first;  // premultiplied: transparent is 0
    // A blank row is skipped, which also guarantees that the scan from the right below stops at a
    // painted pixel.
    if (first == width) continue;
    while (line[last] == 0) --last;
    top = std::min(top, y);
    bottom = y;
    left = std::min(left, first);
    right = std::max(right, last);
  }
  return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

const QImage& figure_view::kept_picture(const std::string& run) {
  // Creates the entry when it is absent; paintEvent relies on this when it looks the run up with
  // at() afterwards.
  kept_run& kept = kept_[run];
  const qreal ratio = devicePixelRatioF();
  if (!kept.picture.isNull() && kept.picture.devicePixelRatio() == ratio) return kept.picture;
  QSvgRenderer drawn(QByteArray::fromStdString(head_ + run + end_));
  const QSize size = drawn.defaultSize();
  QImage whole(size * ratio, QImage::Format_ARGB32_Premultiplied);
  whole.fill(Qt::transparent);
  whole.setDevicePixelRatio(ratio);
  {
    // The inner scope ends the painter before the pixels are examined and copied.
    QPainter painter(&whole);
    painter.setRenderHint(QPainter::Antialiasing);
    drawn.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
  }
  const QRect bounds = painted_bounds(whole);
  // A run that paints nothing keeps one transparent pixel: a null picture would count as not yet
  // drawn and be rendered again at each paint.
  kept.picture = whole.copy(bounds.isEmpty() ? QRect(0, 0, 1, 1) : bounds);
  kept.picture.setDevicePixelRatio(ratio);
  // In device pixels, unlike the area it is added to. paintEvent divides by the ratio: (120, 40)
  // at ratio 2 is an offset of (60, 20).
  kept.at = bounds.topLeft();
  return kept.picture;
}

void figure_view::draw_still_layer() {
  const qreal ratio = devicePixelRatioF();
  if (still_svg_.empty() || (!still_.isNull() && still_.devicePixelRatio() == ratio)) return;
  QSvgRenderer still(QByteArray::fromStdString(still_svg_));
  const QSize size = still.defaultSize();
  // An unreadable or empty document leaves still_ null, and paintEvent then draws only the moving
  // runs.
  if (!still.isValid() || size.isEmpty()) return;
  still_ = QPixmap(size * ratio);
  still_.setDevicePixelRatio(ratio);
  still_.fill(Qt::white);
  QPainter painter(&still_);
  painter.setRenderHint(QPainter::Antialiasing);
  still.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
}

bool figure_view::show_document(const QByteArray& svg) {
  still_ = {};
  still_svg_.clear();
  kept_.clear();
  last_pieces_.clear();
  // With the head emptied, the next figure's head differs from it, so keep_moving_layer reloads
  // renderer_ with that figure's size.
  head_.clear();
  moving_.clear();
  // The document becomes a single run with its own renderer, so painting never looks for it among
  // the kept pictures; renderer_ loads it too, for its size.
  moving_.push_back({svg.toStdString(), std::make_unique<QSvgRenderer>(svg)});
  const bool read = renderer_.load(svg);
  update();
  return read;
}

QSize figure_view::document_size() const { return renderer_.defaultSize(); }

QSize figure_view::sizeHint() const { return {800, std::max(560, least_height())}; }

QRectF figure_view::drawn_area() const {
  const QRectF area(rect());
  const QSizeF natural = renderer_.defaultSize();
  if (natural.isEmpty()) return area;
  // A document wider than the view starts at the left edge instead of at a negative x: 800 wide in
  // 1000 starts at 100, in 600 at 0.
  return {area.left() + std::max(0.0, (area.width() - natural.width()) / 2), area.top(), natural.width(),
          natural.height()};
}

void figure_view::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF area = drawn_area();
  // Painting goes from bottom to top: the opaque still layer, the moving runs in their order, then
  // the readout.
  draw_still_layer();
  if (!still_.isNull()) painter.drawPixmap(area.topLeft(), still_);
  const qreal ratio = devicePixelRatioF();
  for (const moving_run& run : moving_) {
    if (run.renderer) {
      run.renderer->render(&painter, area);
      continue;
    }
    const QImage& picture = kept_picture(run.svg);
    painter.drawImage(area.topLeft() + QPointF(kept_.at(run.svg).at) / ratio, picture);
  }
  paint_readout(painter);
}

void figure_view::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Laid out before the signal, so that its receivers find the layout for the new size.
  lay_out();
  emit resized(event->size());
}

QImage svg_image(const QByteArray& svg, int width) {
  QSvgRenderer renderer(svg);
  const QSizeF natural = renderer.defaultSize();
  if (!renderer.isValid() || natural.isEmpty()) return {};
  // The check above keeps the division from a zero width. An 800 by 600 document asked for at 400
  // comes out 300 high.
  const int height = qRound(natural.height() * width / natural.width());
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter, QRectF(0, 0, width, height));
  return picture;
}

}  // namespace quarvelline::response
