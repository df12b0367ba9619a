/*
 * Takes the dealer's rows from raw text to lines that can be ordered or that carry a reason why
 * not. The constructor checks the texts, keys() and setMatches() settle the products, productIds()
 * and setPrices() settle which of them are sold, and choose() resolves a line with several. Each
 * of these steps that changes products ends in merge(), which links lines of the same product, so
 * linesToAdd() and orderQuantity() can rely on the links. Line numbers passed around are indexes
 * into m_lines, which stay valid because no line is added or removed after construction.
 */
#include "quickorder.h"

#include "productcodekey.h"
#include "quantitytext.h"

#include <QSet>
#include <stdexcept>

namespace {

using State = QuickOrderLine::State;

} // namespace

QuickOrder::QuickOrder(const QuickOrderRows& rows, const QuickOrderColumns& columns, const QLocale& locale)
    : m_locale(locale)
{
    for (int r = columns.headings ? 1 : 0; r < rows.size(); ++r) {
        QuickOrderLine line;
        // Counted from the rows, not from m_lines: with headings the first line has index 0 but
        // row 2, and skipped rows leave gaps.
        line.row = r + 1;
        line.codeText = QuickOrderInput::cell(rows[r], columns.code);
        line.quantityText =
            columns.quantity < 0 ? QStringLiteral("1") : QuickOrderInput::cell(rows[r], columns.quantity);
        if (line.codeText.isEmpty() && line.quantityText.isEmpty())
            continue;
        line.key = ProductCodeKey::of(line.codeText);
        // The checks run in this order and the first that fails gives the reason. A line that
        // passes them all keeps the default NotFound with an empty problem, which is the mark of a
        // line still to be looked up.
        if (line.codeText.size() > MaximumCodeLength) {
            line.state = State::CodeRefused;
            line.problem = QStringLiteral("Kod %1 karakterden uzun olamaz").arg(MaximumCodeLength);
        } else if (line.key.isEmpty()) {
            // NotFound with a problem text: keys() and setMatches() pass over such a line, so an
            // empty key is never looked up.
            line.state = State::NotFound;
            line.problem = QStringLiteral("Ürün kodu yazılmamış");
        } else if (line.quantityText.isEmpty()) {
            line.state = State::QuantityRefused;
            line.problem = QStringLiteral("Miktar yazılmamış");
        } else if (!QuantityText::passesNumericTest(line.quantityText)) {
            line.state = State::QuantityRefused;
            line.problem = QStringLiteral("Miktar sayısal değil");
        } else {
            try {
                // The numeric test wants a point and the conversion the locale's sign. On Turkish
                // settings "2,5" has already failed the test, and "2.5" passes it but is thrown
                // out here as a group separator.
                line.quantity = QuantityText::toNumber(line.quantityText, locale);
                if (line.quantity <= 0) {
                    line.state = State::QuantityRefused;
                    line.problem = QStringLiteral("Miktar sıfırdan büyük olmalı");
                }
            } catch (const std::invalid_argument&) {
                line.state = State::QuantityRefused;
                line.problem = QStringLiteral("Miktar bu bölge ayarıyla okunamıyor");
            }
        }
        m_lines << line;
    }
}

QStringList QuickOrder::keys() const
{
    QStringList keys;
    QSet<QString> seen;
    for (const QuickOrderLine& line : m_lines)
        if (line.state == State::NotFound && line.problem.isEmpty() && !seen.contains(line.key)) {
            seen.insert(line.key);
            keys << line.key;
        }
    return keys;
}

void QuickOrder::setMatches(const QHash<QString, QVector<QuickOrderProduct>>& matches)
{
    for (QuickOrderLine& line : m_lines) {
        if (line.state != State::NotFound || !line.problem.isEmpty())
            continue;
        // A key missing from the hash gives an empty list, and the line simply stays NotFound.
        const QVector<QuickOrderProduct> all = matches.value(line.key);
        // A product code wins over OEM numbers; a product matched twice counts once.
        bool byCode = false;
        // All matches are scanned before any is taken, so the result does not depend on their
        // order: with product 5 by OEM number and product 7 by code, only 7 becomes a candidate.
        for (const QuickOrderProduct& p : all)
            byCode = byCode || p.matchedBy == QuickOrderProduct::MatchedBy::Code;
        QSet<int> seen;
        line.candidates.clear();
        for (const QuickOrderProduct& p : all)
            if ((!byCode || p.matchedBy == QuickOrderProduct::MatchedBy::Code) && !seen.contains(p.id)) {
                seen.insert(p.id);
                line.candidates << p;
            }
        if (line.candidates.size() == 1) {
            line.state = State::Found;
            line.chosen = 0;
        } else if (line.candidates.size() > 1) {
            line.state = State::Several;
        }
    }
    // Only after the loop, since merging compares the products of all found lines.
    merge();
}

QList<int> QuickOrder::productIds() const
{
    QList<int> ids;
    QSet<int> seen;
    for (const QuickOrderLine& line : m_lines)
        if (line.state == State::Found || line.state == State::Several)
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
        if (line.state != State::Found && line.state != State::Several)
            continue;
        QVector<QuickOrderProduct> sold;
        for (QuickOrderProduct& p : line.candidates) {
            const auto price = prices.constFind(p.id);
            // An entry that is present but not priced counts the same as a missing one.
            if (price != prices.cend() && price->priced) {
                p.priced = true;
                p.basket = price->basket;
                p.stockWord = price->stockWord;
                sold << p;
            }
        }
        if (sold.isEmpty()) {
            // Shown with the product it names, so the dealer knows which one is gone.
            line.state = State::NotSold;
            // No candidate was sold, so the list is left as it was and its first product stands
            // for the line.
            line.chosen = 0;
        } else if (sold.size() == 1) {
            line.candidates = sold;
            line.state = State::Found;
            line.chosen = 0;
        } else {
            line.candidates = sold;
            line.state = State::Several;
            // The candidate list may have shrunk, so an old index could point at another product;
            // an earlier choice is dropped and the dealer chooses again.
            line.chosen = -1;
        }
    }
    merge();
}

bool QuickOrder::canChoose(int index) const
{
    // The index must be that of an existing line. Merged lines may change their choice too, which
    // can release them from their carrier; added and unsold lines may not.
    const QuickOrderLine& line = m_lines[index];
    return line.candidates.size() > 1 &&
           (line.state == State::Several || line.state == State::Found || line.state == State::Merged);
}

void QuickOrder::choose(int index, int candidate)
{
    QuickOrderLine& line = m_lines[index];
    if (!canChoose(index) || candidate < 0 || candidate >= line.candidates.size())
        return;
    line.state = State::Found;
    line.chosen = candidate;
    // The new choice can join this line to another, or free lines that were merged into it, so all
    // links are worked out again.
    merge();
}

void QuickOrder::merge()
{
    QHash<int, int> first; // product id -> line carrying it
    for (int i = 0; i < m_lines.size(); ++i) {
        QuickOrderLine& line = m_lines[i];
        if (line.state == State::Merged)
            line.state = State::Found;
        line.mergedInto = -1;
        if (line.state != State::Found)
            continue;
        // A Found line always has a chosen candidate, as every place that sets the state sets the
        // index too, so product() is not null here.
        const int id = line.product()->id;
        const auto carrier = first.constFind(id);
        if (carrier == first.cend()) {
            first.insert(id, i);
        } else {
            line.state = State::Merged;
            line.mergedInto = *carrier;
        }
    }
}

void QuickOrder::markAdded(const QList<int>& lines)
{
    // Merged lines follow their carrier, whose quantity included theirs. Their link is kept, so
    // orderQuantity() still gives the full sum.
    for (int i = 0; i < m_lines.size(); ++i)
        if (lines.contains(i) || (m_lines[i].state == State::Merged && lines.contains(m_lines[i].mergedInto)))
            m_lines[i].state = State::Added;
}

double QuickOrder::orderQuantity(int index) const
{
    double quantity = m_lines[index].quantity;
    for (const QuickOrderLine& line : m_lines)
        if (line.mergedInto == index) // merged, and still so once the lines are in the basket
            quantity += line.quantity;
    return quantity;
}

QList<int> QuickOrder::linesToAdd() const
{
    QList<int> lines;
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].state == State::Found)
            lines << i;
    return lines;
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

QString QuickOrder::leftoverText() const
{
    QString text;
    // The tab makes QuickOrderInput::fromText() read the pasted text as cells; otherwise a code
    // such as "AB 12" would be split at its last space.
    for (int i : leftovers())
        text += m_lines[i].codeText + u'\t' + m_lines[i].quantityText + QStringLiteral("\r\n");
    return text;
}

QByteArray QuickOrder::leftoverCsv() const
{
    // QuickOrderColumns::guess() recognises the first two headings, so the file can be read back
    // without choosing columns.
    QuickOrderRows rows{{QStringLiteral("Ürün Kodu"), QStringLiteral("Miktar"), QStringLiteral("Durum")}};
    for (int i : leftovers())
        rows << QStringList{m_lines[i].codeText, m_lines[i].quantityText, stateText(i)};
    return QuickOrderInput::toCsv(rows);
}

QString QuickOrder::stateText(int index) const
{
    const QuickOrderLine& line = m_lines[index];
    switch (line.state) {
    case State::Found:
        return line.product()->matchedBy == QuickOrderProduct::MatchedBy::Oem
                   ? QStringLiteral("Bulundu (OEM No)")
                   : QStringLiteral("Bulundu");
    case State::Several:
        return QStringLiteral("%1 ürün uyuyor: seçiniz").arg(line.candidates.size());
    case State::NotFound:
        return line.problem.isEmpty() ? QStringLiteral("Bulunamadı") : line.problem;
    case State::NotSold:
        return QStringLiteral("Artık satılmıyor");
    case State::QuantityRefused:
    case State::CodeRefused:
        return line.problem;
    case State::Merged:
        // Shows the carrier's row in the dealer's list, not its index.
        return QStringLiteral("%1. satırla birleştirildi").arg(m_lines[line.mergedInto].row);
    case State::Added:
        return QStringLiteral("Sepete eklendi");
    }
    return QString();
}
