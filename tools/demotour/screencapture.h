#pragma once

#include <QDir>
#include <QStringList>

// The tour's pictures: every grab of the whole screen is written to the folder as "NN-name.png",
// numbered in the order of the tour, so that the folder reads like the walk through the client.
class ScreenCapture
{
public:
    explicit ScreenCapture(const QString& folder);

    // Saves what the screen shows now and returns the file's path. Throws std::runtime_error when
    // the screen cannot be read or the file cannot be written.
    QString save(const QString& name);

    QStringList files() const { return m_files; }

private:
    QDir m_folder;
    QStringList m_files;
};
