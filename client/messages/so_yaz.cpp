/*
 * Runs one dialog in two modes: composing shows the dealer's own box, reading locks it and adds
 * the reply box to its right. The constructor hands buildContents to buildScreenContents, so the
 * controls may not exist when the constructor returns. A caller picks the mode with prepareCompose
 * or prepareRead before showing the dialog, then takes the text from subject() and body() after it
 * was accepted. Nothing is stored or sent here.
 */
#include "so_yaz.h"

#include "dealermessages.h"
#include "messageservice.h"
#include "screencentre.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>

TSO_Yaz* SO_Yaz = nullptr;

namespace {

constexpr int Margin = 8;
constexpr int BoxHeight = 330;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 35;
// 8 + 330 + 10 + 35 + 10 = 393, the same in both modes; only the width changes.
constexpr int DialogHeight = Margin + BoxHeight + 10 + ButtonHeight + 10;

} // namespace

TSO_Yaz::TSO_Yaz(QWidget* parent, ScreenContents contents) : QDialog(parent)
{
    setObjectName(QStringLiteral("SO_Yaz"));
    setWindowTitle(QStringLiteral("Şikayet - Öneri"));
    // Only the title bar is asked for, so the dialog is left through its buttons or Escape.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    buildScreenContents(this, contents, [this] { buildContents(); });
}

void TSO_Yaz::buildContents()
{
    IletinizBox = new QGroupBox(QStringLiteral("İletiniz"), this);
    IletinizBox->setObjectName(QStringLiteral("IletinizBox"));
    // 410 - 16 - 1 = 393 wide, ending at x = 401 and thus clear of the reply box, which starts at
    // 410.
    IletinizBox->setGeometry(Margin, Margin, ComposeWidth - 2 * Margin - 1, BoxHeight);
    auto* subjectLabel = new QLabel(QStringLiteral("Konu"), IletinizBox);
    subjectLabel->setGeometry(12, 20, 361, 16);
    KonuEdit = new QLineEdit(IletinizBox);
    KonuEdit->setObjectName(QStringLiteral("KonuEdit"));
    KonuEdit->setGeometry(12, 38, 361, 23);
    auto* bodyLabel = new QLabel(QStringLiteral("Detaylar"), IletinizBox);
    bodyLabel->setGeometry(12, 68, 361, 16);
    DetayMemo = new QPlainTextEdit(IletinizBox);
    DetayMemo->setObjectName(QStringLiteral("DetayMemo"));
    DetayMemo->setGeometry(12, 86, 361, 230);
    DetayMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    DetayMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DetayMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    subjectLabel->setBuddy(KonuEdit);
    bodyLabel->setBuddy(DetayMemo);

    CevapBox = new QGroupBox(QStringLiteral("Yetkilinin Cevabı"), this);
    CevapBox->setObjectName(QStringLiteral("CevapBox"));
    // Starts where the compose width ends: 830 - 410 - 8 = 412 wide, leaving the margin free on
    // the right.
    CevapBox->setGeometry(ComposeWidth, Margin, ReadWidth - ComposeWidth - Margin, BoxHeight);
    CevapMemo = new QPlainTextEdit(CevapBox);
    CevapMemo->setObjectName(QStringLiteral("CevapMemo"));
    CevapMemo->setGeometry(12, 22, CevapBox->width() - 24, BoxHeight - 34);
    CevapMemo->setReadOnly(true);

    // Enter in the subject does not send: the dealer confirms with "Onayla".
    OnaylaButton = new QPushButton(QStringLiteral("Onayla"), this);
    OnaylaButton->setObjectName(QStringLiteral("OnaylaButton"));
    OnaylaButton->setAutoDefault(false);
    VazgecButton = new QPushButton(QStringLiteral("Vazgeç"), this);
    VazgecButton->setObjectName(QStringLiteral("VazgecButton"));
    VazgecButton->setAutoDefault(false);
    connect(OnaylaButton, &QPushButton::clicked, this, [this] { guarded([this] { OnaylaClick(); }); });
    connect(VazgecButton, &QPushButton::clicked, this, &QDialog::reject);

    // The buttons have no geometry and the dialog no size until this call reaches setDialogWidth.
    prepareCompose();
}

TSO_Yaz::~TSO_Yaz()
{
    // A newer instance may have taken over the pointer; its registration must survive the end of
    // an older one.
    if (SO_Yaz == this)
        SO_Yaz = nullptr;
}

// Places the buttons from the right edge: at width 410 "Vazgeç" lies at x = 327 and "Onayla" at
// 246, at 830 they lie at 747 and 666. "Onayla" is placed from the other button's position, so
// "Vazgeç" must be moved first.
void TSO_Yaz::setDialogWidth(int width)
{
    setFixedSize(width, DialogHeight);
    const int top = Margin + BoxHeight + 10;
    VazgecButton->setGeometry(width - Margin - ButtonWidth, top, ButtonWidth, ButtonHeight);
    OnaylaButton->setGeometry(VazgecButton->x() - 6 - ButtonWidth, top, ButtonWidth, ButtonHeight);
    CevapBox->setVisible(width >= ReadWidth);
}

void TSO_Yaz::prepareCompose()
{
    // Has to come first: with deferred contents the editors below are null until they are built.
    ensurePolished();
    m_composing = true;
    KonuEdit->setEnabled(true);
    DetayMemo->setReadOnly(false);
    KonuEdit->clear();
    DetayMemo->clear();
    CevapMemo->clear();
    setDialogWidth(ComposeWidth);
    KonuEdit->setFocus();
}

void TSO_Yaz::prepareRead(const QString& subject, const QString& body, const QString& reply)
{
    ensurePolished();
    m_composing = false;
    KonuEdit->setEnabled(false);
    // Read-only rather than disabled, so that a long message can still be scrolled and copied.
    DetayMemo->setReadOnly(true);
    KonuEdit->setText(subject);
    DetayMemo->setPlainText(body);
    CevapMemo->setPlainText(reply);
    setDialogWidth(ReadWidth);
    CevapMemo->setFocus();
}

QString TSO_Yaz::subject() const
{
    return KonuEdit->text();
}

QString TSO_Yaz::body() const
{
    QString text = DetayMemo->toPlainText();
    // The editor separates lines with a single LF. Three letters, a break and three letters are 7
    // characters in the editor and 8 here, which is the length the limit is checked against.
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

// Reports the first problem only, subject before body. Both limits are inclusive: a subject of 5
// passes and one of 4 does not. The body must come in its CR LF form, as body() returns it, or the
// count differs from the one the message explains.
QString TSO_Yaz::compositionProblem(const QString& subject, const QString& body)
{
    if (subject.size() < 5)
        return QStringLiteral("Lütfen konu başlığı belirleyiniz.");
    // The columns hold 200 and 500 characters; a longer text is refused, never cut.
    if (subject.size() > DealerMessages::SubjectLimit)
        return QStringLiteral("Konu başlığı en fazla %1 karakter olabilir; yazdığınız başlık %2 karakter.")
            .arg(DealerMessages::SubjectLimit)
            .arg(subject.size());
    if (body.size() < 20)
        return QStringLiteral("Mesajınız en az 20 karakterden oluşmalıdır.");
    if (body.size() > DealerMessages::BodyLimit)
        return QStringLiteral("Mesajınız en fazla %1 karakterden oluşabilir; yazdığınız mesaj %2 karakter "
                              "(her satır sonu iki karakter sayılır).")
            .arg(DealerMessages::BodyLimit)
            .arg(body.size());
    return QString();
}

void TSO_Yaz::OnaylaClick()
{
    // Reading ends with the same accepted result as composing, so a caller tells the two apart
    // with isComposing().
    if (!m_composing) {
        accept();
        return;
    }
    const QString problem = compositionProblem(subject(), body());
    if (!problem.isEmpty()) {
        Messages().showMessage(problem);
        // The dialog stays open with the text untouched, so the dealer can correct it.
        return;
    }
    accept();
}

void TSO_Yaz::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; the dialog then keeps the place the dealer gave it.
    if (!event->spontaneous())
        centreOnScreen(this);
}
