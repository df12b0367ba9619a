// Stands in for the updater in the bootstrap's tests, on every system: writes the arguments it
// was started with, one a line, to update-arguments.txt beside itself, whole or not at all.
#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QSaveFile record(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("update-arguments.txt")));
    if (!record.open(QIODevice::WriteOnly))
        return 1;
    for (const QString& argument : QCoreApplication::arguments().mid(1))
        record.write(argument.toUtf8() + '\n');
    return record.commit() ? 0 : 1;
}
