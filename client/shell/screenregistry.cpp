#include "screenregistry.h"

#include "b2bmain.h"
#include "bankahesap.h"
#include "basketform.h"
#include "extreform.h"
#include "fbanner.h"
#include "firsatform.h"
#include "gorsel.h"
#include "loginform.h"
#include "myordersform.h"
#include "onerisikayet.h"
#include "orderdetailform.h"
#include "searchform.h"
#include "sifredegistir.h"
#include "so_yaz.h"
#include "stokanaliz.h"
#include "stokincele.h"
#include "tdm.h"
#include "themeform.h"

#include <QApplication>
#include <QPointer>

namespace ScreenRegistry {

namespace {

struct Created
{
    QString className;
    QPointer<QObject> object;
};

QList<Created>& created()
{
    static QList<Created> list;
    return list;
}

template <class T, class... Arguments> T* create(T*& reference, const char* className, Arguments... arguments)
{
    reference = new T(nullptr, arguments...);

    created().append({QString::fromLatin1(className), reference});
    return reference;
}

} // namespace

void createScreens()
{
    // The working screens and the inspection dialog made here only fill their references: every
    // command and opener shows a fresh instance. Their controls wait until one of them is about
    // to show, and so do those of the dialogs no one sees before signing in. The login window
    // builds at once.
    constexpr ScreenContents Later = ScreenContents::OnFirstShow;
    create(B2BMain, "TB2BMain");
    TDM* dm = nullptr;
    create(dm, "TDM"); // the data module keeps its own reference, DM
    create(SearchForm, "TSearchForm", Later);
    create(BasketForm, "TBasketForm", Later);
    create(ExtreForm, "TExtreForm", Later);
    create(StokIncele, "TStokIncele", Later);
    create(FirsatForm, "TFirsatForm", Later);
    create(LoginForm, "TLoginForm");
    create(ThemeForm, "TThemeForm", Later);
    create(MyOrdersForm, "TMyOrdersForm", Later);
    create(OrderDetailForm, "TOrderDetailForm", Later);
    create(StokAnaliz, "TStokAnaliz", Later);
    create(SifreDegistir, "TSifreDegistir", Later);
    create(Gorsel, "TGorsel", Later);
    create(BankaHesap, "TBankaHesap", Later);
    create(OneriSikayet, "TOneriSikayet", Later);
    create(SO_Yaz, "TSO_Yaz", Later);
    create(FBanner, "TFBanner");
}

QStringList creationOrder()
{
    QStringList names;
    for (const Created& c : std::as_const(created()))
        names << c.className;
    return names;
}

void destroyScreens()
{
    if (DM)
        DM->prepareForShutdown();
    QList<Created>& list = created();
    // A screen made after start-up in place of a start-up one and left without an owner (the
    // inspection dialog opened from an advertisement) goes first; embedded ones go with the main
    // window.
    const std::initializer_list<QWidget*> references = {
        SearchForm, BasketForm,   ExtreForm,       StokIncele, FirsatForm,    LoginForm,
        ThemeForm,  MyOrdersForm, OrderDetailForm, StokAnaliz, SifreDegistir, Gorsel,
        BankaHesap, OneriSikayet, SO_Yaz,          FBanner};
    for (QWidget* screen : references) {
        const bool madeAtStartUp = std::any_of(list.cbegin(), list.cend(),
                                               [screen](const Created& c) { return c.object == screen; });
        if (screen && !screen->parent() && !madeAtStartUp)
            delete screen;
    }
    // Screens first, the data module and the main window (with the embedded screens) last.
    for (int i = int(list.size()) - 1; i >= 0; --i)
        delete list[i].object.data();
    list.clear();
    B2BMain = nullptr;
    SearchForm = nullptr;
    BasketForm = nullptr;
    ExtreForm = nullptr;
    StokIncele = nullptr;
    FirsatForm = nullptr;
    LoginForm = nullptr;
    ThemeForm = nullptr;
    MyOrdersForm = nullptr;
    OrderDetailForm = nullptr;
    StokAnaliz = nullptr;
    SifreDegistir = nullptr;
    Gorsel = nullptr;
    BankaHesap = nullptr;
    OneriSikayet = nullptr;
    SO_Yaz = nullptr;
    FBanner = nullptr;
}

void place(QWidget* screen, QWidget* area)
{
    screen->setParent(area, Qt::Widget);
    screen->setAutoFillBackground(true);
    screen->setGeometry(0, 0, area->width(), area->height());
    screen->show();
    screen->raise();
}

void leaveScreens(QWidget* area)
{
    // Without an active window there is no focus: the editor handed its value over when the
    // window lost the focus.
    QWidget* focus = QApplication::focusWidget();
    if (focus && area->isAncestorOf(focus))
        focus->clearFocus();
}

void discard(QWidget* screen)
{
    screen->hide();
    screen->deleteLater();
}

TSearchForm* embedSearchScreen(QWidget* area)
{
    leaveScreens(area);
    if (!SearchForm || !SearchForm->isVisible())
        SearchForm = new TSearchForm(nullptr);
    place(SearchForm, area);
    QCoreApplication::processEvents();
    if (!SearchForm->isRotationRunning())
        SearchForm->startRotationStep();
    return SearchForm;
}

} // namespace ScreenRegistry
