#pragma once

#include <QHash>
#include <QWidget>

class GridView;

// The footer under a grid's rows: one summary text under each summarised column, aligned with
// the column as it is sized, moved and scrolled.
class GridFooter : public QWidget
{
    Q_OBJECT
public:
    explicit GridFooter(GridView* view, QWidget* parent = nullptr);

    void setTexts(const QHash<int, QString>& textByColumn);
    QString text(int column) const { return m_texts.value(column); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GridView* m_view;
    QHash<int, QString> m_texts;
};
