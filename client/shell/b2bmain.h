#pragma once

#include "clientpanel.h"
#include "shellservices.h"

#include <QFrame>
#include <QMainWindow>
#include <QPixmap>
#include <functional>

class AdvertisementColumn;
class AnnouncementStrip;
class DesktopAlertStack;
class QLabel;
class SkinController;
class QTimer;
class ToolbarButton;

// The dealer's workspace after login: the announcement strip, the toolbar, the client panel with
// the embedded screens and the advertisement column, and the status line. Created first at
// start-up and hidden until the login shows it. It is the screens' ShellServices from its
// creation to its end.
class TB2BMain : public QMainWindow, public ShellServices
{
    Q_OBJECT
public:
    explicit TB2BMain(QWidget* parent = nullptr);
    ~TB2BMain() override;

    // Id of the advertisement last clicked on the search screen; number of replies seen.
    int resmid = 0;
    int cevapsayi = 0;

    QTimer* Timer1; // basket-count refresh, one shot
    QTimer* Timer2; // scrolls the advertisement column
    QTimer* Timer3; // builds the advertisement column
    QTimer* Timer5; // announcement text
    QTimer* Timer6; // reply watcher

    ClientPanel* clientPanel() const { return m_clientPanel; }
    QWidget* screenArea() const;
    AdvertisementColumn* advertisementColumn() const;
    QWidget* announcementPanel() const { return m_announcementPanel; }

    // Toolbar commands.
    ToolbarButton* AramaButton;
    ToolbarButton* KampanyaButton;
    ToolbarButton* SepetimButton;
    ToolbarButton* HizliSiparisButton;
    ToolbarButton* EkstreButton;
    ToolbarButton* BankaButton;
    ToolbarButton* SiparislerimButton;
    ToolbarButton* OneriButton;
    ToolbarButton* VelmoraButton;
    ToolbarButton* AyarlarButton;
    ToolbarButton* CikisButton;

    void AramaClick();
    void KampanyaClick();
    void SepetimClick();
    void HizliSiparisClick();
    void EkstreClick();
    void BankaClick();
    void SiparislerimClick();
    void OneriClick();
    void AyarlarClick();
    void CikisClick();

    // ShellServices: what the screens below the shell need of the main window.
    void refreshBasketCount() override;
    QString basketCaption() const override;
    void setBasketCaption(const QString& caption) override;
    int advertisedProductId() const override { return resmid; }
    void setAdvertisedProductId(int id) override { resmid = id; }
    int userNumber() const override;
    QWidget* visibleMainWindow() const override;
    void openProductHistory(ProductOrigin origin) override;
    void openProductImage(ProductOrigin origin) override;
    void openScreen(ShellScreen screen) override;

    void setStatusTexts(const QString& code, const QString& title, const QString& balance);
    QLabel* statusPanel(int index) const { return m_statusPanels[index]; }

    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();
    void Timer5Timer();
    // Puts the first announcement of the ERP on the strip (the default announcement job).
    void refreshAnnouncement();
    void Timer6Timer();
    void advertisementClicked(int productId);

    // The program-wide skin: giving it a skin name reskins every control of the program.
    SkinController* dxSkinController1;
    // The scrolling announcement strip at the top (its text comes with Timer5).
    AnnouncementStrip* Marquee;
    // The desktop alerts of the reply watcher.
    DesktopAlertStack* AlertStack;

    // The jobs of the announcement strip and the reply watcher (a ReplyWatcher of the messages,
    // which keeps cevapsayi); replyCount runs when the window is shown, before Timer6 starts.
    std::function<void()> announcementJob;
    std::function<void()> replyCount;
    std::function<void()> replyWatch;

    // Where the picture cache lives: "Temp" in the program folder.
    static QString pictureCacheFolder();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void resizeEmbeddedScreens();
    QWidget* buildToolbar();

    QWidget* m_announcementPanel;
    ClientPanel* m_clientPanel;
    QLabel* m_statusPanels[3];
    // Timer2 stopped itself while the column could not be seen.
    bool m_scrollWaitsForSight = false;
};

// Registry reference of the main window.
extern TB2BMain* B2BMain;
