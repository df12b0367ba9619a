/*
 * Describes a grid column through chained calls: a factory fixes the kind and the field, and each
 * setter changes one property and returns the same object for the next call. The private
 * constructor is the single place where key, field and caption get their first values. What is
 * left unset is worked out when it is read, as alignment and captionText do.
 */
#include "gridcolumn.h"

// The field name doubles as the key until key() replaces it. A button has no field, so for it the
// first argument is the key alone.
GridColumn::GridColumn(ColumnKind kind, const QString& field, const QString& caption)
    : m_kind(kind), m_key(field), m_field(kind == ColumnKind::Button ? QString() : field), m_caption(caption)
{
    // A null caption means "use the field name", which a button lacks; an empty but non-null
    // string means a header left blank on purpose.
    if (kind == ColumnKind::Button && caption.isNull())
        m_caption = QStringLiteral("");
}

GridColumn GridColumn::text(const QString& field, const QString& caption)
{
    return GridColumn(ColumnKind::Text, field, caption);
}

GridColumn GridColumn::number(const QString& field, const QString& caption)
{
    return GridColumn(ColumnKind::Number, field, caption);
}

GridColumn GridColumn::date(const QString& field, const QString& caption)
{
    return GridColumn(ColumnKind::Date, field, caption);
}

GridColumn GridColumn::checkBox(const QString& field, const QString& caption)
{
    return GridColumn(ColumnKind::CheckBox, field, caption);
}

GridColumn GridColumn::textEditor(const QString& field, const QString& caption)
{
    return GridColumn(ColumnKind::TextEditor, field, caption);
}

GridColumn GridColumn::memoEditor(const QString& field, const QString& caption)
{
    return GridColumn(ColumnKind::MemoEditor, field, caption);
}

GridColumn GridColumn::picture(const QString& field, const QString& caption)
{
    return GridColumn(ColumnKind::Picture, field, caption);
}

GridColumn GridColumn::button(const QString& key, const QString& caption)
{
    return GridColumn(ColumnKind::Button, key, caption);
}

GridColumn& GridColumn::key(const QString& key)
{
    // The bound field stays as it was, so two columns can show one field under different keys.
    m_key = key;
    return *this;
}

GridColumn& GridColumn::caption(const QString& caption)
{
    // Passing a null string brings the field name back as the caption.
    m_caption = caption;
    return *this;
}

GridColumn& GridColumn::noCaption()
{
    // It has to be non-null: QString() would make captionText return the field name.
    m_caption = QStringLiteral("");
    return *this;
}

GridColumn& GridColumn::width(int pixels)
{
    m_width = pixels;
    return *this;
}

GridColumn& GridColumn::hidden()
{
    m_visible = false;
    return *this;
}

GridColumn& GridColumn::shown(bool visible)
{
    // Takes the visibility as a value, so a condition can be used inside a chain, where hidden()
    // can only hide.
    m_visible = visible;
    return *this;
}

GridColumn& GridColumn::notInChooser()
{
    m_inChooser = false;
    return *this;
}

GridColumn& GridColumn::align(Qt::Alignment alignment)
{
    m_alignment = alignment;
    return *this;
}

GridColumn& GridColumn::format(const QString& displayFormat)
{
    m_format = displayFormat;
    return *this;
}

GridColumn& GridColumn::readOnly()
{
    m_readOnly = true;
    return *this;
}

GridColumn& GridColumn::pictures(const QList<QPixmap>& images, const QHash<QString, int>& indexByValue)
{
    // The indexes are not checked against the list here; pictureFor does that on reading.
    m_images = images;
    m_pictureIndex = indexByValue;
    return *this;
}

GridColumn& GridColumn::glyph(const QIcon& icon)
{
    m_glyph = icon;
    return *this;
}

GridColumn& GridColumn::onClick(std::function<void(int)> action)
{
    // The action receives a dataset row, not the row on screen.
    m_click = std::move(action);
    return *this;
}

GridColumn& GridColumn::summary(SummaryKind kind, const QString& displayFormat)
{
    m_summaryKind = kind;
    m_summaryFormat = displayFormat;
    return *this;
}

Qt::Alignment GridColumn::alignment() const
{
    // The horizontal and vertical halves are settled apart, so align() may give just one of them.
    // A number column set to AlignTop comes out as right and top: the right edge from its kind,
    // the top from the caller.
    Qt::Alignment horizontal = m_alignment & Qt::AlignHorizontal_Mask;
    if (!horizontal) {
        switch (m_kind) {
        case ColumnKind::Number:
            horizontal = Qt::AlignRight;
            break;
        case ColumnKind::CheckBox:
        case ColumnKind::Picture:
        case ColumnKind::Button:
            horizontal = Qt::AlignHCenter;
            break;
        default:
            horizontal = Qt::AlignLeft;
        }
    }
    Qt::Alignment vertical = m_alignment & Qt::AlignVertical_Mask;
    // Exactly one flag of each direction has to reach the painter, so a missing vertical half
    // becomes centred.
    return horizontal | (vertical ? vertical : Qt::AlignVCenter);
}

bool GridColumn::isEditor() const
{
    // A check box made read-only is no editor any more, though its kind stays CheckBox and it is
    // still drawn as a box.
    return !m_readOnly && (m_kind == ColumnKind::CheckBox || m_kind == ColumnKind::TextEditor ||
                           m_kind == ColumnKind::MemoEditor);
}

QPixmap GridColumn::pictureFor(const QString& value) const
{
    const int index = pictureIndex(value);
    // An unknown value has index -1, and an index past the list is caught as well; both give a
    // null pixmap, for which the delegate draws nothing.
    return index >= 0 && index < m_images.size() ? m_images[index] : QPixmap();
}
