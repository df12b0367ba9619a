/*
 * Grabs the primary screen and writes it as a numbered PNG, with an exception for each step that
 * fails.
 */
#include "screencapture.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <stdexcept>

ScreenCapture::ScreenCapture(const QString& folder) : m_folder(folder)
{
    // Creates missing parent folders too, and succeeds when the folder is already there.
    if (!m_folder.mkpath(QStringLiteral(".")))
        throw std::runtime_error("cannot create the screenshot folder " + folder.toStdString());
}

QString ScreenCapture::save(const QString& name)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // The whole screen, so that a modal dialog shows over the main window as the dealer sees it.
    const QPixmap picture = screen ? screen->grabWindow(0) : QPixmap();
    if (picture.isNull())
        throw std::runtime_error("the screen could not be read for " + name.toStdString());
    // The number is padded to two digits, so a first picture named "login" becomes 01-login.png.
    const QString file = m_folder.absoluteFilePath(
        QStringLiteral("%1-%2.png").arg(m_files.size() + 1, 2, 10, QLatin1Char('0')).arg(name));
    if (!picture.save(file, "PNG"))
        throw std::runtime_error("cannot write " + file.toStdString());
    // Listed only after a successful write, so a failed save uses up no number.
    m_files << file;
    return file;
}
