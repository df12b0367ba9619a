/*
 * Shows a popup list of four fixed entries followed by a column's distinct values and reports the
 * picked row as a number. The view reads its texts through a small model that points at the
 * frame's own copy of the values. Mouse and keyboard picks both end in choose, which emits the row
 * and then closes the frame. Closing also deletes it, so one instance serves one choice and its
 * pointer must not be used afterwards.
 */
#include "filterdropdown.h"

#include "gridtexts.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QScreen>
#include <QVBoxLayout>

namespace {

class EntryModel : public QAbstractListModel
{
public:
    explicit EntryModel(const QList<FilterValue>* values, QObject* parent)
        : QAbstractListModel(parent), m_values(values)
    {
        // The order must follow FilterDropDown::Entry, because the row number is emitted unchanged
        // as the entry.
        m_fixed = {GridTexts::text(GridText::DropDownAll), GridTexts::text(GridText::DropDownCustom),
                   GridTexts::text(GridText::DropDownBlanks), GridTexts::text(GridText::DropDownNonBlanks)};
    }
    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : int(m_fixed.size() + m_values->size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return QVariant();
        const int row = index.row();
        // With four fixed texts, row 5 shows m_values[1].
        return row < m_fixed.size() ? m_fixed[row] : m_values->at(row - m_fixed.size()).text;
    }
    QStringList m_fixed;

private:
    const QList<FilterValue>* m_values;
};

} // namespace

FilterDropDown::FilterDropDown(const QList<FilterValue>& values, QWidget* parent)
    : QFrame(parent, Qt::Popup), m_values(values)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    m_list = new QListView(this);
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_model = new EntryModel(&m_values, this);
    m_list->setModel(m_model);
    layout->addWidget(m_list);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) { choose(index.row()); });
    connect(m_list, &QListView::activated, this, [this](const QModelIndex& index) { choose(index.row()); });
}

QStringList FilterDropDown::entryTexts() const
{
    QStringList texts;
    for (int row = 0; row < m_model->rowCount(); ++row)
        texts << m_model->index(row).data().toString();
    return texts;
}

void FilterDropDown::choose(int entry)
{
    // The popup disappears before receivers run, so it does not cover what they open. close()
    // comes last because it triggers the deletion.
    hide();
    emit chosen(entry);
    close();
}

void FilterDropDown::popup(const QPoint& globalTopLeft, int minimumWidth)
{
    const int rows = qMin(m_model->rowCount(), 16);
    // The font height is a lower bound in case the view's hint for the first row is smaller.
    const int rowHeight = qMax(m_list->sizeHintForRow(0), fontMetrics().height() + 2);
    // The widest of the first entries sets the width; measuring every value would cost as much as
    // a column of 100,000 rows.
    int widest = 0;
    for (int row = 0; row < qMin(m_model->rowCount(), 200); ++row)
        widest = qMax(widest, fontMetrics().horizontalAdvance(m_model->index(row).data().toString()));
    // The text width is capped at 360, but minimumWidth wins over the cap: a widest text of 500
    // with a minimum of 400 gives 400.
    const int width = qMax(minimumWidth, qMin(360, widest + 30));
    QRect geometry(globalTopLeft, QSize(width, rows * rowHeight + 6));
    if (QScreen* screen = QApplication::screenAt(globalTopLeft)) {
        const QRect available = screen->availableGeometry();
        if (geometry.right() > available.right())
            geometry.moveRight(available.right());
        // At the right edge the popup is moved; at the bottom it is shortened instead, so its top
        // stays at the requested point and the list scrolls.
        if (geometry.bottom() > available.bottom())
            geometry.setBottom(available.bottom());
    }
    setGeometry(geometry);
    show();
    m_list->setFocus();
}
