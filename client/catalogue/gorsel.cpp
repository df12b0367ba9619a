/*
 * Shows a product's picture in a modal dialog, but only once there is something to show. The
 * opener sets mode and calls exec, which checks that the mode's dataset has a current row and then
 * lets FormShow request the preview and load the result. Only when FormShow returns true does the
 * dialog open. The picture is read from the user's database row through a dataset that belongs to
 * the dialog.
 */
#include "gorsel.h"

#include "messageservice.h"
#include "picturecontrol.h"
#include "picturepreview.h"
#include "productsource.h"
#include "shellservices.h"
#include "stokincele.h"
#include "tdm.h"

#include <QLabel>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

TGorsel* Gorsel = nullptr;

TGorsel::TGorsel(QWidget* parent, ScreenContents contents) : QDialog(parent)
{
    setObjectName(QStringLiteral("Gorsel"));
    setWindowTitle(QStringLiteral("Ürüne Ait Görsel"));
    // CustomizeWindowHint turns off the default title bar buttons, so only those listed here
    // appear: maximise and close, but no minimise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    resize(1008, 702);
    if (DM)
        m_pictureData =
            new Dataset(DM->ErpConnection, QStringLiteral("GorselData"), Dataset::Kind::Command, this);
    buildScreenContents(this, contents, [this] { buildContents(); });
}

// May run later than the constructor, so the three control pointers can be null until then.
void TGorsel::buildContents()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_hint = new QLabel(QStringLiteral("Görseli Büyütmek İçin Üzerinde Çift Tıklayınız."), this);
    m_hint->setObjectName(QStringLiteral("Ipucu"));
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setMargin(6);
    m_hint->setAutoFillBackground(true);
    m_hint->setBackgroundRole(QPalette::AlternateBase);
    QFont bold = m_hint->font();
    bold.setBold(true);
    m_hint->setFont(bold);
    layout->addWidget(m_hint);

    m_picture = new PictureControl(this);
    m_picture->setObjectName(QStringLiteral("Resim"));
    m_picture->setReadOnly(true);
    m_picture->setTransparent(true);
    m_picture->setZoomBarVisible(true);
    m_picture->setAlternateFitMode(PictureControl::FitMode::Stretch);
    layout->addWidget(m_picture, 1);

    // Shares the space below the hint with the picture. One of the two is hidden at any time, so
    // the visible one gets all of it.
    m_noPicture = new QLabel(this);
    m_noPicture->setObjectName(QStringLiteral("ResimYok"));
    m_noPicture->setAlignment(Qt::AlignCenter);
    m_noPicture->setFont(bold);
    m_noPicture->hide();
    layout->addWidget(m_noPicture, 1);
}

int TGorsel::exec()
{
    // Without a current product the call ends here, before any database work.
    if (!ProductSource::forOrigin(mode).hasProduct())
        return Rejected;
    // The picture is set before the dialog shows: an instance made at start-up builds its
    // controls now.
    ensurePolished();
    // Starts as false, so an error inside FormShow leaves it false and the dialog stays closed.
    bool hasPicture = false;
    guarded([&] { hasPicture = FormShow(); });
    return hasPicture ? QDialog::exec() : int(Rejected);
}

bool TGorsel::FormShow()
{
    const ProductSource source = ProductSource::forOrigin(mode);
    Dataset& row = *source.rows();
    const int customer = DM->Cari->field(QStringLiteral("ID")).asInteger();
    const int user = ShellServices::current().userNumber();
    // A dataset without this field sends an empty picture name to the preview.
    const QString pictureName = row.hasField(QStringLiteral("PROGRAM_ADI"))
                                    ? row.field(QStringLiteral("PROGRAM_ADI")).asString()
                                    : QString();
    // A product without a picture record, or whose picture the preview did not find, opens
    // nothing and says nothing.
    if (!PicturePreview::request(*DM, customer, user, source.productId(), pictureName))
        return false;
    // Must come after the request, which has the server fill this row; read earlier, it would hold
    // the picture of a previous preview.
    PicturePreview::openUserRow(*m_pictureData, customer, user);
    if (m_pictureData->isEmpty() || m_pictureData->field(QStringLiteral("LASTIMAGE")).isNull())
        return false;
    if (m_picture->setPictureData(m_pictureData->field(QStringLiteral("LASTIMAGE")).value().toByteArray())) {
        m_noPicture->hide();
        m_picture->show();
    } else {
        // Stored, but in no format the viewer reads.
        showNoPicture();
    }
    return true;
}

void TGorsel::showNoPicture()
{
    // The dialog is filled again at each opening, so the image of an earlier product has to be
    // dropped.
    m_picture->clear();
    m_picture->hide();
    m_noPicture->setText(TStokIncele::NoPicture);
    m_noPicture->show();
}

QString TGorsel::pictureCaption() const
{
    // isVisibleTo tells whether the label would show if the dialog did, so the answer also holds
    // while the dialog is closed; isVisible would then be false.
    return m_noPicture->isVisibleTo(this) ? m_noPicture->text() : QString();
}

void TGorsel::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centres the dialog when the program shows it. Spontaneous events, such as a restore after
    // minimising, leave it where the user put it, and a maximised window is not moved.
    if (!event->spontaneous() && !isMaximized() && screen())
        move(screen()->availableGeometry().center() - rect().center());
}
