/*
 * Fills a styled label with the hint from GridTexts, once on construction and again on each
 * textsChanged, so the wording follows the current texts.
 */
#include "groupbybox.h"

#include "gridtexts.h"

GroupByBox::GroupByBox(QWidget* parent) : QLabel(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Dark);
    setForegroundRole(QPalette::BrightText);
    setMargin(8);
    setFrameShape(QFrame::StyledPanel);
    connect(GridTexts::notifier(), &GridTexts::textsChanged, this, &GroupByBox::retranslate);
    retranslate();
}

void GroupByBox::retranslate()
{
    setText(GridTexts::text(GridText::GroupByBoxHint));
}
