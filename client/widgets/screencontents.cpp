#include "screencontents.h"

#include <QEvent>

namespace {

class BuildOnPolish : public QObject
{
public:
    BuildOnPolish(QWidget* screen, std::function<void()> build) : QObject(screen), m_build(std::move(build))
    {
        screen->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != parent())
            return false;
        // Every new widget asks to be polished at the next turn of the event loop; this one is
        // polished when it is about to show.
        if (event->type() == QEvent::PolishRequest)
            return true;
        if (event->type() == QEvent::Polish) {
            watched->removeEventFilter(this);
            // The controls are made before the screen's own polish, so that they are polished and
            // laid out with it as if the constructor had made them.
            const std::function<void()> build = std::move(m_build);
            deleteLater();
            build();
        }
        return false;
    }

private:
    std::function<void()> m_build;
};

} // namespace

void buildScreenContents(QWidget* screen, ScreenContents when, std::function<void()> build)
{
    if (when == ScreenContents::Now)
        build();
    else
        new BuildOnPolish(screen, std::move(build));
}
