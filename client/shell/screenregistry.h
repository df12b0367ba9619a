#pragma once

#include <QStringList>

class QWidget;
class TSearchForm;

// The screen registry: one global reference per screen class (declared with each class, named
// after it without the leading T), filled at start-up in a fixed order, and the embedding
// pattern by which the main window shows its working screens in its client panel.
namespace ScreenRegistry {

// Creates the objects of the start-up table in their order: TB2BMain, TDM, TSearchForm,
// TBasketForm, TExtreForm, TStokIncele, TFirsatForm, TLoginForm, TThemeForm, TMyOrdersForm,
// TOrderDetailForm, TStokAnaliz, TSifreDegistir, TGorsel, TBankaHesap, TOneriSikayet, TSO_Yaz,
// TFBanner.
void createScreens();
// Destroys what start-up created, in reverse order, and clears the references.
void destroyScreens();
// Class names in the order start-up created them.
QStringList creationOrder();

// Makes the screen a borderless child of the area, sized to it, and shows it above the others.
void place(QWidget* screen, QWidget* area);

// Hides the screen and destroys it once the running handler has returned.
void discard(QWidget* screen);

// Takes the focus from the screens of the area, so that a value still in a cell editor is
// handed over to its row before the dealer leaves the screen (another screen, closing).
void leaveScreens(QWidget* area);

// The embedding pattern: the instance that is showing is discarded, a fresh one is created,
// stored in the reference and placed.
template <class Screen> Screen* embed(Screen*& reference, QWidget* area)
{
    leaveScreens(area);
    if (reference && reference->isVisible())
        discard(reference);
    reference = new Screen(nullptr);
    place(reference, area);
    return reference;
}

// The search screen's variant: reused while visible, otherwise a new instance (the old one is
// kept); its picture rotation step is started unless it is running.
TSearchForm* embedSearchScreen(QWidget* area);

} // namespace ScreenRegistry
