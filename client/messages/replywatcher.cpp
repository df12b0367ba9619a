#include "replywatcher.h"

#include "dealermessages.h"
#include "desktopalertstack.h"
#include "messageservice.h"
#include "onerisikayet.h"
#include "shellservices.h"
#include "tdm.h"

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
    if (OneriSikayet && OneriSikayet->isVisible())
        OneriSikayet->showArrivedReply();
    else
        ShellServices::current().openScreen(ShellScreen::Messages);
}
