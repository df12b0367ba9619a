#pragma once

#include "report.h"

#include <QPointer>
#include <QProgressDialog>

// The progress window of long report work: it appears when the work takes longer than half a
// second and its "İptal" button cancels the work at the next step.
class ReportProgressWindow
{
public:
    explicit ReportProgressWindow(QWidget* parent);
    ~ReportProgressWindow();

    // A callback for one stage of the work, shown with the label.
    ReportProgress stage(const QString& label);

private:
    QPointer<QProgressDialog> m_dialog;
};
