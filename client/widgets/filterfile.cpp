/*
 * Converts a filter tree to JSON and back, and stores that JSON on disk. Writing walks the tree
 * recursively and tags every operand with its type; reading follows the same shape but checks each
 * part and gives up on the whole document at the first thing it does not understand. A partly read
 * filter is therefore never returned. The writing and reading helpers mirror each other, so a
 * change to a key, a type tag or the version has to be made on both sides.
 */
#include "filterfile.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <stdexcept>

namespace {

const char formatName[] = "b2b-grid-filter";

QJsonValue valueToJson(const QVariant& value)
{
    // Each operand becomes an object with a type tag, because bare JSON could not tell a date from
    // a text or an integer from a floating-point number.
    QJsonObject object;
    if (!value.isValid() || value.isNull()) {
        object[QStringLiteral("type")] = QStringLiteral("null");
        return object;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        object[QStringLiteral("type")] = QStringLiteral("integer");
        // Integers are written as strings, since JSON numbers are commonly held as doubles, which
        // cannot represent every integer above 2^53.
        object[QStringLiteral("value")] = QString::number(value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        object[QStringLiteral("type")] = QStringLiteral("number");
        object[QStringLiteral("value")] = value.toDouble();
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        object[QStringLiteral("type")] = QStringLiteral("datetime");
        // A QDate is written with midnight as its time and is read back as a QDateTime.
        object[QStringLiteral("value")] = value.toDateTime().toString(Qt::ISODate);
        break;
    case QMetaType::Bool:
        object[QStringLiteral("type")] = QStringLiteral("boolean");
        object[QStringLiteral("value")] = value.toBool();
        break;
    default:
        object[QStringLiteral("type")] = QStringLiteral("text");
        object[QStringLiteral("value")] = value.toString();
    }
    return object;
}

// Returns false for an unknown tag or a value that does not fit its tag. The content of out is
// meaningful only when the result is true, since a failed integer conversion has already
// overwritten it.
bool valueFromJson(const QJsonValue& json, QVariant* out)
{
    if (!json.isObject())
        return false;
    const QJsonObject object = json.toObject();
    const QString type = object.value(QStringLiteral("type")).toString();
    const QJsonValue value = object.value(QStringLiteral("value"));
    if (type == QLatin1String("null")) {
        *out = QVariant();
    } else if (type == QLatin1String("integer")) {
        bool ok = false;
        *out = value.toString().toLongLong(&ok);
        return ok;
    } else if (type == QLatin1String("number") && value.isDouble()) {
        *out = value.toDouble();
    } else if (type == QLatin1String("datetime")) {
        const QDateTime at = QDateTime::fromString(value.toString(), Qt::ISODate);
        if (!at.isValid())
            return false;
        *out = at;
    } else if (type == QLatin1String("boolean") && value.isBool()) {
        *out = value.toBool();
    } else if (type == QLatin1String("text") && value.isString()) {
        *out = value.toString();
    } else {
        return false;
    }
    return true;
}

QJsonObject nodeToJson(const FilterNode& node)
{
    QJsonObject object;
    // The presence of the "group" key is what tells a group from a condition when the file is
    // read, so a condition must never carry that key.
    if (node.isGroup) {
        object[QStringLiteral("group")] = FilterOperators::groupName(node.groupKind);
        QJsonArray items;
        for (const FilterNode& child : node.children)
            items.append(nodeToJson(child));
        object[QStringLiteral("items")] = items;
        return object;
    }
    object[QStringLiteral("field")] = node.field;
    object[QStringLiteral("operator")] = FilterOperators::name(node.op);
    QJsonArray values;
    for (const QVariant& value : node.values)
        values.append(valueToJson(value));
    object[QStringLiteral("values")] = values;
    object[QStringLiteral("texts")] = QJsonArray::fromStringList(node.valueTexts);
    return object;
}

// Fills out only on success; a failure in any child or operand makes every enclosing call fail
// too. The depth limit bounds the recursion, so a deeply nested file cannot exhaust the stack. The
// root is read at depth 0, which makes 64 the deepest level accepted.
bool nodeFromJson(const QJsonValue& json, FilterNode* out, int depth)
{
    if (!json.isObject() || depth > 64)
        return false;
    const QJsonObject object = json.toObject();
    if (object.contains(QStringLiteral("group"))) {
        FilterGroupKind kind;
        if (!FilterOperators::groupFromName(object.value(QStringLiteral("group")).toString(), &kind))
            return false;
        const QJsonValue items = object.value(QStringLiteral("items"));
        if (!items.isArray())
            return false;
        FilterNode group = FilterNode::group(kind);
        for (const QJsonValue& item : items.toArray()) {
            FilterNode child;
            if (!nodeFromJson(item, &child, depth + 1))
                return false;
            group.children.push_back(std::move(child));
        }
        *out = std::move(group);
        return true;
    }
    const QString field = object.value(QStringLiteral("field")).toString();
    FilterOperator op;
    if (field.isEmpty() ||
        !FilterOperators::fromName(object.value(QStringLiteral("operator")).toString(), &op))
        return false;
    const QJsonValue values = object.value(QStringLiteral("values"));
    if (!values.isArray())
        return false;
    QVariantList operands;
    for (const QJsonValue& value : values.toArray()) {
        QVariant operand;
        if (!valueFromJson(value, &operand))
            return false;
        operands << operand;
    }
    // A count of -1 accepts a list of any length, even an empty one. Otherwise the number must
    // match exactly: "between" with one value is rejected, so later code can rely on both bounds
    // being there.
    const int wanted = FilterOperators::valueCount(op);
    if (wanted >= 0 && operands.size() != wanted)
        return false;
    QStringList texts;
    // The display texts are optional: when the key is absent or is not an array, the loop has
    // nothing to read and the list stays empty.
    for (const QJsonValue& text : object.value(QStringLiteral("texts")).toArray())
        texts << text.toString();
    *out = FilterNode::condition(field, op, operands, texts);
    return true;
}

} // namespace

namespace FilterFile {

QByteArray toJson(const FilterNode& filter)
{
    QJsonObject document;
    document[QStringLiteral("format")] = QLatin1String(formatName);
    document[QStringLiteral("version")] = 1;
    document[QStringLiteral("filter")] = nodeToJson(filter);
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

std::optional<FilterNode> fromJson(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // A missing version reads as 0 and is refused like any other number that is not 1.
    if (object.value(QStringLiteral("format")).toString() != QLatin1String(formatName) ||
        object.value(QStringLiteral("version")).toInt() != 1)
        return std::nullopt;
    FilterNode root;
    // The root has to be a group, because the grid hangs its column filters below one; a lone
    // condition is refused even if it is well formed.
    if (!nodeFromJson(object.value(QStringLiteral("filter")), &root, 0) || !root.isGroup)
        return std::nullopt;
    return root;
}

void save(const QString& path, const FilterNode& filter)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write leaves an existing filter file as it was. The conditions run from left to right, and
    // the first failure supplies the error text.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(toJson(filter)) < 0 || !file.commit())
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
}

std::optional<FilterNode> load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return fromJson(file.readAll());
}

} // namespace FilterFile
