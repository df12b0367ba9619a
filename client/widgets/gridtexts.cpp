/*
 * Serves the grid's texts from two tables indexed by GridText: the constant English defaults and a
 * table of replacements that starts out null. Reading prefers the replacement; writing changes
 * that table first and then emits textsChanged through the one notifier object, on which open
 * widgets read their captions again. The replacements are shared by the whole program and have no
 * lock, so callers must stay on one thread.
 */
#include "gridtexts.h"

#include <array>
#include <iterator>

namespace {

// English defaults in the order of the enumeration.
const char* const englishTexts[] = {
    "You cannot create recursive levels",
    "Delete record?",
    "Delete all selected records?",
    "<No data to display>",
    "Click here to add a new row",
    "<Filter is Empty>",
    "Customization",
    "Columns",
    "Drag a column header here to group by that column",
    "Customize...",
    "Click here to show/hide/move columns",
    "Bands",
    "Click here to show/hide/move bands",
    "Rows",
    "Missing an intermediary component!\nPlease add a %s component to the form.",
    "cxGrid does not exist",
    "Component does not exist",
    "Import error",
    "Grid view does not exist",
    "equals",
    "does not equal",
    "is less than",
    "is less than or equal to",
    "is greater than",
    "is greater than or equal to",
    "like",
    "not like",
    "between",
    "not between",
    "in",
    "not in",
    "is yesterday",
    "is today",
    "is tomorrow",
    "is last week",
    "is last month",
    "is last year",
    "is this week",
    "is this month",
    "is this year",
    "is next week",
    "is next month",
    "is next year",
    "and",
    "or",
    "not",
    "blank",
    "is blank",
    "is not blank",
    "begins with",
    "does not begin with",
    "ends with",
    "does not end with",
    "contains",
    "does not contain",
    "(All)",
    "(Custom...)",
    "(Blanks)",
    "(NonBlanks)",
    "AND",
    "OR",
    "NOT AND",
    "NOT OR",
    "Filter",
    "Add &Condition",
    "Add &Group",
    "&Remove Row",
    "Clear &All",
    "press the button to add a new condition",
    "applies to the following conditions",
    "<root>",
    "<empty>",
    "Can't build filter from source",
    "Custom Filter",
    "Invalid value",
    "Use",
    "to represent any single character",
    "to represent any series of characters",
    "AND",
    "OR",
    "Show rows where:",
    "Filter builder",
    "untitled.flt",
    "Open an existing filter",
    "Save the active filter to file",
    "&Save As...",
    "&Open...",
    "&Apply",
    "OK",
    "Cancel",
    "Filters (*.flt)|*.flt",
    "Sort Ascending",
    "Sort Descending",
    "Clear Sorting",
    "Best Fit",
    "Best Fit (all columns)",
    "Group By Box",
    "Field Chooser",
    "Clear Filter",
    "Filter Editor...",
};
// The array takes its length from its strings, so a missing or extra one stops the build here. Two
// strings in the wrong order are not noticed: a new enumerator needs its text at the same position
// in the list.
static_assert(std::size(englishTexts) == size_t(GridTexts::count()), "one English text per GridText");

std::array<QString, GridTexts::count()>& replacements()
{
    // A static inside a function is created at the first call, so the table is ready even for code
    // that runs during static initialisation.
    static std::array<QString, GridTexts::count()> table;
    return table;
}

} // namespace

QString GridTexts::englishText(GridText id)
{
    // The index is not checked, so id must be a real text and not Count_.
    return QString::fromUtf8(englishTexts[size_t(id)]);
}

QString GridTexts::text(GridText id)
{
    const QString& replaced = replacements()[size_t(id)];
    // The test is isNull, not isEmpty: an empty but non-null replacement blanks the text, while a
    // null QString given to setText brings the English text back.
    return replaced.isNull() ? englishText(id) : replaced;
}

void GridTexts::setText(GridText id, const QString& text)
{
    replacements()[size_t(id)] = text;
    // Emitted after the table has changed, because receivers fetch the new text from within their
    // slot.
    emit notifier()->textsChanged();
}

void GridTexts::resetToDefaults()
{
    for (QString& text : replacements())
        text = QString();
    // One signal after the loop spares open widgets a refresh for each text.
    emit notifier()->textsChanged();
}

GridTexts* GridTexts::notifier()
{
    static GridTexts instance;
    return &instance;
}
