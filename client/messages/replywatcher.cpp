#include "replywatcher.h"

#include "dealermessages.h"
#include "desktopalertstack.h"
#include "messageservice.h"
#include "onerisikayet.h"
#include "shellservices.h"
#include "tdm.h"

#include <QApplication>
#include <QTimer>

namespace {

const QString AlertHeader = QStringLiteral("Velmora Ruv Şikayet-Önerinizi cevapladı.");
const QString AlertText = QStringLiteral("Görüntülemek için tıklayınız.");

} // namespace

ReplyWatcher::ReplyWatcher(DesktopAlertStack* alerts, QObject* parent) : QObject(parent), m_alerts(alerts) {}

int ReplyWatcher::flaggedReplies() const
{
    return DealerMessages::flaggedReplyCount(*DM);
}

void ReplyWatcher::check(int& highestSeen)
{
    const int count = flaggedReplies();
    if (count <= highestSeen)
        return;
    highestSeen = count;
    // The list opens after the click has closed the alert, not inside the alert's own click.
    m_alerts->showAlert(AlertHeader, AlertText,
                        [] { QTimer::singleShot(0, [] { guarded(&ReplyWatcher::openMessages); }); });
}

void ReplyWatcher::openMessages()
{
    // Another window is waiting for the dealer (a note, a report preview, the settings): the list
    // is not stacked over it; the reply stays in the list for the toolbar command.
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != OneriSikayet)
        return;
    if (OneriSikayet && OneriSikayet->isVisible())
        OneriSikayet->showArrivedReply();
    else
        ShellServices::current().openScreen(ShellScreen::Messages);
}
