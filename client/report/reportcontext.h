#pragma once

#include "reportitem.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class Dataset;
class ReportPreparer;

// What a band's hook and a computed item see while the report is prepared: the row being
// printed, the totals so far, the page, and (for hooks) the items of the band about to print.
class ReportContext
{
public:
    // A field of the row being printed: the detail row in a detail band, otherwise the current
    // master row.
    QVariant value(const QString& field) const;
    QString text(const QString& field) const { return value(field).toString(); }
    // Totals over the rows the named data band has printed so far.
    int count(const QString& bandName) const;
    double sum(const QString& bandName, const QString& field) const;
    int page() const { return m_page; }
    QDateTime printTime() const { return m_printTime; }

    // Hooks: the items of the band about to print (changes last for this printing only), by
    // name; nullptr when the band has no such item.
    ReportItem* item(const QString& name);
    // Hooks: hide the band about to print (this printing only).
    void setPrinted(bool printed) { m_printed = printed; }
    // Hooks: show or hide a band from now on (a child band of the master, say).
    void setBandVisible(const QString& bandName, bool visible) { m_bandVisible[bandName] = visible; }
    bool isBandVisible(const QString& bandName) const { return m_bandVisible.value(bandName, true); }

private:
    friend class ReportPreparer;
    struct Totals
    {
        int count = 0;
        QHash<QString, double> sums;
    };

    Dataset* m_rows = nullptr;
    int m_row = -1;
    int m_page = 0;
    QDateTime m_printTime;
    QList<ReportItem>* m_items = nullptr;
    bool m_printed = true;
    QHash<QString, bool> m_bandVisible;
    QHash<QString, Totals> m_totals;
};
