/*
 * Lets the signed-in customer replace the login password. The event filter leads Enter from box to
 * box to the Onayla button, and OnaylaClick checks the input, updates the CARI row and reopens
 * DM->Cari. It needs that dataset open on the customer's row, since both the current password and
 * the ID come from it. Hiding the dialog empties the boxes.
 */
#include "sifredegistir.h"

#include "messageservice.h"
#include "passwordbox.h"
#include "tdm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSifreDegistir* SifreDegistir = nullptr;

// The builder is handed over as a callback, so with deferred contents the box and button pointers
// stay null until it has run.
TSifreDegistir::TSifreDegistir(QWidget* parent, ScreenContents contents) : QDialog(parent)
{
    setObjectName(QStringLiteral("SifreDegistir"));
    setWindowTitle(QStringLiteral("Şifre Değiştir"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(238, 119);
    buildScreenContents(this, contents, [this] { buildContents(); });
}

void TSifreDegistir::buildContents()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    auto* form = new QFormLayout;
    form->setSpacing(3);
    auto box = [this](const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        makePasswordBox(edit);
        // Added after the filter of makePasswordBox; Qt calls the filter installed last first, so
        // this dialog sees the keys before it.
        edit->installEventFilter(this);
        return edit;
    };
    MevcutEdit = box("MevcutEdit");
    YeniEdit = box("YeniEdit");
    TekrarEdit = box("TekrarEdit");
    form->addRow(QStringLiteral("Mevcut Şifreniz :"), MevcutEdit);
    form->addRow(QStringLiteral("Yeni Şifre :"), YeniEdit);
    form->addRow(QStringLiteral("Yeni Şifre (Tekrar) :"), TekrarEdit);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    OnaylaButton = new QPushButton(QStringLiteral("Onayla"), this);
    OnaylaButton->setObjectName(QStringLiteral("OnaylaButton"));
    IptalButton = new QPushButton(QStringLiteral("İptal"), this);
    IptalButton->setObjectName(QStringLiteral("IptalButton"));
    for (QPushButton* button : {OnaylaButton, IptalButton}) {
        // QDialog makes its buttons auto-default; switched off, so that Enter does not press one
        // of them.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    connect(OnaylaButton, &QPushButton::clicked, this, [this] { guarded([this] { OnaylaClick(); }); });
    connect(IptalButton, &QPushButton::clicked, this, [this] { guarded([this] { IptalClick(); }); });
}

TSifreDegistir::~TSifreDegistir()
{
    // A newer instance may have taken over the reference, which must then stay.
    if (SifreDegistir == this)
        SifreDegistir = nullptr;
}

bool TSifreDegistir::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == MevcutEdit)
                YeniEdit->setFocus();
            else if (watched == YeniEdit)
                TekrarEdit->setFocus();
            else if (watched == TekrarEdit)
                OnaylaButton->setFocus();
            // Consumes the key, so that neither the box nor the dialog handles Enter as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// A spontaneous hide comes from the window system, for instance on minimising, and keeps what was
// typed.
void TSifreDegistir::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // The dialog is reused for every showing: however it goes (Onayla, İptal, Escape, the window
    // being closed), the typed passwords must not wait in it for the next one.
    if (!event->spontaneous())
        clearBoxes();
}

void TSifreDegistir::clearBoxes()
{
    MevcutEdit->clear();
    YeniEdit->clear();
    TekrarEdit->clear();
}

// The checks run in a fixed order: length, confirmation, current password, repetition. The first
// that fails ends the attempt, so a three-character password is refused before any question is
// asked, and a mistyped repetition is reported only after the dealer has confirmed.
void TSifreDegistir::OnaylaClick()
{
    const QString current = MevcutEdit->text();
    const QString password = YeniEdit->text();
    const QString repeated = TekrarEdit->text();
    if (password.size() < 4) {
        Messages().showMessage(QStringLiteral("Lütfen en az 4 karakter içeren bir şifre belirleyiniz"));
    } else if (!Messages().confirm(
                   QStringLiteral("Şifre Değiştirme Talebi İşleme Alınıyor. Onaylıyor Musunuz?"),
                   QStringLiteral("Onayınız Gerekli"), MessageService::Icon::None)) {
    } else if (current != DM->Cari->field(QStringLiteral("OZELALAN5")).asString()) {
        Messages().showMessage(QStringLiteral("Mevcut şifrenizi yanlış girdiniz. Lütfen tekrar deneyiniz."));
    } else if (password != repeated) {
        Messages().showMessage(
            QStringLiteral("Yeni şifreleriniz birbiriyle uyuşmuyor. Lütfen tekrar yazınız."));
    } else {
        // Both values travel as bound parameters; a database error leaves the boxes as typed.
        Dataset* update = DM->UserLogin;
        // UserLogin is a shared dataset: it is closed and its old statement removed before addSql
        // adds the new one.
        update->close();
        update->clearSql();
        update->addSql(QStringLiteral("UPDATE CARI SET OZELALAN5=:PASS WHERE ID=:ID"));
        update->param(QStringLiteral("PASS")).setValue(password);
        // The ID must be read while Cari is still open, before the close below.
        update->param(QStringLiteral("ID")).setValue(DM->Cari->field(QStringLiteral("ID")).asInteger());
        update->execSql();
        // Reopened so that OZELALAN5 is read again; the next change compares the current password
        // with this field.
        DM->Cari->close();
        DM->Cari->open();
        Messages().showMessage(QStringLiteral("Şifreniz Başarıyla Değiştirildi."));
        // Hides the dialog, so hideEvent has already emptied the boxes when the call below runs.
        accept();
    }
    // Reached after success, a failed check and a declined confirmation alike, so every new
    // attempt starts with three empty boxes; only an exception skips it.
    clearBoxes();
}

void TSifreDegistir::IptalClick()
{
    clearBoxes();
    reject();
}
