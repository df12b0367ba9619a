/*
 * Looks for a picked value first and only then parses the text by kind, trying several readings in
 * turn and keeping the first that fits.
 */
#include "filtervalueparser.h"

#include <QDateTime>
#include <QLocale>

std::optional<QVariant> parseFilterValue(const QString& text, ValueKind kind, const QList<FilterValue>& known)
{
    for (const FilterValue& value : known)
        if (value.text == text)
            return value.value;
    const QString trimmed = text.trimmed();
    switch (kind) {
    case ValueKind::Number: {
        bool ok = false;
        double number = QLocale().toDouble(trimmed, &ok);
        // Where the dot groups thousands, 1.234 has already been read above as 1234; only text the
        // locale rejects gets this second reading.
        if (!ok)
            number = trimmed.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return number;
    }
    case ValueKind::Date: {
        // Each format has to match the whole text, so the order only matters for speed, and the
        // last one admits 5.3.2024 without leading zeros.
        for (const char* format : {"dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy HH:mm", "dd.MM.yyyy", "d.M.yyyy"}) {
            const QDateTime at = QDateTime::fromString(trimmed, QString::fromLatin1(format));
            if (at.isValid())
                return at;
        }
        const QDateTime iso = QDateTime::fromString(trimmed, Qt::ISODate);
        if (iso.isValid())
            return iso;
        return std::nullopt;
    }
    case ValueKind::Text:
        break;
    }
    // Text goes back untrimmed, so spaces typed around it stay part of the operand.
    return text;
}
