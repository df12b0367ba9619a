#include "updateattempts.h"

#include "inifile.h"
#include "messageservice.h"
#include "programfolder.h"

#include <QLocale>
#include <cmath>
#include <stdexcept>

namespace {
const QString Section = QStringLiteral("Attempt");
const QString ReleaseKey = QStringLiteral("Release");
const QString StartedAtKey = QStringLiteral("StartedAt");
const QString ToldKey = QStringLiteral("Told");

// Releases are compared to a millionth, as the bootstrap compares them with its own.
bool sameRelease(const QString& recorded, double announced)
{
    bool isNumber = false;
    const double release = recorded.toDouble(&isNumber);
    return isNumber && std::llround(release * 1e6) == std::llround(announced * 1e6);
}
} // namespace

UpdateAttempts::UpdateAttempts(const QString& path) : m_path(path) {}

QString UpdateAttempts::defaultPath()
{
    return ProgramFolder::filePath(QStringLiteral("UpdateAttempt.ini"));
}

bool UpdateAttempts::beginAttempt(double announced, const QDateTime& now)
{
    if (isRecentAttemptFor(announced, now)) {
        tellOnce(announced);
        return false;
    }
    IniFile record(m_path);
    const bool sameAsBefore = sameRelease(record.readString(Section, ReleaseKey), announced);
    try {
        record.writeString(Section, ReleaseKey,
                           QString::number(announced, 'g', QLocale::FloatingPointShortest));
        record.writeString(Section, StartedAtKey, now.toUTC().toString(Qt::ISODate));
        // The dealer hears of a failed release once, not after every daily attempt.
        if (!sameAsBefore)
            record.writeInteger(Section, ToldKey, 0);
    } catch (const std::runtime_error&) {
        Messages().showMessage(
            QStringLiteral("Velmora Ruv B2B güncelleştirmesi başlatılamadı, çünkü program "
                           "klasörüne yazılamıyor. Lütfen B2B uygulamasını yönetici olarak "
                           "çalıştırınız."));
        return false;
    }
    return true;
}

bool UpdateAttempts::isRecentAttemptFor(double announced, const QDateTime& now) const
{
    const IniFile record(m_path);
    if (!sameRelease(record.readString(Section, ReleaseKey), announced))
        return false;
    const QDateTime startedAt = QDateTime::fromString(record.readString(Section, StartedAtKey), Qt::ISODate);
    if (!startedAt.isValid())
        return false;
    // A clock set back makes the attempt look as if it lay ahead; it is then tried again.
    const qint64 elapsed = startedAt.secsTo(now);
    return elapsed >= 0 && elapsed < retryAfterSeconds;
}

void UpdateAttempts::tellOnce(double announced)
{
    IniFile record(m_path);
    if (record.readInteger(Section, ToldKey, 0) != 0)
        return;
    // Written before the box is shown: closing the box activates the login window again, and
    // that run of the bootstrap must find the dealer told.
    try {
        record.writeInteger(Section, ToldKey, 1);
    } catch (const std::runtime_error&) {
        // A record that cannot be written now means telling the dealer at each start, not never.
    }
    Messages().showMessage(
        QStringLiteral(
            "Velmora Ruv B2B %1 sürümüne güncelleştirme kurulamadı. Program şimdilik kullandığınız "
            "sürümle çalışacak; güncelleştirme yarın yeniden denenecek. Sorun sürerse lütfen Velmora "
            "Ruv yetkilisi ile iletişime geçiniz.")
            .arg(QLocale().toString(announced, 'g', QLocale::FloatingPointShortest)));
}
