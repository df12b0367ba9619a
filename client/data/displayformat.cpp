/*
 * Renders field values as text according to a format picture. formatValue() chooses the route:
 * pictures starting with '%' go to formatPrintf(), numbers to formatFloat(), and dates through
 * toDateTime() to formatDateTime(). formatPrintf() builds a picture of its own and passes it to
 * formatFloat(), so both share the rounding on decimal text in fixedDigits(). Null values give
 * empty text.
 */
#include "displayformat.h"

#include "numericvalue.h"

#include <QRegularExpression>
#include <cmath>

namespace DisplayFormat {

namespace {

// One parsed section of a picture. "#,##0.0#" gives minIntegerDigits 1, minDecimals 1, maxDecimals
// 2 and thousands set.
struct Picture
{
    QString prefix;
    QString suffix;
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool thousands = false;
    bool hasDigits = false;
};

// Splits one section into literal text before the first placeholder, the numeric core and the
// literal text after the last placeholder.
Picture parsePicture(const QString& section)
{
    Picture picture;
    // The numeric core is one unbroken run. After the first literal behind it, further '0' or '#'
    // characters count as suffix text.
    bool inCore = false, afterCore = false, afterPoint = false;
    QChar quote;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        // Inside quotes every character is literal, including '0', '#', '.' and ','.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (afterCore || inCore ? picture.suffix : picture.prefix) += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            if (inCore) {
                inCore = false;
                afterCore = true;
            }
            continue;
        }
        const bool placeholder = c == u'0' || c == u'#';
        const bool coreSymbol = placeholder || c == u'.' || c == u',';
        if (coreSymbol && !afterCore) {
            inCore = true;
            picture.hasDigits = picture.hasDigits || placeholder;
            if (c == u'.')
                afterPoint = true;
            else if (c == u',')
                picture.thousands = picture.thousands || !afterPoint;
            else if (afterPoint) {
                ++picture.maxDecimals;
                // A '0' makes all decimals up to it mandatory, so "0.#0" requires two.
                if (c == u'0')
                    picture.minDecimals = picture.maxDecimals;
            } else if (c == u'0') {
                ++picture.minIntegerDigits;
            } else if (picture.minIntegerDigits > 0) {
                ++picture.minIntegerDigits; // "0#" keeps two digits
            }
            continue;
        }
        if (inCore) {
            inCore = false;
            afterCore = true;
        }
        (afterCore ? picture.suffix : picture.prefix) += c;
    }
    return picture;
}

QString groupThousands(const QString& digits, const QLocale& locale)
{
    QString out;
    const QString separator = locale.groupSeparator();
    for (int i = 0; i < digits.size(); ++i) {
        // A separator goes wherever the number of digits left is a multiple of three: 1234567 is
        // split before the 2 and before the 5.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

// Rounds half away from zero at the given decimals, on the decimal text of the value so that
// 2.675 behaves as the number the user sees.
QString fixedDigits(double magnitude, int decimals)
{
    // Three extra decimals hide the binary error: 2.675 is stored slightly lower but prints as
    // "2.67500", so two decimals give "2.68".
    QString text = QString::number(magnitude, 'f', qMin(decimals + 3, 15));
    const int point = text.indexOf(u'.');
    // At least three decimals were requested, so only infinity and NaN have no point.
    if (point < 0)
        return QString::number(magnitude, 'f', decimals);
    QString integer = text.left(point);
    QString fraction = text.mid(point + 1);
    const bool roundUp = fraction.size() > decimals && fraction[decimals] >= u'5';
    fraction.truncate(decimals);
    QString all = integer + fraction;
    if (roundUp) {
        // Carries through nines: 9.995 at two decimals leaves "999", which becomes "000" and then
        // "1000", read as "10.00".
        int i = all.size() - 1;
        while (i >= 0) {
            if (all[i] == u'9') {
                all[i] = u'0';
                --i;
            } else {
                all[i] = QChar(all[i].unicode() + 1);
                break;
            }
        }
        if (i < 0)
            all.prepend(u'1');
    }
    // Counted from the right, so a digit added by the carry falls into the integer part.
    const int integerLength = all.size() - decimals;
    return decimals > 0 ? all.left(integerLength) + u'.' + all.mid(integerLength) : all;
}

} // namespace

QString formatFloat(const QString& format, double value, const QLocale& locale)
{
    if (format.isEmpty())
        return locale.toString(value, 'g', 15);
    const QStringList sections = format.split(u';');
    QString section = sections[0];
    bool signInSection = false;
    // Sections stand for positive, negative and zero. A negative section brings its own sign:
    // "0.00;(0.00)" shows -1.5 as "(1.50)".
    if (value < 0 && sections.size() > 1 && !sections[1].isEmpty()) {
        section = sections[1];
        signInSection = true;
    }
    const Picture picture = parsePicture(section);
    // A section without placeholders is plain text and hides the number.
    if (!picture.hasDigits)
        return picture.prefix + picture.suffix;

    const QString fixed = fixedDigits(std::fabs(value), picture.maxDecimals);
    const int point = fixed.indexOf(u'.');
    QString integer = point < 0 ? fixed : fixed.left(point);
    QString fraction = point < 0 ? QString() : fixed.mid(point + 1);
    // Drops the optional decimals: "0.0#" shows 1.50 as "1.5".
    while (fraction.size() > picture.minDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    // Zero is judged after rounding, so -0.004 under "0.00" counts as zero and shows "0.00"
    // without a minus sign.
    const bool isZero = integer.count(u'0') == integer.size() && fraction.count(u'0') == fraction.size();
    if (isZero && sections.size() > 2 && !sections[2].isEmpty())
        return formatFloat(sections[2], 0.0, locale);
    // Leading zeros go first and only the required ones come back: "#.00" shows 0.5 as ".50",
    // "0000" shows 42 as "0042". Padding precedes grouping, so added zeros are grouped as well.
    integer.remove(QRegularExpression(QStringLiteral("^0+")));
    while (integer.size() < picture.minIntegerDigits)
        integer.prepend(u'0');
    if (picture.thousands)
        integer = groupThousands(integer, locale);
    QString number = integer;
    if (!fraction.isEmpty())
        number += locale.decimalPoint() + fraction;
    const bool negative = value < 0 && !isZero && !signInSection;
    return picture.prefix + (negative ? QStringLiteral("-") : QString()) + number + picture.suffix;
}

QString formatPrintf(const QString& format, double value, const QLocale& locale)
{
    // Captures width, precision and conversion letter. Only the first placeholder is replaced, and
    // the text around it stays.
    static const QRegularExpression pattern(QStringLiteral("%(-?\\d*)(?:\\.(\\d+))?([nmfdNMFD])"));
    const QRegularExpressionMatch match = pattern.match(format);
    if (!match.hasMatch())
        return format;
    // A double has no more than 15 decimals to show, and no field is wider than a line; larger
    // numbers in a picture would only ask for gigabytes of padding.
    constexpr int maximumPrecision = 15;
    constexpr int maximumWidth = 255;
    const int precision = match.captured(2).isEmpty() ? 2 : qMin(match.captured(2).toInt(), maximumPrecision);
    const QChar kind = match.captured(3).at(0).toLower();
    QString body;
    if (kind == u'd') {
        // Rounded on the decimal text like every other picture: a whole-number conversion has no
        // answer for amounts beyond its range.
        body = formatFloat(QStringLiteral("0"), value, locale);
    } else {
        const QString hashes = precision > 0 ? QStringLiteral(".") + QString(precision, u'0') : QString();
        body = formatFloat((kind == u'f' ? QStringLiteral("0") : QStringLiteral("#,##0")) + hashes, value,
                           locale);
        if (kind == u'm')
            body += QStringLiteral(" TL");
    }
    // A positive width aligns right and a negative one left: "%-8.1f" pads 2.5 with blanks behind
    // it.
    const int width = qBound(-maximumWidth, match.captured(1).toInt(), maximumWidth);
    if (width > 0)
        body = body.rightJustified(width, u' ');
    else if (width < 0)
        body = body.leftJustified(-width, u' ');
    QString result = format;
    result.replace(match.capturedStart(), match.capturedLength(), body);
    return result;
}

QString formatDateTime(const QString& format, const QDateTime& value)
{
    // Translate the product's letters into Qt's: "n" and "mm" after an hour are minutes.
    QString qtFormat;
    // Tells minutes from months. In "dd.mm.yyyy hh:mm" the first "mm" follows a day and becomes
    // "MM", the second follows the hour and stays "mm".
    bool lastWasHour = false;
    for (int i = 0; i < format.size();) {
        const QChar c = format[i].toLower();
        int run = 1;
        while (i + run < format.size() && format[i + run].toLower() == c)
            ++run;
        const QString piece = format.mid(i, run);
        if (c == u'd') {
            qtFormat += QString(qMin(run, 4), u'd');
            lastWasHour = false;
        } else if (c == u'm') {
            qtFormat += lastWasHour ? QString(qMin(run, 2), u'm') : QString(qMin(run, 4), u'M');
            lastWasHour = false;
        } else if (c == u'y') {
            qtFormat += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            lastWasHour = false;
        } else if (c == u'h') {
            // Always the 24-hour form.
            qtFormat += QString(qMin(run, 2), u'H');
            lastWasHour = true;
        } else if (c == u'n') {
            qtFormat += QString(qMin(run, 2), u'm');
            lastWasHour = false;
        } else if (c == u's') {
            qtFormat += QString(qMin(run, 2), u's');
        } else if (c == u':' || c.isSpace()) {
            qtFormat += piece; // separators keep "hh:mm" a time
        } else {
            // Quoted so that Qt does not read other letters as format codes.
            qtFormat += QLatin1Char('\'') + piece + QLatin1Char('\'');
            lastWasHour = false;
        }
        i += run;
    }
    return value.toString(qtFormat);
}

QDateTime toDateTime(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    const QString text = value.toString().trimmed();
    // Tries the most exact reading first; the last attempt keeps only the date, at the start of
    // the day. Text that fits none gives an invalid result, which formatValue() checks for.
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!parsed.isValid())
        parsed = QDate::fromString(text.left(10), Qt::ISODate).startOfDay();
    return parsed;
}

QString formatValue(const QString& format, const QVariant& value, const QLocale& locale)
{
    if (value.isNull() || !value.isValid())
        return QString();
    const int type = value.typeId();
    const bool numeric = isNumericValue(value);
    if (format.startsWith(u'%'))
        return formatPrintf(format, value.toDouble(), locale);
    if (!format.isEmpty() && numeric)
        return formatFloat(format, value.toDouble(), locale);
    // For values that are not numeric, a date reading is tried before a number held as text, and
    // anything else is shown unchanged.
    if (!format.isEmpty()) {
        const QDateTime dt = toDateTime(value);
        if (dt.isValid())
            return formatDateTime(format, dt);
        bool ok = false;
        const double number = value.toString().toDouble(&ok);
        return ok ? formatFloat(format, number, locale) : value.toString();
    }
    if (type == QMetaType::Double || type == QMetaType::Float)
        return locale.toString(value.toDouble(), 'g', 15);
    if (numeric)
        return locale.toString(value.toLongLong());
    if (type == QMetaType::QDateTime || type == QMetaType::QDate)
        return formatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), toDateTime(value));
    return value.toString();
}

} // namespace DisplayFormat
