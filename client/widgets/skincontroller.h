#pragma once

#include <QObject>
#include <QStringList>

// The program-wide skin: giving it a skin name reskins every window and control at once
// (palette and style sheet over the Fusion style). It starts with the design skin
// "Office2013White". A name the registry does not hold (such as "MacSkin", which an older
// settings file may carry) changes nothing: the look in use stays and no error is raised.
class SkinController : public QObject
{
    Q_OBJECT
public:
    explicit SkinController(QObject* parent = nullptr);

    // The registered skins in ascending order (locale-aware, case-sensitive).
    static QStringList skinNames();
    static QString designSkinName();

    // True when the name was a registered skin and is now in use.
    bool setSkinName(const QString& name);
    // The skin in use.
    QString skinName() const { return m_skin; }

signals:
    void skinChanged(const QString& name);

private:
    QString m_skin;
};
