#pragma once

#include "basketlineentry.h"
#include "quickorderinput.h"

#include <QHash>
#include <QLocale>
#include <QString>
#include <QVector>

// A product that a line of the dealer's list may mean, with today's search row when it was read.
struct QuickOrderProduct
{
    enum class MatchedBy
    {
        Code,
        Oem
    };

    int id = 0;
    QString code;
    QString name;
    QString unit; // the unit it is sold in ("ADET", "TAKIM"), from its search row
    MatchedBy matchedBy = MatchedBy::Code;
    // From the product's search result row: the price and discounts that go into the basket, and
    // the stock word. Not priced: the catalogue does not sell it (any more).
    bool priced = false;
    BasketProduct basket;
    QString stockWord;
};

// One line of the dealer's list and what became of it.
struct QuickOrderLine
{
    // Why a quantity is refused. A line refused for its quantity is still looked up, so that the
    // preview names the product and the unit it is sold in.
    enum class QuantityFault
    {
        None,
        Missing,
        NotNumeric,
        Fraction,   // a number with a fraction: the basket takes whole units only
        Separators, // a whole number written with a decimal or thousands separator
        NotPositive,
        Unreadable
    };

    enum class State
    {
        Found,           // one product, priced
        Several,         // several products match: the dealer chooses
        NotFound,        // no product code or OEM number matches (or no code)
        NotSold,         // the product exists but the catalogue does not sell it
        QuantityRefused, // the quantity text is no quantity for the basket
        CodeRefused,     // longer than a product code can be
        Merged,          // same product as an earlier line, which carries this quantity too
        Added            // put into the basket
    };

    int row = 0; // 1-based line of the dealer's list (headings count as a line)
    QString codeText;
    QString quantityText;
    QString key;
    double quantity = 0;
    State state = State::NotFound;
    QString problem; // why a code is refused
    QuantityFault quantityFault = QuantityFault::None;
    QVector<QuickOrderProduct> candidates;
    int chosen = -1;     // the candidate of a found line
    int mergedInto = -1; // index of the line that carries this one's quantity
    QList<int> carried;  // indexes of the lines merged into this one, in list order

    const QuickOrderProduct* product() const { return chosen >= 0 ? &candidates[chosen] : nullptr; }
};

// The dealer's list turned into basket lines: every line's quantity checked by the basket's rule,
// codes matched by product code first and OEM number second (through their keys), prices and
// stock words from the search, lines naming the same product merged. Holds no database: the
// lookups fill it in (QuickOrderLookup).
class QuickOrder
{
public:
    // The longest product code the catalogue holds.
    static constexpr int MaximumCodeLength = 100;

    QuickOrder() = default;
    // Quantities are read as the basket entry reads a typed quantity, with the dealer's locale;
    // numbers of spreadsheet cells arrive as text in that locale.
    QuickOrder(const QuickOrderRows& rows, const QuickOrderColumns& columns,
               const QLocale& locale = QLocale());

    const QVector<QuickOrderLine>& lines() const { return m_lines; }
    const QuickOrderLine& line(int index) const { return m_lines[index]; }
    int lineCount() const { return int(m_lines.size()); }

    // The distinct keys still to be looked up.
    QStringList keys() const;
    // The products whose keys match, per key: code matches before OEM matches.
    void setMatches(const QHash<QString, QVector<QuickOrderProduct>>& matches);
    // The products of found lines and of lines waiting for a choice, to be priced.
    QList<int> productIds() const;
    // Products missing from `prices` are not sold any more.
    void setPrices(const QHash<int, QuickOrderProduct>& prices);
    // The dealer's choice for a line of several products (also a change of an earlier choice).
    bool canChoose(int line) const;
    void choose(int line, int candidate);
    // After the basket took them.
    void markAdded(const QList<int>& lines);

    // The quantity that goes into the basket for a found line: its own and those merged into it.
    double orderQuantity(int line) const;
    // The order quantity at the line's net price rounded to cents, as the basket reckons it.
    double orderAmount(int line) const;
    // The lines whose quantity a line carries (merged into it), in list order.
    const QList<int>& mergedLines(int line) const { return m_lines[line].carried; }
    // Whether the line carries a product into the basket (found, or added as the carrier of its
    // product): the line whose order quantity and amount count.
    bool carriesProduct(int line) const;
    // Found lines that are not merged into another.
    QList<int> linesToAdd() const;
    // The lines of the list that go into the basket with them: each of linesToAdd() and the
    // lines merged into it.
    int listLinesToAdd() const;
    // Lines neither found nor added: what the dealer still has to fix.
    QList<int> leftovers() const;
    // The left-over lines as the dealer gave them (code, quantity), tab-separated, to paste again.
    QString leftoverText() const;
    // The same with the reason as a third column and a heading row, as .csv.
    QByteArray leftoverCsv() const;

    // The Turkish word for a line's state, as the preview shows it.
    QString stateText(int line) const;

private:
    void merge();

    QVector<QuickOrderLine> m_lines;
    QLocale m_locale;
};
