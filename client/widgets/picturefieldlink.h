#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class Dataset;

// Follows a blob field of a dataset's current row and hands each new value to a picture control
// (the picture show, the picture control, the banner).
class PictureFieldLink : public QObject
{
    Q_OBJECT
public:
    PictureFieldLink(Dataset* dataset, const QString& field, std::function<void(const QByteArray&)> show,
                     QObject* parent = nullptr);

    // Reads the current row again.
    void refresh();

private:
    QPointer<Dataset> m_dataset;
    QString m_field;
    std::function<void(const QByteArray&)> m_show;
};
