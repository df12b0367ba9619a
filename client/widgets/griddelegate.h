#pragma once

#include <QStyledItemDelegate>

class GridView;

// Paints the cells of a data grid (text, numbers, dates, check boxes, pictures, buttons) and
// creates its editors. Check boxes post at the click or Space; text editors commit when the
// cell is left, on Enter (then the next cell is focused) and on Tab.
class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit GridDelegate(GridView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    static constexpr int padding = 3;
    QRect buttonRect(const QRect& contentRect, int column) const;

signals:
    void enterCommitted();

protected:
    bool eventFilter(QObject* editor, QEvent* event) override;

private:
    GridView* m_view;
};
