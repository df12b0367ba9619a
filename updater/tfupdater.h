#pragma once

#include "backupmover.h"
#include "downloadworker.h"
#include "updatearguments.h"
#include "updatersettings.h"

#include <QThread>
#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class QTimer;

// The updater's only window: four stage lines and the download bar. Seven timers drive the
// stages on the GUI thread; the download runs on a worker thread whose reports arrive here.
class TFUpdater : public QWidget
{
    Q_OBJECT

public:
    // What the window asks of the world outside it; tests put recorders in their place.
    struct Services
    {
        std::function<void(const QString& title, const QString& text)> showMessage;
        std::function<bool(const QString& programPath)> startProgram;
        std::function<void()> quit;
    };
    static Services defaultServices();

    TFUpdater(const UpdateArguments& arguments, const UpdaterSettings& settings,
              Services services = defaultServices(), QWidget* parent = nullptr);
    ~TFUpdater() override;

    static QString finalMark() { return QStringLiteral(" \u25C4"); }
    static QColor finalColor();
    static QColor failureColor();

    QLabel* guncellemebilgi = nullptr;
    QLabel* AcikOturum = nullptr;
    QLabel* IzinKontrol = nullptr;
    QLabel* Indir = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    QTimer* Timer3 = nullptr;
    QTimer* Timer4 = nullptr;
    QTimer* Timer5 = nullptr;
    QTimer* Timer6 = nullptr;
    QTimer* Timer7 = nullptr;

public slots:
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();
    void Timer4Timer();
    void Timer5Timer();
    void Timer6Timer();
    void Timer7Timer();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* addLine(int y);
    QTimer* addTimer(int intervalMs, void (TFUpdater::*tick)());
    void animate(QLabel* line, const QString& runningText);
    static void showFinal(QLabel* line, const QString& text, const QColor& color);
    bool folderIsWritable() const;
    void startDownload();
    void onProgressChanged(int percent);
    void onTransferCompleted();
    void onDownloadFinished(DownloadWorker::Outcome outcome, const QString& detail);
    QString failureText(DownloadWorker::Outcome outcome) const;
    void endAfterFailure(const QString& reason, const QString& detail);
    void endWithStageError();
    void end();

    UpdateArguments m_arguments;
    UpdaterSettings m_settings;
    Services m_services;
    BackupMover m_backup;
    QThread m_downloadThread;
    // Shared by all four animations, as each line takes over where the previous stopped.
    QString m_dots;
    bool m_ending = false;
};
