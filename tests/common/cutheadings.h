#pragma once

#include "gridheader.h"

#include <QHeaderView>
#include <QStringList>
#include <QStyle>

// The headings of a grid that the dealer cannot read in full: a section whose label room (the
// section without the style's margins and a data grid's filter button) is narrower than its
// text, or a section reaching beyond the visible width (0: not checked). Empty when every heading
// is readable.
inline QStringList cutHeadings(const QHeaderView* header, int visibleWidth = 0)
{
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const auto* grid = qobject_cast<const GridHeader*>(header);
    QStringList cut;
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        const QString caption = header->model()->headerData(section, header->orientation()).toString();
        int room = header->sectionSize(section) - 2 * margin;
        if (grid && grid->filterButtonsVisible())
            room -= grid->filterButtonRect(section).width() + 3;
        if (room < header->fontMetrics().horizontalAdvance(caption) ||
            (visibleWidth > 0 &&
             header->sectionViewportPosition(section) + header->sectionSize(section) > visibleWidth))
            cut << caption;
    }
    return cut;
}
