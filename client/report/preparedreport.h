#pragma once

#include "reportitem.h"

#include <QColor>
#include <QDateTime>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QVector>

// How a prepared item looks; items that look alike share one style.
struct PreparedStyle
{
    QString fontFamily;
    double pointSize = 9;
    bool bold = false;
    bool underline = false;
    QColor textColor;
    Qt::Alignment alignment;
    bool clip = true;
    bool wrap = false;
    QString displayFormat;
    QColor fill;
    Qt::PenStyle borderStyle = Qt::NoPen;
    double borderWidth = 1;
    QColor borderColor;

    bool operator==(const PreparedStyle& other) const = default;
};

// One item placed on a page: millimetres from the top left corner of the printable area.
struct PreparedItem
{
    ReportItem::Kind kind = ReportItem::Kind::Text;
    int style = 0;
    QRectF box; // a line runs from its top left to its bottom right
    // The text of a text item; empty for a number or a date, which is rendered only when it is
    // shown (spreadsheets take the number or the moment itself).
    QString text;
    double number = 0;
    QDateTime moment;
    // The spreadsheet column of the item: an index into PreparedReport::sheetColumns; -1 places
    // it by its position.
    int sheetColumn = -1;
    bool isNumber = false;
    bool isInteger = false;
    bool isDate = false;
};

// Pages hold tens of thousands of items: growing a page moves them as plain memory.
Q_DECLARE_TYPEINFO(PreparedItem, Q_RELOCATABLE_TYPE);

struct PreparedPage
{
    QVector<PreparedItem> items;
};

// A report paginated once into pages of positioned items. The PDF writer, the printer, the
// preview and the spreadsheet writer all take their output from the same prepared pages.
class PreparedReport
{
public:
    QPageLayout pageLayout;
    QString title;
    QString author;
    QString subject;
    QDateTime printTime;
    QVector<PreparedPage> pages;

    // The keys of ReportItem::sheetColumn that the items name, each once.
    QStringList sheetColumns;

    int styleIndex(const PreparedStyle& style);
    const PreparedStyle& style(int index) const { return m_styles[index]; }
    int styleCount() const { return int(m_styles.size()); }
    int pageCount() const { return int(pages.size()); }
    // Width and height of the printable area in millimetres.
    QSizeF printableSize() const;
    // What a text item shows: its text, or its number or date in the item's display format.
    QString text(const PreparedItem& item) const;
    // Every text of the pages, in page and placement order (searching, tests).
    QStringList texts() const;

private:
    QVector<PreparedStyle> m_styles;
};
