/*
 * Describes the printed statement as a Report made of bands: title, column headings, one framed
 * row per statement row, and totals. statementReport builds this common part for both layouts;
 * detailed() then adds a caption band and a band of invoice lines under the rows. Nothing is
 * printed here: the lambdas run later, while the report is produced, and find bands and items by
 * name. Captions and computed items name a spreadsheet column, so that exported values land under
 * the right heading.
 */
#include "statementreports.h"

#include "displayformat.h"

namespace {

const QString AmountPicture = QStringLiteral("%2.2n");
// The totals and the row count refer to the master band by this name, and the beforePrint hook
// reaches the caption band and the frame the same way, so each name must be identical where it is
// given and where it is looked up.
const QString MasterBand = QStringLiteral("MasterData1");
const QString LineHeaderBand = QStringLiteral("Child1");
const QString Frame = QStringLiteral("Shape1");
const QString Debit = QStringLiteral("HAR_TUTAR_BORC_YEREL");
const QString Credit = QStringLiteral("HAR_TUTAR_ALACAK_YEREL");
const QString Balance = QStringLiteral("KUMULATIF");
// A4 landscape is 297 mm wide; less the two 10 mm margins, 277 remain. The balance column ends
// exactly there: 256 + 21 = 277.
constexpr double PageWidth = 277;
// The spreadsheet column of an invoice line's amount with its VAT, a value of the report's own.
const QString LineAmount = QStringLiteral("TUTAR_KDV_DAHIL");

// A column heading; in a spreadsheet it heads the column of its field.
ReportItem caption(double x, double width, const QString& text, Qt::Alignment alignment, const QString& field)
{
    return ReportItem::text({x, 0, width, 5}, text).bold().align(alignment).sheetColumn(field);
}

ReportItem amountField(double x, double width, const QString& field)
{
    return ReportItem::field({x, 0.5, width, 5}, field).format(AmountPicture).align(Qt::AlignRight);
}

// The detailed flag changes the title and adds the per-row hook, nothing else. That hook switches
// LineHeaderBand, which the caller has to add afterwards, as detailed() does.
Report statementReport(Dataset* statement, bool detailed)
{
    Report report;
    report.setPage(QPageLayout::Landscape, 10);
    report.setTitle(detailed ? QStringLiteral("Detaylı Cari Hesap Ekstresi")
                             : QStringLiteral("Cari Hesap Ekstresi"));

    report.addBand(ReportBand::reportTitle(6).add(
        ReportItem::computed({0, 0, 25, 5},
                             [](const ReportContext& context) {
                                 return DisplayFormat::formatDateTime(QStringLiteral("dd.mm.yyyy"),
                                                                      context.printTime());
                             })
            .bold()
            .align(Qt::AlignHCenter)));

    // Each caption names the same field as the item below it in the master band, and the positions
    // follow that band's columns. HAR_TUTAR_YEREL is hidden both here and there, which leaves the
    // space from 237 to 256 empty on the page; show or hide the two together.
    report.addBand(ReportBand::columnHeader(6).add({
        caption(1, 35, QStringLiteral("Evrak Tipi"), Qt::AlignHCenter, QStringLiteral("HAR_FIS_TIPI")),
        caption(37, 23, QStringLiteral("Evrak No"), Qt::AlignHCenter, QStringLiteral("HAR_EVRAK_NO")),
        caption(60, 23, QStringLiteral("Evrak Tarihi"), Qt::AlignHCenter, QStringLiteral("HAR_ISLEM_TARIHI")),
        caption(83, 39, QStringLiteral("Evrak Açıklaması"), Qt::AlignHCenter, QStringLiteral("HAR_IZAH")),
        caption(190, 26, QStringLiteral("Borç"), Qt::AlignRight, Debit),
        caption(216, 21, QStringLiteral("Alacak"), Qt::AlignRight, Credit),
        caption(237, 19, QStringLiteral("Tutar"), Qt::AlignHCenter, QStringLiteral("HAR_TUTAR_YEREL"))
            .hidden(),
        caption(256, 21, QStringLiteral("Bakiye"), Qt::AlignRight, Balance),
    }));

    // The reference points at the band held by the report; all work on it is finished before the
    // next addBand call.
    ReportBand& master = report.addBand(ReportBand::masterData(MasterBand, 6, statement));
    // Named so that the hook can recolour it, and added ahead of the lines and texts that lie on
    // top of it.
    master.add(ReportItem::rectangle({0, 0, PageWidth, 6}).name(Frame));
    // Column separators. Nothing is drawn at 256, because the amount column there is hidden; the
    // last cell therefore runs from 237 to the right edge and holds the balance alone.
    for (double x : {36.0, 60.0, 83.0, 190.0, 216.3, 237.0})
        master.add(ReportItem::line({x, 0}, {x, 6}));
    master.add({
        ReportItem::field({0, 0.5, 36, 5}, QStringLiteral("HAR_FIS_TIPI")),
        ReportItem::field({36, 0.5, 24, 5}, QStringLiteral("HAR_EVRAK_NO")),
        ReportItem::field({60, 0.5, 23, 5}, QStringLiteral("HAR_ISLEM_TARIHI"))
            .format(QStringLiteral("dd.mm.yyyy")),
        ReportItem::field({83, 0.5, 107, 5}, QStringLiteral("HAR_IZAH")),
        amountField(190, 26, Debit),
        amountField(216.2, 20, Credit),
        amountField(237.3, 19, QStringLiteral("HAR_TUTAR_YEREL")).hidden(),
        amountField(256, 21, Balance),
    });
    if (detailed) {
        // Runs for each statement row before it prints. The match is case-sensitive: "Satış
        // Faturası" counts as an invoice, "FATURA" doesn't. Both branches set fill and border, and
        // visibility is set either way, because the same frame and caption band serve all rows; a
        // value set in one branch only would carry over to the following rows.
        master.keepTogether().beforePrint([](ReportContext& context) {
            // Invoices (any document type naming "Fatura", as written) stand out and get the
            // caption row of their lines.
            const bool invoice =
                context.text(QStringLiteral("HAR_FIS_TIPI")).contains(QStringLiteral("Fatura"));
            ReportItem* frame = context.item(Frame);
            if (invoice)
                frame->fill(StatementReports::InvoiceFill).border(Qt::DashLine);
            else
                frame->fill(SystemColor::ActiveCaption).border(Qt::SolidLine);
            context.setBandVisible(LineHeaderBand, invoice);
        });
    }

    // The row count stands at the left and the totals in a box at the right, which ends at the
    // page edge (190 + 87 = 277). Sums and count go over the rows of the master band, so a filter
    // on the statement changes them too.
    report.addBand(ReportBand::summary(17).add({
        ReportItem::rectangle({0.5, 1, 41, 5}).noBorder().fill(SystemColor::ScrollBar),
        ReportItem::text({1, 1, 23, 5}, QStringLiteral("İşlem Sayısı :")).bold().pixels(13),
        ReportItem::count({25, 1, 13, 5}, MasterBand).bold().pixels(13),
        ReportItem::rectangle({190, 2, 87, 14}),
        ReportItem::text({191, 3, 23, 5}, QStringLiteral("Toplam Borç"))
            .bold()
            .underline()
            .align(Qt::AlignHCenter)
            .sheetColumn(Debit),
        ReportItem::text({215, 3, 25, 5}, QStringLiteral("Toplam Alacak"))
            .bold()
            .underline()
            .align(Qt::AlignHCenter)
            .sheetColumn(Credit),
        ReportItem::text({252, 3, 25, 5}, QStringLiteral("Bakiye"))
            .bold()
            .underline()
            .align(Qt::AlignHCenter)
            .sheetColumn(Balance),
        ReportItem::sum({191, 10, 23, 5}, MasterBand, Debit)
            .bold()
            .format(AmountPicture)
            .align(Qt::AlignHCenter),
        ReportItem::sum({216, 10, 24, 5}, MasterBand, Credit)
            .bold()
            .format(AmountPicture)
            .align(Qt::AlignHCenter),
        ReportItem::computed({252, 10, 25, 5},
                             [](const ReportContext& context) {
                                 // Worked out from the two sums rather than from KUMULATIF, which
                                 // is already a running figure and can't be added up. Debits of
                                 // 1,500 and credits of 400 give 1,100; the result is negative
                                 // when credits are larger.
                                 return context.sum(MasterBand, Debit) - context.sum(MasterBand, Credit);
                             })
            .bold()
            .format(AmountPicture)
            .align(Qt::AlignHCenter)
            .sheetColumn(Balance),
    }));
    return report;
}

ReportItem lineCaption(double x, double width, const QString& text, Qt::Alignment alignment,
                       const QString& field)
{
    return ReportItem::text({x, 0.9, width, 5}, text)
        .bold()
        .pixels(13)
        .color(QColor(128, 0, 0))
        .align(alignment)
        .sheetColumn(field);
}

ReportItem lineField(double x, double width, const QString& field, Qt::Alignment alignment)
{
    return ReportItem::field({x, 0.5, width, 5}, field).bold().align(alignment);
}

} // namespace

namespace StatementReports {

Report summary(Dataset* statement)
{
    return statementReport(statement, false);
}

// Both bands are added after the summary, yet belong under the individual statement rows: the
// child band carries the captions, the detail band the lines. The report receives plain pointers,
// so keep both datasets alive while it is in use.
Report detailed(Dataset* statement, Dataset* invoiceLines)
{
    Report report = statementReport(statement, true);
    // The coloured strip starts 0.4 down and is 6 high, hence the band height of 6.4; the gap
    // separates it from the invoice row's frame.
    report.addBand(
        ReportBand::child(LineHeaderBand, 6.4)
            .add({
                ReportItem::rectangle({0, 0.4, PageWidth, 6}).noBorder().fill(LineFill),
                lineCaption(1, 40, QStringLiteral("Ürün Kodu"), Qt::AlignHCenter, QStringLiteral("URUNKOD")),
                lineCaption(42, 88, QStringLiteral("Ürün Adı"), Qt::AlignHCenter, QStringLiteral("URUNADI")),
                lineCaption(130, 29, QStringLiteral("Miktar"), Qt::AlignHCenter,
                            QStringLiteral("HAR_MIKTAR")),
                lineCaption(159, 35, QStringLiteral("Fiyat"), Qt::AlignRight, QStringLiteral("HAR_FIYAT")),
                lineCaption(194, 25, QStringLiteral("Tutar"), Qt::AlignRight, LineAmount),
                lineCaption(222, 25, QStringLiteral("İskonto"), Qt::AlignRight,
                            QStringLiteral("HAR_ISKONTOLAR_TOPLAMI")),
                lineCaption(249, 25, QStringLiteral("Net Tutar"), Qt::AlignRight,
                            QStringLiteral("SATIR_GENEL_TOPLAM")),
            }));
    // The number columns start further right than their captions but end at the same place, for
    // example 159 + 35 = 194 and 162 + 32 = 194, so right-aligned figures line up with their
    // headings.
    report.addBand(
        ReportBand::detailData(QStringLiteral("DetailData1"), 6, invoiceLines)
            .add({
                ReportItem::rectangle({0, 0, PageWidth, 6}).noBorder().fill(LineFill),
                lineField(1, 40, QStringLiteral("URUNKOD"), Qt::AlignHCenter),
                lineField(43, 87, QStringLiteral("URUNADI"), Qt::AlignHCenter),
                lineField(130, 29, QStringLiteral("HAR_MIKTAR"), Qt::AlignHCenter),
                lineField(162, 32, QStringLiteral("HAR_FIYAT"), Qt::AlignRight).format(AmountPicture),
                ReportItem::computed({194, 0.5, 25, 5},
                                     [](const ReportContext& context) {
                                         // Amount plus VAT: 100 and 20 print as 120. The invoice
                                         // dialog's "Tutar" column shows HAR_TUTAR alone, so the
                                         // two differ by the VAT. No dataset field holds this sum,
                                         // which is why caption and value share LineAmount as
                                         // their spreadsheet column.
                                         return context.value(QStringLiteral("HAR_TUTAR")).toDouble() +
                                                context.value(QStringLiteral("HAR_KDV_TUTARI")).toDouble();
                                     })
                    .bold()
                    .pixels(13)
                    .format(AmountPicture)
                    .align(Qt::AlignRight)
                    .sheetColumn(LineAmount),
                lineField(223, 24, QStringLiteral("HAR_ISKONTOLAR_TOPLAMI"), Qt::AlignRight)
                    .format(AmountPicture),
                lineField(250, 24, QStringLiteral("SATIR_GENEL_TOPLAM"), Qt::AlignRight)
                    .format(AmountPicture),
            }));
    return report;
}

} // namespace StatementReports
