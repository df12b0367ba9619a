#pragma once

#include <QLabel>

// The group-by box above the headers. No screen groups its rows, so the box only invites the
// user; it is hidden unless a grid switches it on.
class GroupByBox : public QLabel
{
    Q_OBJECT
public:
    explicit GroupByBox(QWidget* parent = nullptr);

private:
    void retranslate();
};
