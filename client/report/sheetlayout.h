#pragma once

#include <QtGlobal>

// What both workbook writers keep of their sheet besides the cells: the area the cells use,
// which is also the print area, and the page set-up.
class SheetLayout
{
public:
    void setLandscape(bool landscape) { m_landscape = landscape; }
    void setMargins(double millimetres) { m_margin = millimetres; }
    // Printed at this percentage (10 to 100).
    void setPrintScale(int percent) { m_scale = qBound(10, percent, 100); }

    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }

protected:
    // The used area reaches the cell.
    void extendTo(int row, int column)
    {
        m_rows = qMax(m_rows, row + 1);
        m_columns = qMax(m_columns, column + 1);
    }

    int m_rows = 0;
    int m_columns = 0;
    bool m_landscape = false;
    double m_margin = 10;
    int m_scale = 100;
};
