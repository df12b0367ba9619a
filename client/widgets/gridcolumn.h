#pragma once

#include <QHash>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>
#include <functional>

// What a column shows and how it edits.
enum class ColumnKind
{
    Text,       // read-only text
    Number,     // read-only number, right-aligned
    Date,       // read-only date or date-time
    CheckBox,   // check box editor: checked = 1, unchecked = 0; posts at the click
    TextEditor, // plain text editor; posts when the cell is left or on Enter
    MemoEditor, // drop-down memo editor for long texts; posts like the text editor
    Picture,    // a picture chosen by the cell's value (value -> picture index)
    Button      // a glyph button in every row, bound to no field
};

enum class SummaryKind
{
    None,
    Count,
    Sum
};

// One column of a data grid, declared by value so that a screen lists its columns in one place:
//
//   GridColumn::text("KOD", "Ürün Kodu").width(232).summary(SummaryKind::Count),
//   GridColumn::number("FIYATI", "Liste Fiyatı").width(85).format("#,##0.00"),
//   GridColumn::picture("MIKTAR").noCaption().width(48).pictures(status, {{"VAR", 3}, {"YOK", 2}}),
//   GridColumn::button("SEPETE_EKLE", "Sepete Ekle").glyph(icon).onClick([this](int) { ... }),
//   GridColumn::text("KAMPANYADURUMU").key("KAMPANYA_GIZLI").hidden().notInChooser(),
//
// A column without a caption of its own is captioned with its field name; noCaption() leaves the
// header empty. Columns are found by key, which is the field name unless key() sets another.
class GridColumn
{
public:
    GridColumn() : GridColumn(ColumnKind::Text, QString(), QString()) {}
    static GridColumn text(const QString& field, const QString& caption = QString());
    static GridColumn number(const QString& field, const QString& caption = QString());
    static GridColumn date(const QString& field, const QString& caption = QString());
    static GridColumn checkBox(const QString& field, const QString& caption = QString());
    static GridColumn textEditor(const QString& field, const QString& caption = QString());
    static GridColumn memoEditor(const QString& field, const QString& caption = QString());
    static GridColumn picture(const QString& field, const QString& caption = QString());
    static GridColumn button(const QString& key, const QString& caption = QString());

    GridColumn& key(const QString& key);
    GridColumn& caption(const QString& caption);
    GridColumn& noCaption();
    GridColumn& width(int pixels);
    GridColumn& hidden();
    GridColumn& shown(bool visible);
    GridColumn& notInChooser();
    GridColumn& align(Qt::Alignment alignment);
    GridColumn& format(const QString& displayFormat);
    GridColumn& readOnly();
    // Picture columns: the pictures and which value shows which; other values show nothing.
    GridColumn& pictures(const QList<QPixmap>& images, const QHash<QString, int>& indexByValue);
    // Button columns: the glyph and what a click does with the dataset row it was in.
    GridColumn& glyph(const QIcon& icon);
    GridColumn& onClick(std::function<void(int datasetRow)> action);
    GridColumn& summary(SummaryKind kind, const QString& displayFormat = QString());

    QString keyName() const { return m_key; }
    QString field() const { return m_field; }
    QString captionText() const { return m_caption.isNull() ? m_field : m_caption; }
    int designWidth() const { return m_width; }
    bool isVisible() const { return m_visible; }
    bool isInChooser() const { return m_inChooser; }
    Qt::Alignment alignment() const;
    QString displayFormat() const { return m_format; }
    ColumnKind kind() const { return m_kind; }
    bool isEditor() const;
    bool isReadOnly() const { return m_readOnly; }
    bool isBoundToField() const { return m_kind != ColumnKind::Button; }
    // -1 when the value has no picture.
    int pictureIndex(const QString& value) const { return m_pictureIndex.value(value, -1); }
    QPixmap pictureFor(const QString& value) const;
    const QList<QPixmap>& images() const { return m_images; }
    QIcon glyphIcon() const { return m_glyph; }
    const std::function<void(int)>& clickAction() const { return m_click; }
    SummaryKind summaryKind() const { return m_summaryKind; }
    QString summaryFormat() const { return m_summaryFormat; }

    // Changed by the grid at run time (column chooser, captions applied by a screen).
    void setVisible(bool visible) { m_visible = visible; }
    void setCaption(const QString& caption) { m_caption = caption; }
    void setSummary(SummaryKind kind, const QString& displayFormat)
    {
        m_summaryKind = kind, m_summaryFormat = displayFormat;
    }

private:
    GridColumn(ColumnKind kind, const QString& field, const QString& caption);

    ColumnKind m_kind;
    QString m_key;
    QString m_field;
    QString m_caption;
    int m_width = -1;
    bool m_visible = true;
    bool m_inChooser = true;
    bool m_readOnly = false;
    Qt::Alignment m_alignment;
    QString m_format;
    QList<QPixmap> m_images;
    QHash<QString, int> m_pictureIndex;
    QIcon m_glyph;
    std::function<void(int)> m_click;
    SummaryKind m_summaryKind = SummaryKind::None;
    QString m_summaryFormat;
};
