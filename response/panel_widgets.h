// SPDX-License-Identifier: MIT
// The small builders every panel of the response window shares.
#pragma once

#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableWidget>
#include <QTableWidgetItem>

namespace quarvelline::response {

// A number box that changes once per finished number, not per key, named for screen readers.
inline QDoubleSpinBox* make_number(double low, double high, int decimals, const QString& suffix,
                                   const QString& name, QWidget* owner) {
  auto* box = new QDoubleSpinBox(owner);
  box->setRange(low, high);
  box->setDecimals(decimals);
  box->setSuffix(suffix);
  box->setAccessibleName(name);
  box->setToolTip(name);
  box->setKeyboardTracking(false);
  return box;
}

// A header section's size for `text` in the font it is drawn in. Qt sizes
// sections in bold, for a highlighted one; loading the bold face would hold
// up the window's opening, and these tables never highlight a section.
inline QSize plain_section_size(const QHeaderView* header, const QString& text) {
  QStyleOptionHeader option;
  option.initFrom(header);
  option.orientation = header->orientation();
  option.text = text;
  return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header);
}

// A table with these column headings and no row numbers, its rows as tall
// as a heading; no section is ever highlighted, nor sized in bold.
inline QTableWidget* plain_table(int rows, const QStringList& headings, QWidget* owner) {
  auto* table = new QTableWidget(owner);
  QHeaderView* top = table->horizontalHeader();
  QHeaderView* side = table->verticalHeader();
  top->setHighlightSections(false);
  side->hide();
  side->setSectionResizeMode(QHeaderView::Fixed);
  side->setDefaultSectionSize(plain_section_size(side, QStringLiteral("0")).height());
  top->hide();  // not sized before its sections have their sizes
  table->setColumnCount(int(headings.size()));
  for (int column = 0; column < int(headings.size()); ++column) {
    auto* item = new QTableWidgetItem(headings[column]);
    item->setSizeHint(plain_section_size(top, headings[column]));
    table->setHorizontalHeaderItem(column, item);
  }
  top->show();
  table->setRowCount(rows);
  return table;
}

inline QTableWidgetItem* read_only_item(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}

}  // namespace quarvelline::response
