/*
 * Fills a dialog with the skin names, marks the stored skin on each show, applies a skin to the
 * running program on double click and stores the selected one when the dialog is closed with its
 * button. Trying a skin and storing it are separate steps: the double click never touches
 * LoginSettings, and closing never changes the skin. The widgets come from buildContents, which is
 * handed to buildScreenContents as a callback; the handlers use SkinList unchecked, so the
 * contents must be built before the dialog is shown.
 */
#include "themeform.h"

#include "b2bmain.h"
#include "loginsettings.h"
#include "messageservice.h"
#include "sifredegistir.h"
#include "skincontroller.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TThemeForm* ThemeForm = nullptr;

TThemeForm::TThemeForm(QWidget* parent, ScreenContents contents) : QDialog(parent)
{
    setObjectName(QStringLiteral("ThemeForm"));
    setWindowTitle(QStringLiteral("Tema Seçimi"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(137, 218);
    buildScreenContents(this, contents, [this] { buildContents(); });
}

void TThemeForm::buildContents()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(new QLabel(QStringLiteral("Tema Seçiniz"), this), 0, Qt::AlignHCenter);
    SkinList = new QListWidget(this);
    SkinList->setObjectName(QStringLiteral("SkinList"));
    SkinList->setUniformItemSizes(true);
    SkinList->setStyleSheet(QStringLiteral("QListWidget::item { height: 16px; }"));
    layout->addWidget(SkinList, 1);
    SifreButton = new QPushButton(QStringLiteral("Şifre Değiştir"), this);
    SifreButton->setObjectName(QStringLiteral("SifreButton"));
    KapatButton = new QPushButton(QStringLiteral("Kapat"), this);
    KapatButton->setObjectName(QStringLiteral("KapatButton"));
    for (QPushButton* button : {SifreButton, KapatButton}) {
        // A push button in a QDialog is an auto-default button unless told otherwise, and Enter in
        // the list would then press one of the two.
        button->setAutoDefault(false);
        layout->addWidget(button);
    }

    connect(SkinList, &QListWidget::itemDoubleClicked, this,
            [this] { guarded([this] { SkinListDblClick(); }); });
    connect(KapatButton, &QPushButton::clicked, this, [this] { guarded([this] { KapatClick(); }); });
    connect(SifreButton, &QPushButton::clicked, this, [this] { guarded([this] { SifreClick(); }); });
}

TThemeForm::~TThemeForm()
{
    // Another instance may be the registered one; destroying this one must not clear its
    // reference.
    if (ThemeForm == this)
        ThemeForm = nullptr;
}

void TThemeForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    guarded([this] { FormShow(); });
}

void TThemeForm::FormShow()
{
    SkinList->clear();
    SkinList->addItems(SkinController::skinNames());
    // Starts with nothing chosen, so closing without a choice stores nothing.
    SkinList->setCurrentRow(-1);
    SkinList->clearSelection();
    const LoginSettings settings;
    if (!settings.exists())
        return;
    // A stored name that is no longer offered, or differs in case, finds no entry and leaves the
    // list unselected.
    const QList<QListWidgetItem*> stored =
        SkinList->findItems(settings.theme(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (!stored.isEmpty())
        SkinList->setCurrentItem(stored.constFirst());
}

void TThemeForm::SkinListDblClick()
{
    // The current item can stay current after Ctrl+click deselects it, so both conditions are
    // needed.
    if (QListWidgetItem* item = SkinList->currentItem(); item && item->isSelected())
        B2BMain->dxSkinController1->setSkinName(item->text());
}

void TThemeForm::KapatClick()
{
    // The choice is stored only in an existing Login.ini, and only when an entry is chosen; the
    // dialog, which has no title-bar buttons, closes in every case.
    LoginSettings settings;
    QListWidgetItem* item = SkinList->currentItem();
    if (settings.exists() && item && item->isSelected())
        settings.setTheme(item->text());
    accept();
}

void TThemeForm::SifreClick()
{
    SifreDegistir->exec();
}
