/*
 * Turns bytes into 6-bit text and back. Both directions shift their input into a small bit buffer,
 * pending, and take out whole groups from its top, with bits counting what is still waiting.
 */
#include "radix64.h"

namespace Radix64 {

const QString& alphabet()
{
    static const QString characters =
        QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+/");
    return characters;
}

QString encodeBytes(const QByteArray& bytes)
{
    const QString& letters = alphabet();
    QString out;
    out.reserve((bytes.size() * 8 + 5) / 6);
    quint32 pending = 0;
    int bits = 0;
    for (const char byte : bytes) {
        // The cast to quint8 keeps a negative char from setting the higher bits of the buffer.
        pending = (pending << 8) | quint8(byte);
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += letters.at(int((pending >> bits) & 0x3F));
        }
        // Drops the bits already written; 0, 2 or 4 remain.
        pending &= (1u << bits) - 1;
    }
    // Byte 65 (01000001) gives 010000 = 16, "G"; the remaining 01 is filled up to 010000, again
    // "G".
    if (bits > 0)
        out += letters.at(int((pending << (6 - bits)) & 0x3F));
    return out;
}

QString encode(const QString& text, bool* ok)
{
    // Checked before converting, because toLatin1 would silently replace such characters.
    for (const QChar c : text) {
        if (c.unicode() > 255) {
            if (ok)
                *ok = false;
            return QString();
        }
    }
    if (ok)
        *ok = true;
    return encodeBytes(text.toLatin1());
}

QByteArray decodeBytes(const QString& text)
{
    const QString& letters = alphabet();
    QByteArray out;
    quint32 pending = 0;
    int bits = 0;
    for (const QChar c : text) {
        const int position = letters.indexOf(c);
        if (position < 0)
            break;
        pending = (pending << 6) | quint32(position);
        bits += 6;
        // "GG" collects 12 bits: the top 8 give 65 and the 4 filler bits are dropped.
        if (bits >= 8) {
            bits -= 8;
            out += char((pending >> bits) & 0xFF);
            pending &= (1u << bits) - 1;
        }
    }
    return out;
}

QString decode(const QString& text)
{
    return QString::fromLatin1(decodeBytes(text));
}

} // namespace Radix64
