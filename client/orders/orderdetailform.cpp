/*
 * Edits the ACIKLAMA text of the current GetSiparisDt row in a small modal dialog. Showing the
 * dialog loads the text from the data set into the editor; confirming the save sends it back with
 * an UPDATE run through the data module's General query. The row's ID is read at the moment of
 * writing and not when the text is loaded, so the data set has to stay on the same row while the
 * dialog is open.
 */
#include "orderdetailform.h"

#include "databaseerror.h"
#include "messageservice.h"
#include "tdm.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TOrderDetailForm* OrderDetailForm = nullptr;

namespace {

const QString UnderReview = QStringLiteral("Siparişiniz Şu Anda Merkezimiz Tarafından İnceleniyor. "
                                           "Lütfen Not Eklemeyi Daha Sonra Deneyiniz.");

} // namespace

TOrderDetailForm::TOrderDetailForm(QWidget* parent, ScreenContents contents) : QDialog(parent)
{
    setObjectName(QStringLiteral("OrderDetailForm"));
    setWindowTitle(QStringLiteral("Açıklama-Not Ekle"));
    // A fixed border and a caption without buttons: the dialog ends through its own buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(204, 133);
    setModal(true);
    // The widgets exist only once this callback has run; until then the member pointers are null,
    // and FormShow() and noteText() use m_note unchecked.
    buildScreenContents(this, contents, [this] { buildContents(); });
}

void TOrderDetailForm::buildContents()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    m_note = new QPlainTextEdit(this);
    m_note->setObjectName(QStringLiteral("Not"));
    layout->addWidget(m_note, 1);
    auto* buttons = new QHBoxLayout;
    m_save = new QPushButton(QStringLiteral("Kaydet"), this);
    m_save->setObjectName(QStringLiteral("KaydetButton"));
    // Push buttons in a QDialog are auto-default, so without this Enter could press one of them.
    m_save->setAutoDefault(false);
    m_cancel = new QPushButton(QStringLiteral("İptal"), this);
    m_cancel->setObjectName(QStringLiteral("IptalButton"));
    m_cancel->setAutoDefault(false);
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connect(m_save, &QPushButton::clicked, this, [this] { guarded([this] { save(); }); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TOrderDetailForm::~TOrderDetailForm()
{
    // Destroying an older instance must not unregister a newer one.
    if (OrderDetailForm == this)
        OrderDetailForm = nullptr;
}

int TOrderDetailForm::execOver(QWidget* owner)
{
    if (owner) {
        const QRect area = owner->window()->frameGeometry();
        // The fixed size makes width() and height() valid before the first show: the corner lies
        // 102 left of the centre and 66 above it.
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    return exec();
}

void TOrderDetailForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, as when a window is restored; loading
    // again then would overwrite a half-typed note.
    if (!event->spontaneous())
        guarded([this] { FormShow(); });
}

void TOrderDetailForm::FormShow()
{
    // Cleared first, so that the note of an earlier showing does not remain when there is no row
    // to read.
    m_note->clear();
    Dataset& lines = *DM->GetSiparisDt;
    if (lines.isOpen() && !lines.isEmpty())
        m_note->setPlainText(lines.field(QStringLiteral("ACIKLAMA")).asString());
    m_note->setFocus();
}

QString TOrderDetailForm::noteText() const
{
    QString text = m_note->toPlainText();
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

void TOrderDetailForm::save()
{
    if (!Messages().confirm(QStringLiteral("Notunuz Kaydediliyor Onaylıyor musunuz?"),
                            QStringLiteral("Not Ekle"), MessageService::Icon::Question))
        return;
    try {
        writeNote();
    } catch (...) {
        // The ERP's reason is not the dealer's business: every refusal reads the same.
        Messages().showMessage(UnderReview);
        return;
    }
    Messages().showMessage(QStringLiteral("Notunuz Başarıyla Eklendi"));
    accept();
}

// Reports failure only by throwing, which save() relies on to keep the dialog open.
void TOrderDetailForm::writeNote()
{
    Dataset& lines = *DM->GetSiparisDt;
    if (!lines.isOpen() || lines.isEmpty())
        throw DatabaseError(QStringLiteral("GetSiparisDt: no order line"));
    // Kept in a variable because locate() needs it to find the row again after refresh().
    const QVariant lineId = lines.field(QStringLiteral("ID")).value();
    Dataset& general = *DM->General;
    general.close();
    general.setSql(QStringLiteral("UPDATE SIP_HAR SET ACIKLAMA=:AC WHERE ID=:ID"));
    general.param(QStringLiteral("AC")).setValue(noteText());
    general.param(QStringLiteral("ID")).setValue(lineId);
    // A line the ERP removed meanwhile takes no note; that is no success.
    if (general.execSql() == 0)
        throw DatabaseError(QStringLiteral("SIP_HAR: line %1 not found").arg(lineId.toString()));
    lines.refresh();
    lines.locate(QStringLiteral("ID"), lineId);
}
