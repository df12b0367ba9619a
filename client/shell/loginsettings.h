#pragma once

#include <QString>

// Login.ini in the program folder: every setting the client keeps between runs.
//
//   [CariKod]  Kod=<customer code as typed>
//   [Sırano]   Sıra=<selected index of the user slot group, 0 to 4>
//   [Style]    Theme=<skin name>
//   [UserInfo] RememberPass=1|0
//              MyPass=<remembered password, protected, radix-64>
//
// The remembered password is protected for the signed-in operating system user and written
// radix-64. The older form (radix-64 of the password itself) is still read.
class LoginSettings
{
public:
    LoginSettings();
    explicit LoginSettings(const QString& path);

    QString path() const { return m_path; }
    bool exists() const;

    QString customerCode() const;
    void setCustomerCode(const QString& code);

    // The index as stored; a value that is not an integer between 0 and 4 reads as 0.
    int userSlotIndex() const;
    void setUserSlotIndex(int index);

    QString theme() const;
    void setTheme(const QString& name);

    bool remembersPassword() const;
    void setRemembersPassword(bool remember);

    // The password read back from MyPass; empty when none can be read.
    QString rememberedPassword() const;
    // The password is protected first; then RememberPass = "1" and MyPass = its protected form
    // (empty for an empty password). When the password cannot be protected nothing of it is kept
    // (RememberPass "0", MyPass empty), so the file never pairs the flag with an older password;
    // the answer is then false.
    bool rememberPassword(const QString& password);
    // RememberPass = "0" and MyPass empty.
    void forgetPassword();

    // The MyPass value of a password, and the password of a MyPass value (either form).
    static QString protectedForm(const QString& password);
    static QString passwordFromStored(const QString& stored);

private:
    QString m_path;
};
