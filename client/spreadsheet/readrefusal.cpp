/*
 * Holds the Turkish texts of refusals and throws them. The text functions only build a string, so
 * a reader picks one and hands it to refuse(), where it becomes the message of a
 * std::runtime_error; refuseDamaged() is the short way for the text used on broken input.
 */
#include "readrefusal.h"

#include <stdexcept>

namespace ReadRefusal {

void refuse(const QString& why)
{
    // toStdString() encodes as UTF-8, so what() must be decoded as UTF-8 to keep the Turkish
    // letters.
    throw std::runtime_error(why.toStdString());
}

void refuseDamaged()
{
    refuse(damaged());
}

QString damaged()
{
    return QStringLiteral("dosya bozuk ya da eksik; Excel'de açıp yeniden kaydedip deneyiniz.");
}

QString passwordProtected()
{
    return QStringLiteral("dosya parola ile korunuyor; parolayı kaldırıp yeniden kaydediniz.");
}

QString tooManyCells()
{
    return QStringLiteral("dosyada bir sipariş listesi için çok fazla dolu hücre var; kod ve miktar "
                          "sütunlarını yeni bir dosyaya kopyalayıp deneyiniz.");
}

QString tooMuchText()
{
    return QStringLiteral("dosyadaki metin bir sipariş listesi için çok uzun; kod ve miktar sütunlarını "
                          "yeni bir dosyaya kopyalayıp deneyiniz.");
}

QString columnBeyondLast()
{
    return QStringLiteral("dosyada Excel'in son sütunu XFD'nin ötesinde hücre var; dosya bozuk.");
}

QString documentTypeDefinition()
{
    return QStringLiteral("dosyada Excel'in yazmadığı bir belge tanımı (DTD) var; dosya açılmadı.");
}

QString fileTooLarge(qint64 bytes, qint64 limit)
{
    // The size is rounded up, the limit down: one byte over 32 MB reads as 33 MB against 32, not
    // as 32 against 32.
    return QStringLiteral("dosya bir sipariş listesi için çok büyük (%1 MB; en fazla %2 MB).")
        .arg((bytes + 1024 * 1024 - 1) / (1024 * 1024))
        .arg(limit / (1024 * 1024));
}

QString outOfMemory()
{
    return QStringLiteral("dosyayı okumaya bellek yetmedi; listeyi bölerek deneyiniz.");
}

} // namespace ReadRefusal
