/*
 * Takes rows of code and quantity cells through to basket-ready order lines, each carrying a state
 * that says how far it got. The constructor checks the texts; keys() and setMatches() then tie
 * codes to products, productIds() and setPrices() drop what is not sold, choose() settles lines
 * with several candidates, and markAdded() closes the lines that went to the basket. These steps
 * build on each other's states, so they run in that order. merge() ends each step that can change
 * a line's product, so that one line carries the whole quantity of a product. The remaining
 * methods read the states to give amounts, counts, leftovers and status texts.
 */
#include "quickorder.h"

#include "money.h"
#include "productcodekey.h"
#include "quantitytext.h"

#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <stdexcept>

namespace {

using State = QuickOrderLine::State;
using Fault = QuickOrderLine::QuantityFault;

// What the basket's quantity rule makes of the text, and when it refuses it, why: a number
// written with a separator is read as the dealer's locale reads it, or else with a decimal point,
// so that "2,5" and "2.5" are both told apart from words.
Fault quantityFault(const QString& text, const QLocale& locale)
{
    if (text.isEmpty())
        return Fault::Missing;
    // This is the only road to Fault::None. toNumber refuses group separators, so on Turkish
    // settings "2.500" throws here and goes on to the diagnosis below instead of passing as 2500.
    // The catch is empty because the exception only means that the text still needs a reason.
    if (QuantityText::passesNumericTest(text)) {
        try {
            return QuantityText::toNumber(text, locale) > 0 ? Fault::None : Fault::NotPositive;
        } catch (const std::invalid_argument&) {
        }
    }
    // Matches digits with at least one separator that has digits after it, such as "2,5", ".5" or
    // "1.234,56". "5," does not match, as nothing follows its comma.
    static const QRegularExpression separated(QStringLiteral("^[+-]?[0-9]*([.,][0-9]+)+$"));
    // Without such a separator there are two cases left: a text like "5." that has the form of a
    // number but that the locale cannot convert, and plain words.
    if (!separated.match(text).hasMatch())
        return QuantityText::passesNumericTest(text) ? Fault::Unreadable : Fault::NotNumeric;
    bool ok = false;
    // Unlike toNumber, this reads with the locale's own options, so group separators may count.
    // The value only serves to pick the reason and never becomes the line's quantity.
    double value = locale.toDouble(text, &ok);
    if (!ok)
        value = QLocale::c().toDouble(text, &ok);
    if (!ok)
        return Fault::Unreadable;
    if (value <= 0)
        return Fault::NotPositive;
    // On Turkish settings "2,5" gives 2.5 and so Fraction, while "2.500" gives 2500 and "2,0"
    // gives 2, both whole, so there the separator itself is the reason. A text neither locale can
    // read, such as "1.2.3", has already left as Unreadable.
    return value != std::floor(value) ? Fault::Fraction : Fault::Separators;
}

// The product may be null when the line has no single match; the text for a fraction then does
// without the unit.
QString quantityFaultText(Fault fault, const QuickOrderProduct* product)
{
    switch (fault) {
    case Fault::Missing:
        return QStringLiteral("Miktar yazılmamış");
    case Fault::NotNumeric:
        return QStringLiteral("Miktar sayısal değil");
    case Fault::Fraction:
        // The basket takes whole units only; the unit the product is sold in says of what.
        return product && !product->unit.isEmpty() ? QStringLiteral("Tam %1 olmalı").arg(product->unit)
                                                   : QStringLiteral("Miktar tam sayı olmalı");
    case Fault::Separators:
        return QStringLiteral("Miktarda nokta ya da virgül var");
    case Fault::NotPositive:
        return QStringLiteral("Miktar sıfırdan büyük olmalı");
    case Fault::Unreadable:
        return QStringLiteral("Miktar bu bölge ayarıyla okunamıyor");
    case Fault::None:
        break;
    }
    return QString();
}

// "3. satır" for one line, "2 satır" for more.
QString linesText(const QVector<QuickOrderLine>& lines, const QList<int>& indexes)
{
    return indexes.size() == 1 ? QStringLiteral("%1. satır").arg(lines[indexes.first()].row)
                               : QStringLiteral("%1 satır").arg(indexes.size());
}

// Lines refused for their quantity are looked up too: the preview names their product.
bool looksUp(const QuickOrderLine& line)
{
    // An empty problem is what separates a code still to be matched from a missing code, which is
    // also NotFound but has its text set. Setting a problem on a NotFound line therefore takes it
    // out of the look-up.
    return (line.state == State::NotFound && line.problem.isEmpty()) || line.state == State::QuantityRefused;
}

} // namespace

QuickOrder::QuickOrder(const QuickOrderRows& rows, const QuickOrderColumns& columns, const QLocale& locale)
    : m_locale(locale)
{
    // Row numbers count from 1 and include the heading row, so with headings the first data line
    // is row 2. Skipped rows leave a gap in the numbers, which keeps the status texts in step with
    // the dealer's own list.
    for (int r = columns.headings ? 1 : 0; r < rows.size(); ++r) {
        QuickOrderLine line;
        line.row = r + 1;
        line.codeText = QuickOrderInput::cell(rows[r], columns.code);
        line.quantityText =
            columns.quantity < 0 ? QStringLiteral("1") : QuickOrderInput::cell(rows[r], columns.quantity);
        if (line.codeText.isEmpty() && line.quantityText.isEmpty())
            continue;
        line.key = ProductCodeKey::of(line.codeText);
        // The length is measured on the text as written, before the key drops spaces, dots and
        // dashes. A refused code gets no quantity check and is not looked up.
        if (line.codeText.size() > MaximumCodeLength) {
            line.state = State::CodeRefused;
            line.problem = QStringLiteral("Kod %1 karakterden uzun olamaz").arg(MaximumCodeLength);
        } else if (line.key.isEmpty()) {
            // Reached for an empty code and also for one made of separators alone, such as "- .",
            // since nothing of it remains in the key.
            line.state = State::NotFound;
            line.problem = QStringLiteral("Ürün kodu yazılmamış");
        } else {
            // toNumber cannot throw in the branch below, because quantityFault returns None only
            // after the same conversion with the same locale has succeeded.
            line.quantityFault = quantityFault(line.quantityText, locale);
            if (line.quantityFault == Fault::None)
                line.quantity = QuantityText::toNumber(line.quantityText, locale);
            else
                line.state = State::QuantityRefused;
        }
        m_lines << line;
    }
}

// Each key appears once, in the order of its first line, so a code repeated on ten lines is asked
// for once. setMatches() hands the answer to all of them by the same key.
QStringList QuickOrder::keys() const
{
    QStringList keys;
    QSet<QString> seen;
    for (const QuickOrderLine& line : m_lines)
        if (looksUp(line) && !seen.contains(line.key)) {
            seen.insert(line.key);
            keys << line.key;
        }
    return keys;
}

void QuickOrder::setMatches(const QHash<QString, QVector<QuickOrderProduct>>& matches)
{
    for (QuickOrderLine& line : m_lines) {
        if (!looksUp(line))
            continue;
        const QVector<QuickOrderProduct> all = matches.value(line.key);
        // A product code wins over OEM numbers; a product matched twice counts once.
        bool byCode = false;
        // This needs its own pass, since a code match may come after OEM matches in the list. With
        // product 4 matched by code and product 9 by OEM number, only 4 stays; with both matched
        // by OEM number, both stay and the line becomes Several.
        for (const QuickOrderProduct& p : all)
            byCode = byCode || p.matchedBy == QuickOrderProduct::MatchedBy::Code;
        QSet<int> seen;
        line.candidates.clear();
        for (const QuickOrderProduct& p : all)
            if ((!byCode || p.matchedBy == QuickOrderProduct::MatchedBy::Code) && !seen.contains(p.id)) {
                seen.insert(p.id);
                line.candidates << p;
            }
        if (line.state == State::QuantityRefused) {
            // A code that matches nothing is the first thing to mend on such a line.
            if (line.candidates.isEmpty())
                line.state = State::NotFound;
            // A single match is chosen even though the line stays refused, so that the status text
            // can name the product's unit.
            line.chosen = line.candidates.size() == 1 ? 0 : -1;
        } else if (line.candidates.size() == 1) {
            line.state = State::Found;
            line.chosen = 0;
        } else if (line.candidates.size() > 1) {
            line.state = State::Several;
        }
    }
    merge();
}

// Merged lines are left out because, after setMatches(), the line carrying them lists the same
// product. Several lines give all their candidates, since prices decide which of them are still
// sold.
QList<int> QuickOrder::productIds() const
{
    QList<int> ids;
    QSet<int> seen;
    for (const QuickOrderLine& line : m_lines)
        if (line.state == State::Found || line.state == State::Several ||
            line.state == State::QuantityRefused)
            for (const QuickOrderProduct& p : line.candidates)
                if (!seen.contains(p.id)) {
                    seen.insert(p.id);
                    ids << p.id;
                }
    return ids;
}

void QuickOrder::setPrices(const QHash<int, QuickOrderProduct>& prices)
{
    for (QuickOrderLine& line : m_lines) {
        if (line.state != State::Found && line.state != State::Several &&
            line.state != State::QuantityRefused)
            continue;
        QVector<QuickOrderProduct> sold;
        // The price data is written into the line's own candidate before it is copied to the sold
        // list. A quantity-refused line leaves before the lists are swapped, yet still gets its
        // unit this way.
        for (QuickOrderProduct& p : line.candidates) {
            const auto price = prices.constFind(p.id);
            if (price != prices.cend() && price->priced) {
                p.priced = true;
                p.basket = price->basket;
                p.stockWord = price->stockWord;
                p.unit = price->unit;
                sold << p;
            }
        }
        if (line.state == State::QuantityRefused)
            continue; // stays refused: the price and the unit only tell the dealer more
        // A candidate without a price entry, or with one not marked as priced, counts as not sold.
        // Three candidates of which one is priced thus settle to Found without the dealer having
        // to choose.
        if (sold.isEmpty()) {
            // Shown with the product it names, so the dealer knows which one is gone.
            line.state = State::NotSold;
            line.chosen = 0;
        } else if (sold.size() == 1) {
            line.candidates = sold;
            line.state = State::Found;
            line.chosen = 0;
        } else {
            line.candidates = sold;
            line.state = State::Several;
            line.chosen = -1;
        }
    }
    merge();
}

// A line already chosen or merged can be chosen again as long as it has more than one candidate.
bool QuickOrder::canChoose(int index) const
{
    const QuickOrderLine& line = m_lines[index];
    return line.candidates.size() > 1 &&
           (line.state == State::Several || line.state == State::Found || line.state == State::Merged);
}

// A candidate out of range is ignored, but the index must be a valid line. The line may end up
// Merged rather than Found when an earlier line already carries the chosen product.
void QuickOrder::choose(int index, int candidate)
{
    QuickOrderLine& line = m_lines[index];
    if (!canChoose(index) || candidate < 0 || candidate >= line.candidates.size())
        return;
    line.state = State::Found;
    line.chosen = candidate;
    merge();
}

void QuickOrder::merge()
{
    QHash<int, int> first; // product id -> line carrying it
    for (int i = 0; i < m_lines.size(); ++i) {
        QuickOrderLine& line = m_lines[i];
        // Merged lines keep their chosen product, so they can go back to Found and be placed anew.
        // Carriers come before the lines they carry, as the loop runs in list order.
        if (line.state == State::Merged)
            line.state = State::Found;
        line.mergedInto = -1;
        line.carried.clear();
        if (line.state != State::Found)
            continue;
        // Found implies a chosen candidate: each place that sets the state also sets the choice or
        // keeps an earlier one.
        const int id = line.product()->id;
        const auto carrier = first.constFind(id);
        if (carrier == first.cend()) {
            first.insert(id, i);
        } else {
            line.state = State::Merged;
            line.mergedInto = *carrier;
            m_lines[*carrier].carried << i;
        }
    }
}

// Takes the indexes of carrying lines; the lines merged into them follow. mergedInto and carried
// stay as they are, because carriesProduct() and stateText() still read them on added lines.
void QuickOrder::markAdded(const QList<int>& lines)
{
    for (int i = 0; i < m_lines.size(); ++i)
        if (lines.contains(i) || (m_lines[i].state == State::Merged && lines.contains(m_lines[i].mergedInto)))
            m_lines[i].state = State::Added;
}

double QuickOrder::orderQuantity(int index) const
{
    double quantity = m_lines[index].quantity;
    for (int merged : mergedLines(index))
        quantity += m_lines[merged].quantity;
    return quantity;
}

// The unit price is rounded before multiplying, so the amount agrees with the price in cents: 3
// units at 1.996 give 3 x 2.00 = 6.00, not 5.99. A line without a priced product counts as 0.
double QuickOrder::orderAmount(int index) const
{
    const QuickOrderProduct* product = m_lines[index].product();
    return product && product->priced ? orderQuantity(index) * Money::roundToCents(product->basket.unitPrice)
                                      : 0.0;
}

// After adding, the state no longer tells a carrier from a merged line, so mergedInto decides.
// Otherwise the same product would count twice.
bool QuickOrder::carriesProduct(int index) const
{
    const QuickOrderLine& line = m_lines[index];
    return line.state == State::Found || (line.state == State::Added && line.mergedInto < 0);
}

QList<int> QuickOrder::linesToAdd() const
{
    QList<int> lines;
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].state == State::Found)
            lines << i;
    return lines;
}

// Counts the dealer's lines, not the products: three lines of one product are 3 here but a single
// entry in linesToAdd().
int QuickOrder::listLinesToAdd() const
{
    int count = 0;
    for (const QuickOrderLine& line : m_lines)
        count += line.state == State::Found || line.state == State::Merged ? 1 : 0;
    return count;
}

QList<int> QuickOrder::leftovers() const
{
    QList<int> lines;
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].state != State::Found && m_lines[i].state != State::Merged &&
            m_lines[i].state != State::Added)
            lines << i;
    return lines;
}

// Uses the texts as the dealer wrote them, with a tab between code and quantity, so nothing is
// lost to the key or the number conversion. Without leftovers the text is empty, whereas the CSV
// still has its heading row.
QString QuickOrder::leftoverText() const
{
    QString text;
    for (int i : leftovers())
        text += m_lines[i].codeText + u'\t' + m_lines[i].quantityText + QStringLiteral("\r\n");
    return text;
}

QByteArray QuickOrder::leftoverCsv() const
{
    QuickOrderRows rows{{QStringLiteral("Ürün Kodu"), QStringLiteral("Miktar"), QStringLiteral("Durum")}};
    for (int i : leftovers())
        rows << QStringList{m_lines[i].codeText, m_lines[i].quantityText, stateText(i)};
    return QuickOrderInput::toCsv(rows);
}

// The returned text reflects the latest merge: carriers and merged lines point at each other by
// row number, not by index. The suffix in ", %1la birlikte" fits because linesText() ends in
// "satır" for one line and for more.
QString QuickOrder::stateText(int index) const
{
    const QuickOrderLine& line = m_lines[index];
    const QList<int>& merged = line.carried;
    // The line that carries others says so, as each merged line names the line it went into.
    const QString together =
        merged.isEmpty() ? QString() : QStringLiteral(", %1la birlikte").arg(linesText(m_lines, merged));
    switch (line.state) {
    case State::Found:
        return (line.product()->matchedBy == QuickOrderProduct::MatchedBy::Oem
                    ? QStringLiteral("Bulundu (OEM No)")
                    : QStringLiteral("Bulundu")) +
               together;
    case State::Several:
        return QStringLiteral("%1 ürün uyuyor: seçiniz").arg(line.candidates.size());
    case State::NotFound:
        return line.problem.isEmpty() ? QStringLiteral("Bulunamadı") : line.problem;
    case State::NotSold:
        return QStringLiteral("Artık satılmıyor");
    case State::QuantityRefused:
        return quantityFaultText(line.quantityFault, line.product());
    case State::CodeRefused:
        return line.problem;
    case State::Merged:
        return QStringLiteral("%1. satıra eklendi").arg(m_lines[line.mergedInto].row);
    case State::Added:
        return line.mergedInto >= 0
                   ? QStringLiteral("%1. satırla sepete eklendi").arg(m_lines[line.mergedInto].row)
                   : QStringLiteral("Sepete eklendi") + together;
    }
    return QString();
}
