// SPDX-License-Identifier: MIT
// The window's plot: the figure laid out at the view's size and drawn one to
// one by Qt's SVG renderer, its still layer kept as a picture while it stays
// the same, and of the moving layer each run of pieces a step leaves as they
// were (the faint curves, the frames, the legend), so that a slider step
// draws only the curves and texts it changes. The text never shrinks: a view lower
// than the figure's least height reports that height as its least, so the window scrolls or grows instead.
// Under the pointer, or at a cursor moved by the arrow keys, a box reads the frequency and the gain of each
// drawn curve.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QSvgRenderer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "svg_plot.h"
#include "window_figure.h"

namespace quarvelline::response {

class figure_view : public QWidget {
  Q_OBJECT

 public:
  explicit figure_view(QWidget* owner = nullptr);

  // Lays `drawn` out at the view's size and draws it; laid out again on
  // each resize. The readout follows its curves.
  void show_figure(window_figure drawn);
  const window_figure& shown() const { return drawn_; }
  // The figure as the view draws it at its size: shown()'s, its conditions
  // left out where they would wrap to more than most_condition_lines (the
  // inputs beside say them, the exports keep them), so that a narrow view
  // gives the plots the height.
  const plot::figure& drawn_figure() const { return laid_out_; }
  static constexpr std::size_t most_condition_lines = 2;
  // As laid out now: where the plots are.
  const plot::figure_layout& layout() const { return layout_; }

  // Draws `svg` as it is, no layer kept; false when the renderer cannot read it.
  bool show_document(const QByteArray& svg);
  // The document's own size, as its width and height say.
  QSize document_size() const;
  // Where the document is drawn in the view: at its own size, never scaled,
  // at the top and centred across.
  QRectF drawn_area() const;
  // The figure's height at the view's width with every plot at its least.
  int least_height() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // The readout's frequency: where the pointer or the arrow keys put it;
  // nothing before either or after the pointer leaves.
  std::optional<double> cursor_hz() const { return cursor_hz_; }
  // cursor_text at the cursor; empty without one.
  QString readout_text() const;
  // The x of `hz` in the view, and the frequency at an x, on the shown plots.
  double x_of(double hz) const;
  double hz_at(double x) const;

 signals:
  // The view's new size, to lay the figure out at.
  void resized(QSize size);
  // The readout changed: cursor_text, or empty when it is gone.
  void readout_changed(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void lay_out();
  // The still layer's text; its picture is drawn again only when the text changes.
  void keep_still_layer(std::string svg);
  // The still layer as a picture at the view's pixels, if it is not yet.
  void draw_still_layer();
  // The moving layer's pieces: each one the last figure had too kept as a
  // picture, the new ones in runs drawn by a renderer of their own.
  void keep_moving_layer(plot::svg_layers layers);
  // A kept run's picture, drawn now if it is not yet.
  const QImage& kept_picture(const std::string& run);
  int least_height_at(int width) const;
  plot::figure figure_at(double width, double height) const;
  void set_cursor(std::optional<double> hz);
  void paint_readout(QPainter& painter) const;

  struct moving_run {
    std::string svg;                         // its pieces, one after the other
    std::unique_ptr<QSvgRenderer> renderer;  // for a new run; nothing for a kept one
  };

  QSvgRenderer renderer_;  // the document's size: an empty document of it, or the one shown
  QPixmap still_;          // the still layer as drawn, or null until painted
  std::string still_svg_;  // its text, which the picture is of
  std::vector<moving_run> moving_;
  std::string head_, end_;  // of the layers' documents, around a run
  std::unordered_set<std::string> last_pieces_;
  // By a kept piece's text: its picture at the view's pixels, cut to what it paints,
  // and where that goes in the document; null until painted.
  struct kept_run {
    QImage picture;
    QPoint at;
  };
  std::unordered_map<std::string, kept_run> kept_;
  window_figure drawn_;
  plot::figure laid_out_{};
  // Whether figure_at leaves the conditions out, for this width and these titles.
  struct compact_decision {
    double width = -1;
    std::vector<std::string> titles;
    bool compact = false;
  };
  mutable compact_decision compact_;
  plot::figure_layout layout_{};
  bool has_figure_ = false;
  int least_height_ = 0;  // at the view's width, as laid out last
  std::optional<double> cursor_hz_;
};

// `svg` drawn `width` pixels wide on white, its proportions kept; a null
// image when the document cannot be read.
QImage svg_image(const QByteArray& svg, int width);

}  // namespace quarvelline::response
