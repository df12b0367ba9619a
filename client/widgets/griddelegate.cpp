/*
 * Paints grid cells and handles their input according to the kind of the column. paint lays down
 * background, content and focus frame in that order, since each covers the one before. Text and
 * memo cells open an editor widget, which is filled from the model, placed over the cell and
 * written back on commit; check boxes and buttons have no widget and react in editorEvent.
 * Painting, editor placement and hit tests all start from the view's contentRect, and buttonRect
 * is shared between drawing and clicking, so what is seen is also what responds.
 */
#include "griddelegate.h"

#include "datasetmodel.h"
#include "gridview.h"
#include "memoeditor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

GridDelegate::GridDelegate(GridView* view) : QStyledItemDelegate(view), m_view(view) {}

// Sizes the button around its glyph with a minimum, but keeps it inside the cell. A content area
// of 100 by 24 without a glyph gives a button of 24 by 20, centred at 38 from the left and 2 from
// the top.
QRect GridDelegate::buttonRect(const QRect& content, int column) const
{
    const GridColumn& c = m_view->gridModel()->columns()[column];
    // actualSize can be smaller than 16 by 16, as an icon is not enlarged; the 12 by 12 stands in
    // when there is no glyph.
    const QSize glyph = c.glyphIcon().isNull() ? QSize(12, 12) : c.glyphIcon().actualSize(QSize(16, 16));
    const int height = qMin(content.height() - 2, qMax(glyph.height() + 6, 20));
    const int width = qMin(content.width() - 2, qMax(glyph.width() + 12, 24));
    QRect button(0, 0, width, height);
    const Qt::Alignment align = c.alignment();
    const int y = content.top() + (content.height() - height) / 2;
    // One pixel stays free at either edge. QRect::right() is the last pixel inside the rectangle,
    // so subtracting 1 mirrors the left side.
    if (align & Qt::AlignLeft)
        button.moveTopLeft(QPoint(content.left() + 1, y));
    else if (align & Qt::AlignRight)
        button.moveTopRight(QPoint(content.right() - 1, y));
    else
        button.moveTopLeft(QPoint(content.left() + (content.width() - width) / 2, y));
    return button;
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const
{
    const DatasetModel* model = m_view->gridModel();
    const GridColumn& column = model->columns()[index.column()];
    // Colours follow the window's activation, so a selection can look dimmer while another window
    // is in front.
    const QPalette::ColorGroup group =
        (option.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    const bool selected = option.state & QStyle::State_Selected;

    // The background starts invalid, which means "paint none"; it becomes valid through the
    // selection or the cell style.
    QColor background, text = option.palette.color(group, QPalette::Text);
    if (selected) {
        background = option.palette.color(group, QPalette::Highlight);
        text = option.palette.color(group, QPalette::HighlightedText);
    }
    // The cell style comes after the selection colours so that it can override them, unless it
    // asks to leave selected rows alone. Each of its two colours is taken only if valid, so a hook
    // may set one and keep the other.
    if (const std::optional<CellStyle> style = m_view->cellStyle(index.row(), index.column());
        style && (!selected || style->appliesToSelectedRows)) {
        if (style->background.isValid())
            background = style->background;
        if (style->text.isValid())
            text = style->text;
    }
    if (background.isValid())
        painter->fillRect(option.rect, background);

    const QRect content = m_view->contentRect(index, option.rect);
    QStyle* style = m_view->style();
    switch (column.kind()) {
    case ColumnKind::CheckBox: {
        // Drawn here rather than by the style, so that the box shows in every skin, dark ones too.
        const QRect box = QStyle::alignedRect(Qt::LeftToRight, column.alignment(), QSize(13, 13),
                                              content.adjusted(padding, 0, -padding, 0));
        // The same flag decides in editorEvent whether a click toggles, so a box drawn with the
        // Window colour is one that does not react.
        const bool editable = model->flags(index) & Qt::ItemIsUserCheckable;
        // The pen, brush and antialiasing set here must not leak into the focus frame or the next
        // cell.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(option.palette.color(group, QPalette::Mid));
        painter->setBrush(option.palette.color(group, editable ? QPalette::Base : QPalette::Window));
        // Half a pixel inward puts the one-pixel outline on pixel centres; on whole coordinates
        // antialiasing would smear it over two pixels.
        painter->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        // Only 1 counts as checked; blank and other numbers leave the box empty.
        if (model->value(index.row(), index.column()).toInt() == 1) {
            // The tick lies on the box's own fill, so it takes the palette's text colour and not
            // the one chosen for the row.
            QPen tick(option.palette.color(group, QPalette::Text), 2);
            tick.setCapStyle(Qt::RoundCap);
            tick.setJoinStyle(Qt::RoundJoin);
            painter->setPen(tick);
            const QPointF o = box.topLeft();
            painter->drawPolyline(
                QPolygonF({o + QPointF(3, 6.5), o + QPointF(5.5, 9.5), o + QPointF(10, 3.5)}));
        }
        painter->restore();
        break;
    }
    case ColumnKind::Picture: {
        const QPixmap picture = column.pictureFor(model->value(index.row(), index.column()).toString());
        // Leaving the switch, rather than the method, still lets the focus frame be drawn.
        if (picture.isNull())
            break;
        // The device-independent size keeps a high-resolution picture from being laid out at twice
        // its intended size.
        QSize size = picture.deviceIndependentSize().toSize();
        const QRect area = content.adjusted(1, 1, -1, -1);
        // Pictures are only shrunk, never enlarged. One of 64 by 32 in an area of 46 by 22 becomes
        // 44 by 22, with the height as the limit.
        if (size.width() > area.width() || size.height() > area.height())
            size.scale(area.size(), Qt::KeepAspectRatio);
        painter->drawPixmap(QStyle::alignedRect(Qt::LeftToRight, column.alignment(), size, area), picture);
        break;
    }
    case ColumnKind::Button: {
        QStyleOptionButton button;
        button.initFrom(m_view);
        button.rect = buttonRect(content, index.column());
        button.icon = column.glyphIcon();
        button.iconSize = QSize(16, 16);
        // initFrom has copied the state of the whole view, focus included, so the state is set
        // afterwards to keep every button looking the same.
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        style->drawControl(QStyle::CE_PushButton, &button, painter, m_view);
        break;
    }
    default: {
        const QString shown = model->displayText(index.row(), index.column());
        if (shown.isEmpty())
            break;
        const QRect area = content.adjusted(padding, 1, -padding, -1);
        painter->setFont(option.font);
        const Qt::Alignment align = column.alignment();
        const QString search = m_view->searchText();
        // The mark starts at the left edge of the text area, so it only fits text that is aligned
        // there.
        if (!search.isEmpty() && index == m_view->currentIndex() &&
            index.column() == m_view->searchColumn() && (align & Qt::AlignLeft)) {
            // The typed part of the searched cell is marked.
            const int width = option.fontMetrics.horizontalAdvance(shown.left(search.size()));
            // The mark is one text line high, centred in the cell and cut at the edge of the area.
            // It is filled before the text is drawn, or it would hide the letters.
            const QRect mark(area.left(), area.top() + (area.height() - option.fontMetrics.height()) / 2,
                             qMin(width, area.width()), option.fontMetrics.height());
            painter->fillRect(mark, option.palette.color(group, QPalette::Highlight).lighter(160));
        }
        painter->setPen(text);
        // Rows that grow with their text wrap it; rows of fixed height show one line and end it
        // with an ellipsis when it is too wide.
        if (m_view->autoRowHeight())
            painter->drawText(area, int(align) | Qt::TextWordWrap, shown);
        else
            painter->drawText(area, int(align),
                              option.fontMetrics.elidedText(shown, Qt::ElideRight, area.width()));
    }
    }

    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.initFrom(m_view);
        focus.rect = content.adjusted(0, 0, -1, -1);
        // The style may choose the frame's colour by contrast, so it is told what really lies
        // behind it, with Base standing for an unpainted background.
        focus.backgroundColor =
            background.isValid() ? background : option.palette.color(group, QPalette::Base);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, m_view);
    }
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                    const QModelIndex& index) const
{
    const GridColumn& column = m_view->gridModel()->columns()[index.column()];
    if (column.kind() == ColumnKind::MemoEditor) {
        auto* memo = new MemoEditor(parent);
        // commitData is a non-const signal and this method is const, hence the cast. The signal
        // makes the view call setModelData, so a memo can save without waiting for the editor to
        // close.
        auto* self = const_cast<GridDelegate*>(this);
        connect(memo, &MemoEditor::committed, self, [self, memo] { emit self->commitData(memo); });
        return memo;
    }
    if (column.kind() == ColumnKind::TextEditor) {
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        // QLineEdit gets the horizontal half of the alignment, which matches the painted text.
        line->setAlignment(column.alignment() & Qt::AlignHorizontal_Mask);
        return line;
    }
    // No widget for the other kinds, so the view opens no editor on them.
    return nullptr;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // The text to edit comes from editText, not from the displayText that paint uses.
    const QString text = m_view->gridModel()->editText(index.row(), index.column());
    if (auto* memo = qobject_cast<MemoEditor*>(editor))
        memo->setText(text);
    else if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setText(text);
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* memo = qobject_cast<MemoEditor*>(editor))
        model->setData(index, memo->text(), Qt::EditRole);
    else if (auto* line = qobject_cast<QLineEdit*>(editor))
        model->setData(index, line->text(), Qt::EditRole);
}

void GridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    // The editor covers the content area alone, the same rectangle in which paint draws.
    editor->setGeometry(m_view->contentRect(index, option.rect));
}

bool GridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                               const QModelIndex& index)
{
    const GridColumn& column = m_view->gridModel()->columns()[index.column()];
    const QRect content = m_view->contentRect(index, option.rect);
    // Null for key events, which makes inside false for them.
    const auto* mouse = dynamic_cast<QMouseEvent*>(event);
    const bool inside =
        mouse && mouse->button() == Qt::LeftButton && content.contains(mouse->position().toPoint());

    // A box that is not checkable skips this block and ends in the base class, which tests the
    // same flag.
    if (column.kind() == ColumnKind::CheckBox && (model->flags(index) & Qt::ItemIsUserCheckable)) {
        const auto toggle = [&] {
            const bool checked = model->data(index, Qt::CheckStateRole).toInt() == Qt::Checked;
            model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        };
        // The press focuses the cell as anywhere else; the release toggles.
        if (event->type() == QEvent::MouseButtonDblClick && inside)
            return true;
        // A double click arrives as press, release, double click, release, so the box toggles
        // twice and ends as it began.
        if (event->type() == QEvent::MouseButtonRelease && inside) {
            toggle();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Space || key == Qt::Key_Select) {
                toggle();
                return true;
            }
        }
        // The base class has its own check box handling with another hit area; stopping here keeps
        // it from toggling as well.
        return false;
    }
    if (column.kind() == ColumnKind::Button && mouse) {
        // The button is smaller than its cell, so a click beside it is left to the base class.
        const bool onButton =
            inside && buttonRect(content, index.column()).contains(mouse->position().toPoint());
        if (event->type() == QEvent::MouseButtonDblClick && onButton)
            return true;
        if (event->type() == QEvent::MouseButtonRelease && onButton) {
            // The row sent is the one on screen, whereas a column's click action takes a dataset
            // row.
            emit m_view->buttonClicked(index.row(), index.column());
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// Gives Enter its own path: save, close, move on. Other keys, such as Escape and Tab, keep the
// base class's behaviour.
bool GridDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The order matters: the text has to be read before closing lets the view dispose of
            // the editor, and the current cell moves only once the value is written.
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            m_view->moveToNextCell();
            // Comes last, so a listener finds the next cell already current.
            emit enterCommitted();
            // Consumes the key, so the base class does not commit and close a second time.
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
