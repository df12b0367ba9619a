/*
 * Applies a registered skin to the whole application, setting style, palette and style sheet in
 * that order before announcing the new name.
 */
#include "skincontroller.h"

#include "skinregistry.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

SkinController::SkinController(QObject* parent) : QObject(parent)
{
    // Applied during construction, so the QApplication must already exist, and no one can be
    // connected yet to hear this first skinChanged.
    setSkinName(SkinRegistry::designSkinName());
}

QStringList SkinController::skinNames()
{
    return SkinRegistry::names();
}

QString SkinController::designSkinName()
{
    return SkinRegistry::designSkinName();
}

bool SkinController::setSkinName(const QString& name)
{
    const std::optional<Skin> skin = SkinRegistry::find(name);
    if (!skin)
        return false;
    // Every skin draws over the same style, set once; the style sheet wraps it afterwards.
    static bool styleSet = false;
    if (!styleSet) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        styleSet = true;
    }
    QApplication::setPalette(skin->palette);
    qApp->setStyleSheet(skin->styleSheet);
    m_skin = skin->name;
    emit skinChanged(m_skin);
    return true;
}
