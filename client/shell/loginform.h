#pragma once

#include <QDialog>
#include <QStringList>
#include <memory>

class ConnectionBootstrap;
class ProcessorInformation;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The login window: the dealer's customer code and password, the remembered entries of
// Login.ini, and the connection bootstrap, which runs whenever the window becomes active.
class TLoginForm : public QDialog
{
    Q_OBJECT
public:
    explicit TLoginForm(QWidget* parent = nullptr);
    ~TLoginForm() override;

    QLineEdit* KodEdit;
    QLineEdit* SifreEdit;
    QCheckBox* HatirlaCheck;
    QPushButton* GirisButton;
    QPushButton* IptalButton;
    QLabel* BigPicture;
    QLabel* BottomStrip;
    QGroupBox* UserSlotGroup; // hidden: "1. Kullanıcı" to "5. Kullanıcı"

    // The user slot group: selected index (-1 none) and the value of the choice (1 to 5).
    int userSlotIndex() const;
    void setUserSlotIndex(int index);
    int userSlot() const;

    // The basket query, lines as the product and basket screens load them into BasketGet.
    QStringList basketStatement() const { return m_basketStatement; }

    bool signedIn() const { return m_signedIn; }
    // The component that reads the processor id (replaced to stand for another computer).
    void setProcessorInformation(std::unique_ptr<ProcessorInformation> information);
    ConnectionBootstrap* bootstrap() const { return m_bootstrap.get(); }

    void FormShow();
    void FormActivate();
    void GirisClick();
    void IptalClick();
    void HatirlaClick();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setTitles(const QString& title);
    void signIn();
    bool guardAllowsSignIn() const;

    QButtonGroup* m_slots;
    QStringList m_basketStatement;
    std::unique_ptr<ProcessorInformation> m_processor;
    std::unique_ptr<ConnectionBootstrap> m_bootstrap;
    bool m_shown = false;
    bool m_bootstrapRunning = false;
    bool m_skipNextActivation = false;
    bool m_signedIn = false;
};

// Registry reference of the login window.
extern TLoginForm* LoginForm;
