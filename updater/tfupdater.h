#pragma once

#include "backupmover.h"
#include "releasemanifest.h"
#include "updatearguments.h"
#include "updateoutcome.h"
#include "updatersettings.h"

#include <QThread>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// The updater's only window: four stage lines, the download bar and "İptal". Seven timers
// drive the stages on the GUI thread, in this order: the release information (the manifest
// and its signature fetched and checked on the worker thread), the download of the new program
// file into the program's folder and its check against the manifest (same thread), and only
// then the running copies closed and the file put in place. Nothing of the dealer's is closed
// or moved before the new program file is complete and verified; any failure or a cancel
// removes what the run made and starts the program that is installed. The lines stand in the
// order the stages run.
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
    QPushButton* IptalButton = nullptr;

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
    // Stops the update wherever it is and leaves the installed program as it was; the
    // program is started again. Nothing happens once the new file is in place.
    void IptalClick();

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
    void onDownloadFinished(UpdateOutcome outcome, const QString& detail, const QString& downloadedFile);
    void onCopiesClosed();
    void stopTimers();
    void stopWork();
    bool undo();
    void endAfterFailure(QLabel* line, UpdateOutcome outcome, const QString& detail);
    void endWithStageError();
    void end();

    UpdateArguments m_arguments;
    UpdaterSettings m_settings;
    Services m_services;
    BackupMover m_backup;
    // Runs the release check from the start, then the download.
    QThread m_downloadThread;
    // Walks the process table while the window goes on answering.
    std::unique_ptr<QThread> m_closingThread;
    // The verified manifest; stage 1 ends when it is there and the stage's time is up.
    std::optional<ReleaseManifest> m_manifest;
    // The complete, verified download, hidden in the program's folder until it is installed.
    QString m_downloadedFile;
    bool m_stageOneTimeUp = false;
    // Shared by all four animations, as each line takes over where the previous stopped.
    QString m_dots;
    bool m_ending = false;
};
