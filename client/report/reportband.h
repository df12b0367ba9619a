#pragma once

#include "reportitem.h"

#include <QList>
#include <QString>
#include <functional>

class Dataset;
class ReportContext;

// A horizontal strip of a report, declared in code with its height in millimetres and its items.
// The kinds print as a band report does:
//   report title      once, at the top of the first page
//   page header       at the top of every page (under the title on the first)
//   column header     under the page header, on every page that holds data rows
//   master data       once per row of its dataset
//   child             right after the master row, while visible (a hook decides per row)
//   detail header     before the detail rows of a master row that has some
//   detail data       once per row of its dataset, for each master row (the dataset follows the
//                     master through its master link)
//   summary           once, after the last master row
//   page footer       at the bottom of every page
class ReportBand
{
public:
    enum class Kind
    {
        ReportTitle,
        PageHeader,
        ColumnHeader,
        MasterData,
        Child,
        DetailHeader,
        DetailData,
        Summary,
        PageFooter
    };
    using BeforePrint = std::function<void(ReportContext&)>;

    static ReportBand reportTitle(double height);
    static ReportBand pageHeader(double height);
    static ReportBand columnHeader(double height);
    static ReportBand masterData(const QString& name, double height, Dataset* rows);
    static ReportBand child(const QString& name, double height);
    static ReportBand detailHeader(double height);
    static ReportBand detailData(const QString& name, double height, Dataset* rows);
    static ReportBand summary(double height);
    static ReportBand pageFooter(double height);

    ReportBand& add(const ReportItem& item);
    ReportBand& add(const QList<ReportItem>& items);
    // Runs before every printing of the band with the row it prints; it may change the band's
    // items for this printing, hide the band, or show and hide other bands (such as a child).
    ReportBand& beforePrint(BeforePrint hook);
    // Master data: the row, its child, its detail header and its detail rows start a new page
    // rather than being split, unless they do not fit on a whole page.
    ReportBand& keepTogether(bool keep = true);
    // Declared hidden: prints only once a hook shows it.
    ReportBand& hidden();

    Kind kind() const { return m_kind; }
    QString name() const { return m_name; }
    double height() const { return m_height; }
    Dataset* rows() const { return m_rows; }
    const QList<ReportItem>& items() const { return m_items; }
    const BeforePrint& beforePrintHook() const { return m_beforePrint; }
    bool keepsTogether() const { return m_keepTogether; }
    bool startsVisible() const { return m_visible; }

private:
    ReportBand(Kind kind, const QString& name, double height, Dataset* rows = nullptr);

    Kind m_kind;
    QString m_name;
    double m_height;
    Dataset* m_rows;
    QList<ReportItem> m_items;
    BeforePrint m_beforePrint;
    bool m_keepTogether = false;
    bool m_visible = true;
};
