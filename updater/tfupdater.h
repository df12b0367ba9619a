#pragma once

#include "backupmover.h"
#include "releasemanifest.h"
#include "updatearguments.h"
#include "updateoutcome.h"
#include "updatersettings.h"

#include <QThread>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QTimer;

// The updater's only window: four stage lines and the download bar. Seven timers drive the
// stages on the GUI thread. While stage 1 runs, the release check fetches and verifies the
// release's manifest on the worker thread; stage 1 ends only when the check has passed, so
// that a release the updater would refuse never costs the dealer a closed program. The
// download runs on the same worker thread; its reports arrive here.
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
    void startReleaseCheck();
    void onReleaseChecked(UpdateOutcome outcome, const QString& detail, const ReleaseManifest& manifest);
    void endStageOneWhenChecked();
    void startDownload();
    void onProgressChanged(int percent);
    void onTransferCompleted();
    void onDownloadFinished(UpdateOutcome outcome, const QString& detail);
    void stopTimers();
    void endAfterFailure(QLabel* line, UpdateOutcome outcome, const QString& detail);
    void endWithStageError();
    void end();

    UpdateArguments m_arguments;
    UpdaterSettings m_settings;
    Services m_services;
    BackupMover m_backup;
    // Runs the release check from the start and the download in stage 4.
    QThread m_downloadThread;
    // The verified manifest; stage 1 ends when it is there and the stage's time is up.
    std::optional<ReleaseManifest> m_manifest;
    bool m_stageOneTimeUp = false;
    // Shared by all four animations, as each line takes over where the previous stopped.
    QString m_dots;
    bool m_ending = false;
};
