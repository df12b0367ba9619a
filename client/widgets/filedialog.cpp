/*
 * Runs one modal QFileDialog per call and returns the chosen path, or an empty string when nothing
 * is accepted. An accepted choice leaves its folder in a variable shared by all callers, and
 * startFolder() offers that folder to the next dialog. The dialog is fully set up, then sized,
 * then executed, because the sizing reads its finished columns.
 */
#include "filedialog.h"

#include "capslockpause.h"
#include "filetypetexts.h"
#include "messageservice.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QStandardPaths>
#include <QTreeView>
#include <QUrl>

namespace {

// Empty until a first file is accepted; cancelling leaves it unchanged.
QString lastFolder;

QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// Qt sizes the detail columns for English texts ("10/29/81 02:02PM"), which cuts the Turkish
// headings; every column gets at least its heading's width, and the dialog the width they need.
void fitDetailColumns(QFileDialog& dialog)
{
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!details)
        return; // the system's own dialog
    QHeaderView* header = details->header();
    int columns = 0;
    for (int section = 0; section < header->count(); ++section) {
        header->resizeSection(section, qMax(header->sectionSize(section), header->sectionSizeHint(section)));
        columns += header->sectionSize(section);
    }
    const QScreen* screen = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
    const QSize available = screen ? screen->availableSize() : QSize(1024, 768);
    // The places list at the left and the frames beside the columns.
    const QSize wanted(columns + 260, 480);
    // With columns of 700 and 1000x700 available, the wanted 960x480 is cut to 900x480, nine
    // tenths of the width. The size hint may enlarge that again, so the last bound keeps the
    // dialog on the screen.
    dialog.resize(wanted.boundedTo(available * 9 / 10).expandedTo(dialog.sizeHint()).boundedTo(available));
}

// Skips folders that do not exist and repeats: when documentsFolder() falls back to the home
// folder, home is listed once.
QList<QUrl> places()
{
    QList<QUrl> urls;
    for (const QString& folder :
         {documentsFolder(), QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
          QDir::homePath()})
        if (QFileInfo(folder).isDir() && !urls.contains(QUrl::fromLocalFile(folder)))
            urls << QUrl::fromLocalFile(folder);
    return urls;
}

} // namespace

QString FileDialog::startFolder()
{
    // An empty or since deleted folder fails isDir(), so the documents folder takes over.
    return QFileInfo(lastFolder).isDir() ? lastFolder : documentsFolder();
}

QString FileDialog::choose(QWidget* parent, Purpose purpose, const QString& filter,
                           const QString& defaultExtension, const QString& initialName)
{
    FileTypeTexts types; // outlives the dialog that uses it
    QFileDialog dialog(parent, QString(), startFolder(), qtFileFilter(filter));
    dialog.setIconProvider(&types);
    if (purpose == Purpose::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    dialog.setDefaultSuffix(defaultExtension);
    dialog.setSidebarUrls(places());
    if (!initialName.isEmpty())
        dialog.selectFile(initialName);
    fitDetailColumns(dialog);

    // Lives until the function returns, so the pause spans the whole of exec().
    const CapsLockPause typedAsTyped;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QString path = dialog.selectedFiles().constFirst();
    lastFolder = QFileInfo(path).absolutePath();
    return path;
}
