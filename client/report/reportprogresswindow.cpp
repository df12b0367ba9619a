/*
 * Wraps a progress dialog for long work: the callback of a stage moves the bar, lets pending
 * events run and returns false once the user has cancelled.
 */
#include "reportprogresswindow.h"

#include <QCoreApplication>

ReportProgressWindow::ReportProgressWindow(QWidget* parent)
    : m_dialog(new QProgressDialog(QString(), QStringLiteral("İptal"), 0, 100, parent))
{
    m_dialog->setWindowTitle(QStringLiteral("Lütfen Bekleyiniz"));
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(500);
    // Otherwise the dialog would close and reset itself at its maximum, before a further stage.
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
}

ReportProgressWindow::~ReportProgressWindow()
{
    delete m_dialog;
}

ReportProgress ReportProgressWindow::stage(const QString& label)
{
    QPointer<QProgressDialog> dialog = m_dialog;
    dialog->setLabelText(label);
    dialog->setValue(0);
    return [dialog](int done, int total) {
        // When the window is gone, the work simply continues.
        if (!dialog)
            return true;
        // A maximum of 0 would turn the bar into a busy indicator.
        dialog->setMaximum(qMax(total, 1));
        dialog->setValue(qMin(done, qMax(total, 1)));
        QCoreApplication::processEvents();
        return !dialog->wasCanceled();
    };
}
