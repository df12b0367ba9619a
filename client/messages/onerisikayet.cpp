/*
 * Runs the dealer's message screen: a grid over one dataset, reloaded on showing, by a timer, by a
 * button and after a message is sent. Each handler that reloads or opens the shared SO_Yaz dialog
 * stops the timer first and restarts it as its last step, so automatic reloads neither overlap
 * with it nor run behind the dialog. An exception on the way skips the restart, and automatic
 * reloading then rests until a later handler or showing completes. A reply announced while the
 * dialog is up only sets a flag, which is consumed once the dialog closes.
 */
#include "onerisikayet.h"

#include <utility>

#include "databaseerror.h"
#include "datagrid.h"
#include "dealermessages.h"
#include "messageservice.h"
#include "screencentre.h"
#include "so_yaz.h"
#include "standardicon.h"
#include "tdm.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

TOneriSikayet* OneriSikayet = nullptr;

namespace {

// "Durum": an envelope, grey while no new reply is flagged, blue with a mark when one is.
QPixmap statusPicture(bool flagged)
{
    QPixmap picture(22, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = flagged ? QColor(0x2a, 0x62, 0xb8) : QColor(0x9a, 0x9a, 0x9a);
    painter.setPen(QPen(ink, 1.2));
    painter.setBrush(flagged ? QColor(0xdd, 0xe9, 0xfa) : QColor(0xf4, 0xf4, 0xf4));
    painter.drawRect(QRectF(1.5, 3.5, 15, 11));
    painter.drawPolyline(QPolygonF({QPointF(1.5, 3.5), QPointF(9, 10), QPointF(16.5, 3.5)}));
    if (flagged) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xe0, 0x6c, 0x00));
        // The mark spans 13.7 to 21.3 across and 0.7 to 8.3 down, overlapping the envelope's top
        // right corner yet staying inside the 22 × 16 picture.
        painter.drawEllipse(QPointF(17.5, 4.5), 3.8, 3.8);
    }
    return picture;
}

QPushButton* barButton(const QString& caption, const char* name, QStyle::StandardPixmap picture,
                       QWidget* parent)
{
    auto* button = new QPushButton(deferredStandardIcon(picture), caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // 110 wide by design; a wider system font widens the button rather than cutting the caption.
    button->setMinimumWidth(110);
    button->setFixedHeight(29);
    // In a QDialog push buttons are auto-default, so Enter could otherwise press one of them.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TOneriSikayet::TOneriSikayet(QWidget* parent, ScreenContents contents) : QDialog(parent)
{
    setObjectName(QStringLiteral("OneriSikayet"));
    setWindowTitle(QStringLiteral("Öneri ve Şikayet"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(944, 376);

    RefreshTimer = new QTimer(this);
    RefreshTimer->setObjectName(QStringLiteral("RefreshTimer"));
    RefreshTimer->setInterval(60000);
    connect(RefreshTimer, &QTimer::timeout, this, [this] { guarded([this] { RefreshTimerTimer(); }); });
    // The dataset has to exist before buildContents runs, because that is where the grid receives
    // it.
    if (DM)
        List =
            new Dataset(DM->ErpConnection, QStringLiteral("OneriSikayetList"), Dataset::Kind::Command, this);
    buildScreenContents(this, contents, [this] { buildContents(); });
}

void TOneriSikayet::buildContents()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("ButtonBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 4, 4, 4);
    YeniIletiButton = barButton(QStringLiteral("Yeni İleti"), "YeniIletiButton", QStyle::SP_FileIcon, bar);
    CevapButton =
        barButton(QStringLiteral("Cevap Görüntüle"), "CevapButton", QStyle::SP_FileDialogContentsView, bar);
    YenileButton = barButton(QStringLiteral("Yenile"), "YenileButton", QStyle::SP_BrowserReload, bar);
    row->addWidget(YeniIletiButton);
    row->addWidget(CevapButton);
    row->addWidget(YenileButton);
    row->addStretch(1);
    layout->addWidget(bar);
    connect(YeniIletiButton, &QPushButton::clicked, this, [this] { guarded([this] { YeniIletiClick(); }); });
    connect(CevapButton, &QPushButton::clicked, this, [this] { guarded([this] { CevapGoruntuleClick(); }); });
    connect(YenileButton, &QPushButton::clicked, this, [this] { guarded([this] { YenileClick(); }); });

    Grid = new DataGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    // Maps the text of ISNEW to an index into the picture list below: "1" or "true" gives 1, the
    // flagged envelope, and "0" or "false" gives 0, the grey one. The order of the two pictures
    // must match.
    const QHash<QString, int> statusByValue{{QStringLiteral("0"), 0},
                                            {QStringLiteral("false"), 0},
                                            {QString(), 0},
                                            {QStringLiteral("1"), 1},
                                            {QStringLiteral("true"), 1}};
    // The widths add up to 140 + 3 × 250 + 52 = 942, just within the dialog's fixed 944 pixels.
    Grid->setColumns({
        GridColumn::date(QStringLiteral("TARIHSAAT"), QStringLiteral("Tarih"))
            .width(140)
            .summary(SummaryKind::Count),
        GridColumn::text(QStringLiteral("BASLIK"), QStringLiteral("Konu Başlığı")).width(250),
        GridColumn::text(QStringLiteral("KONU"), QStringLiteral("Konu İçeriği")).width(250),
        GridColumn::text(QStringLiteral("CEVAP"), QStringLiteral("Yetkilinin Cevabı")).width(250),
        GridColumn::picture(QStringLiteral("ISNEW"), QStringLiteral("Durum"))
            .width(52)
            .align(Qt::AlignCenter)
            .pictures({statusPicture(false), statusPicture(true)}, statusByValue),
    });
    Grid->setEditingAllowed(false);
    Grid->setGroupByBoxVisible(false);
    Grid->setFooterVisible(true);
    // The date and time of sending are read whole; the columns share the screen's width.
    Grid->setColumnsFillWidth(true);
    // Subjects, bodies and replies are longer than their cells: the whole text shows as a hint.
    Grid->setCellHintsEnabled(true);
    if (List)
        Grid->setDataset(List);
    layout->addWidget(Grid, 1);
    connect(Grid, &DataGrid::cellDoubleClicked, this,
            [this](int, const QString&) { guarded([this] { CevapGoruntuleClick(); }); });
}

TOneriSikayet::~TOneriSikayet()
{
    // A newer instance may have taken over the global pointer; only the instance it still names
    // may clear it.
    if (OneriSikayet == this)
        OneriSikayet = nullptr;
}

void TOneriSikayet::reloadList()
{
    DealerMessages::reloadList(*List, *DM);
}

void TOneriSikayet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored; they must not move the dialog back to the centre.
    if (event->spontaneous())
        return;
    centreOnScreen(this);
    guarded([this] { FormShow(); });
}

void TOneriSikayet::FormShow()
{
    reloadList();
    RefreshTimer->start();
}

void TOneriSikayet::hideEvent(QHideEvent* event)
{
    // Keeps a closed screen from querying the database; FormShow starts the timer again when the
    // dialog is next opened.
    RefreshTimer->stop();
    QDialog::hideEvent(event);
}

// Restarting after the reload counts the next minute from its end, however long the query took. If
// the reload throws, the timer stays stopped, so a lost connection does not report an error every
// minute.
void TOneriSikayet::RefreshTimerTimer()
{
    RefreshTimer->stop();
    reloadList();
    RefreshTimer->start();
}

// Also restarts the interval: a click 50 seconds into it puts the next automatic reload 60 seconds
// away, not 10.
void TOneriSikayet::YenileClick()
{
    RefreshTimer->stop();
    reloadList();
    RefreshTimer->start();
}

void TOneriSikayet::YeniIletiClick()
{
    // Prepared once, outside the retry loop in composeAndSend, because preparing again would come
    // between the dealer and the text kept for another try.
    SO_Yaz->prepareCompose();
    // exec runs its own event loop, in which a running timer would still fire.
    RefreshTimer->stop();
    composeAndSend();
    followReplyArrivedMeanwhile();
    RefreshTimer->start();
}

void TOneriSikayet::composeAndSend()
{
    while (SO_Yaz->exec() == QDialog::Accepted) {
        try {
            DealerMessages::send(*DM, SO_Yaz->subject(), SO_Yaz->body());
        } catch (const DatabaseError& error) {
            // Nothing was written; the dialog comes back with the dealer's text.
            Messages().showError(error.message());
            continue;
        }
        // Stands outside the try block: the message is already written here, so a failing reload
        // must not bring the dialog back and invite a second copy.
        reloadList();
        return;
    }
}

void TOneriSikayet::CevapGoruntuleClick()
{
    if (!List || !List->isOpen() || List->isEmpty())
        return;
    // The texts come from the dataset's current row, the one the grid has focused, and are handed
    // over before exec. The dialog also serves for composing, so it must be prepared for reading
    // each time.
    SO_Yaz->prepareRead(List->field(QStringLiteral("BASLIK")).asString(),
                        List->field(QStringLiteral("KONU")).asString(),
                        List->field(QStringLiteral("CEVAP")).asString());
    RefreshTimer->stop();
    SO_Yaz->exec();
    followReplyArrivedMeanwhile();
    RefreshTimer->start();
}

void TOneriSikayet::showArrivedReply()
{
    if (SO_Yaz && SO_Yaz->isVisible()) {
        // Any number of replies during one dialog set the same flag and lead to a single reload.
        m_replyArrivedMeanwhile = true;
        return;
    }
    raise();
    activateWindow();
    YenileClick();
}

void TOneriSikayet::followReplyArrivedMeanwhile()
{
    // Reads and clears the flag in one step, before the reload, so a reload that throws does not
    // leave it set for the next dialog.
    if (std::exchange(m_replyArrivedMeanwhile, false))
        reloadList();
}
