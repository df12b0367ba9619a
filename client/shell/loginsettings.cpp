#include "loginsettings.h"

#include "dataprotection.h"
#include "inifile.h"
#include "programfolder.h"
#include "radix64.h"

#include <stdexcept>

namespace {

// Given to both protect and unprotect, so the two calls must go on using the same value.
const QByteArray Purpose("b2bclient:Login.ini/UserInfo/MyPass");

const QString CariKod = QStringLiteral("CariKod");
const QString Sirano = QStringLiteral("Sırano");
const QString Style = QStringLiteral("Style");
const QString UserInfo = QStringLiteral("UserInfo");

} // namespace

LoginSettings::LoginSettings() : m_path(ProgramFolder::filePath(QStringLiteral("Login.ini"))) {}

LoginSettings::LoginSettings(const QString& path) : m_path(path) {}

bool LoginSettings::exists() const
{
    return IniFile(m_path).exists();
}

QString LoginSettings::customerCode() const
{
    return IniFile(m_path).readString(CariKod, QStringLiteral("Kod"));
}

void LoginSettings::setCustomerCode(const QString& code)
{
    IniFile(m_path).writeString(CariKod, QStringLiteral("Kod"), code);
}

int LoginSettings::userSlotIndex() const
{
    const int index = IniFile(m_path).readInteger(Sirano, QStringLiteral("Sıra"), 0);
    // A stored 4 is returned as it is; 5 or -1 becomes 0.
    return index >= 0 && index <= 4 ? index : 0;
}

// The index is written unchecked; the range is enforced on reading, so a stored -1 (no selection)
// comes back as 0.
void LoginSettings::setUserSlotIndex(int index)
{
    IniFile(m_path).writeInteger(Sirano, QStringLiteral("Sıra"), index);
}

QString LoginSettings::theme() const
{
    return IniFile(m_path).readString(Style, QStringLiteral("Theme"));
}

void LoginSettings::setTheme(const QString& name)
{
    IniFile(m_path).writeString(Style, QStringLiteral("Theme"), name);
}

// Nothing but the exact text "1" counts as yes.
bool LoginSettings::remembersPassword() const
{
    return IniFile(m_path).readString(UserInfo, QStringLiteral("RememberPass")) == QLatin1String("1");
}

// Changes the flag alone; MyPass keeps its value.
void LoginSettings::setRemembersPassword(bool remember)
{
    IniFile(m_path).writeString(UserInfo, QStringLiteral("RememberPass"),
                                remember ? QStringLiteral("1") : QStringLiteral("0"));
}

// Does not look at RememberPass; a caller that cares about the flag asks remembersPassword.
QString LoginSettings::rememberedPassword() const
{
    return passwordFromStored(IniFile(m_path).readString(UserInfo, QStringLiteral("MyPass")));
}

bool LoginSettings::rememberPassword(const QString& password)
{
    QString stored;
    // Protection comes before the first write, so a failure here cannot leave a half-updated pair
    // behind.
    try {
        stored = protectedForm(password);
    } catch (const std::runtime_error&) {
        forgetPassword();
        return false;
    }
    IniFile ini(m_path);
    ini.writeString(UserInfo, QStringLiteral("RememberPass"), QStringLiteral("1"));
    ini.writeString(UserInfo, QStringLiteral("MyPass"), stored);
    return true;
}

void LoginSettings::forgetPassword()
{
    IniFile ini(m_path);
    ini.writeString(UserInfo, QStringLiteral("RememberPass"), QStringLiteral("0"));
    ini.writeString(UserInfo, QStringLiteral("MyPass"), QString());
}

QString LoginSettings::protectedForm(const QString& password)
{
    // An empty password is stored as empty text, which passwordFromStored turns back into an empty
    // password.
    if (password.isEmpty())
        return QString();
    return Radix64::encodeBytes(DataProtection().protect(password.toUtf8(), Purpose));
}

QString LoginSettings::passwordFromStored(const QString& stored)
{
    const QByteArray bytes = Radix64::decodeBytes(stored);
    if (bytes.isEmpty())
        return QString();
    if (const std::optional<QByteArray> plain = DataProtection().unprotect(bytes, Purpose))
        return QString::fromUtf8(*plain);
    // A protected password that cannot be read back (another user's, a key lost or damaged) is
    // no password: nothing is remembered, rather than the sealed bytes shown as one.
    if (DataProtection::isProtectedForm(bytes))
        return QString();
    // The older form: the radix-64 text of the password itself.
    return QString::fromLatin1(bytes);
}
