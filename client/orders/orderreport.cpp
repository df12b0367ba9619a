/*
 * Describes the printed order report as a list of bands whose items are placed in millimetres. The
 * order headers drive the master band and the order lines the detail band; the data sets are only
 * handed on to those bands, and no row is read here. Headings and values are separate items in
 * separate bands, so a column lines up only because both are given the same position and width.
 */
#include "orderreport.h"

namespace {

// Printable width in millimetres: 210 for A4 less two margins of 10.
constexpr double Width = 190;
const QString Money = QStringLiteral("%2.2m");
// Quantities get two decimals and thousands separators but no currency.
const QString Quantity = QStringLiteral("%2.2n");

// A column heading; in a spreadsheet it heads the column of its field.
ReportItem heading(double x, double width, const QString& text, const QString& field)
{
    // The field name does not affect the printed place; x and width alone put the heading over its
    // values.
    return ReportItem::text({x, 0, width, 5}, text).points(10).bold().sheetColumn(field);
}

ReportItem headerField(double x, double width, const QString& field, const QString& format)
{
    return ReportItem::field({x, 0, width, 5}, field).points(10).bold().format(format);
}

ReportItem lineField(double x, double width, const QString& field, const QString& format = QString())
{
    // The offset centres the 5 mm text in its 6 mm band, with 0.5 mm above and below.
    return ReportItem::field({x, 0.5, width, 5}, field).points(8).bold().format(format);
}

// A rule 2 points thick across the page, at y millimetres from the top of its band.
ReportItem rule(double y)
{
    return ReportItem::line({0, y}, {Width, y}).width(2);
}

} // namespace

namespace OrderReport {

Report layout(Dataset* headers, Dataset* lines)
{
    Report report;
    report.setPage(QPageLayout::Portrait, 10);
    report.setTitle(QStringLiteral("Sipariş Raporu"));

    report.addBand(
        ReportBand::reportTitle(7).add(ReportItem::text({0, 0, Width, 6}, QStringLiteral("Sipariş Raporu"))
                                           .points(12)
                                           .bold()
                                           .align(Qt::AlignHCenter | Qt::AlignTop)));
    // The columns adjoin, give or take 0.01 mm, and fill the page: the last starts at 155.46 and
    // is 34.54 wide, which ends at 190. Widening one means moving those to its right, here and in
    // the master band.
    report.addBand(ReportBand::pageHeader(6).add({
        heading(0, 23.7, QStringLiteral("Sipariş No :"), QStringLiteral("FISNO")),
        heading(23.7, 28.12, QStringLiteral("Sipariş Tarihi :"), QStringLiteral("FISTAR")),
        heading(51.83, 36.7, QStringLiteral("İskonto Top.:"), QStringLiteral("KALEMISKTOPLAM")),
        heading(88.52, 32.86, QStringLiteral("Ara Toplam :"), QStringLiteral("ARATOPLAM")),
        heading(121.38, 34.08, QStringLiteral("Kdv Toplam :"), QStringLiteral("FISKDVTUTARI")),
        heading(155.46, 34.54, QStringLiteral("Genel Toplam :"), QStringLiteral("GENELTOPLAM")),
        rule(6),
    }));
    // The rectangle covers the whole band and comes first in the list, ahead of the texts that
    // must stay readable on it.
    report.addBand(ReportBand::masterData(QStringLiteral("MasterData1"), 5, headers)
                       .add({
                           ReportItem::rectangle({0, 0, Width, 5}).noBorder().fill(SystemColor::ScrollBar),
                           headerField(0, 23.7, QStringLiteral("FISNO"), QString()),
                           headerField(23.7, 28.12, QStringLiteral("FISTAR"), QStringLiteral("dd.mm.yyyy")),
                           headerField(51.83, 36.7, QStringLiteral("KALEMISKTOPLAM"), Money),
                           headerField(88.52, 32.86, QStringLiteral("ARATOPLAM"), Money),
                           headerField(121.38, 34.08, QStringLiteral("FISKDVTUTARI"), Money),
                           headerField(155.46, 34.54, QStringLiteral("GENELTOPLAM"), Money),
                       }));
    // These columns keep gaps of 2 to 3 mm: they span 1 to 60, 63 to 103, 105 to 145 and 147 to
    // 187. The detail band repeats the same numbers.
    report.addBand(ReportBand::detailHeader(6).add({
        heading(1, 59, QStringLiteral("Ürün Adı :"), QStringLiteral("STOKADI")),
        heading(63, 40, QStringLiteral("Miktar :"), QStringLiteral("MIKTAR")),
        heading(105, 40, QStringLiteral("Fiyatı :"), QStringLiteral("FIYAT")),
        heading(147, 40, QStringLiteral("Tutar :"), QStringLiteral("TUTAR")),
    }));
    report.addBand(
        ReportBand::detailData(QStringLiteral("DetailData1"), 6, lines)
            .add({
                ReportItem::rectangle({0, 0, Width, 6}).noBorder().fill(SystemColor::InactiveCaptionGradient),
                lineField(1, 59, QStringLiteral("STOKADI")),
                lineField(63, 40, QStringLiteral("MIKTAR"), Quantity),
                lineField(105, 40, QStringLiteral("FIYAT"), Money),
                lineField(147, 40, QStringLiteral("TUTAR"), Money),
            }));
    // The bracketed names are placeholders filled in when the report is printed. The right-hand
    // text ends at 110 + 80 = 190, flush with the rule above it.
    report.addBand(ReportBand::pageFooter(7).add({
        rule(0),
        ReportItem::text({0, 1, 80, 5}, QStringLiteral("[Date] [Time]")),
        ReportItem::text({110, 1, 80, 5}, QStringLiteral("Page [Page#]"))
            .align(Qt::AlignRight | Qt::AlignTop),
    }));
    return report;
}

} // namespace OrderReport
