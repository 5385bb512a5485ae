/*
 * Converts GUIDs between the TGUID record, QUuid, the braced text and the two 32-character
 * hexadecimal forms. The hexadecimal forms go through an array of 16 bytes: one pair of functions
 * orders the bytes as the text shows them, another as memory holds them, and both share the same
 * digit helpers. The braced text is the text-order form with punctuation added or removed. The Try
 * functions report bad input by returning false and set their result only on success; StringToGUID
 * turns that false into an exception.
 */
#include "Guids.h"
#include "Exceptions.h"

namespace {

// Gives 0 to 15 for a digit of either case and -1 for anything else, so a caller need only test
// the sign.
int HexValue(QChar ch)
{
    const char16_t code = ch.unicode();
    if (code >= '0' && code <= '9')
        return code - '0';
    if (code >= 'A' && code <= 'F')
        return code - 'A' + 10;
    if (code >= 'a' && code <= 'f')
        return code - 'a' + 10;
    return -1;
}

// Two characters make one byte, high digit first: "A1" gives 10 * 16 + 1 = 161. On a bad digit the
// bytes before it are already filled, so callers decode into a local array and use it only after
// true.
bool HexBytes(const QString &hex, std::array<quint8, 16> &bytes)
{
    if (hex.size() != 32)
        return false;
    for (int i = 0; i < 16; ++i) {
        const int high = HexValue(hex.at(2 * i));
        const int low = HexValue(hex.at(2 * i + 1));
        if (high < 0 || low < 0)
            return false;
        bytes[size_t(i)] = quint8(high * 16 + low);
    }
    return true;
}

QString BytesToHex(const quint8 *bytes, int count)
{
    static const char digits[] = "0123456789ABCDEF";
    // The string may start uninitialized because the loop writes both characters of each byte.
    QString hex(count * 2, Qt::Uninitialized);
    for (int i = 0; i < count; ++i) {
        hex[2 * i] = QLatin1Char(digits[bytes[i] >> 4]);
        hex[2 * i + 1] = QLatin1Char(digits[bytes[i] & 15]);
    }
    return hex;
}

// The 16 bytes in the order the usual text writes them.
std::array<quint8, 16> TextOrderBytes(const TGUID &guid)
{
    std::array<quint8, 16> bytes{};
    bytes[0] = quint8(guid.D1 >> 24);
    bytes[1] = quint8(guid.D1 >> 16);
    bytes[2] = quint8(guid.D1 >> 8);
    bytes[3] = quint8(guid.D1);
    bytes[4] = quint8(guid.D2 >> 8);
    bytes[5] = quint8(guid.D2);
    bytes[6] = quint8(guid.D3 >> 8);
    bytes[7] = quint8(guid.D3);
    for (int i = 0; i < 8; ++i)
        bytes[size_t(8 + i)] = guid.D4[size_t(i)];
    return bytes;
}

TGUID FromTextOrderBytes(const std::array<quint8, 16> &bytes)
{
    TGUID guid;
    // The bytes are widened before the shift: as a plain int, 0x80 or more shifted by 24 would
    // reach the sign bit.
    guid.D1 = quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 | quint32(bytes[2]) << 8 | bytes[3];
    guid.D2 = quint16(bytes[4] << 8 | bytes[5]);
    guid.D3 = quint16(bytes[6] << 8 | bytes[7]);
    for (int i = 0; i < 8; ++i)
        guid.D4[size_t(i)] = bytes[size_t(8 + i)];
    return guid;
}

} // namespace

TGUID CreateGUID()
{
    return QUuidToGUID(QUuid::createUuid());
}

QString GUIDToString(const TGUID &guid)
{
    const QString hex = GUIDToTextOrderHex(guid);
    // The cuts at 0, 8, 12, 16 and 20 give the groups of 8, 4, 4, 4 and 12 digits.
    return QLatin1Char('{') + hex.mid(0, 8) + QLatin1Char('-') + hex.mid(8, 4) + QLatin1Char('-') + hex.mid(12, 4)
           + QLatin1Char('-') + hex.mid(16, 4) + QLatin1Char('-') + hex.mid(20, 12) + QLatin1Char('}');
}

bool TryStringToGUID(const QString &text, TGUID &guid)
{
    QString body = text.trimmed();
    // Braces come off only as a pair; a single one leaves 37 characters, which the length test
    // rejects.
    if (body.startsWith(QLatin1Char('{')) && body.endsWith(QLatin1Char('}')))
        body = body.mid(1, body.size() - 2);
    if (body.size() != 36)
        return false;
    // The length test above makes these positions valid to read.
    for (int position : {8, 13, 18, 23}) {
        if (body.at(position) != QLatin1Char('-'))
            return false;
    }
    // This removes every dash, so a surplus one among the digits leaves fewer than 32 characters
    // and the decoding fails.
    body.remove(QLatin1Char('-'));
    return TryTextOrderHexToGUID(body, guid);
}

TGUID StringToGUID(const QString &text)
{
    TGUID guid;
    if (!TryStringToGUID(text, guid))
        throw EConvertError(QStringLiteral("'%1' is not a valid GUID value").arg(text));
    return guid;
}

QString GUIDToTextOrderHex(const TGUID &guid)
{
    const auto bytes = TextOrderBytes(guid);
    return BytesToHex(bytes.data(), 16);
}

QString GUIDToMemoryOrderHex(const TGUID &guid)
{
    const auto bytes = GUIDToBytes(guid);
    return BytesToHex(bytes.data(), 16);
}

bool TryTextOrderHexToGUID(const QString &hex, TGUID &guid)
{
    std::array<quint8, 16> bytes{};
    if (!HexBytes(hex, bytes))
        return false;
    guid = FromTextOrderBytes(bytes);
    return true;
}

bool TryMemoryOrderHexToGUID(const QString &hex, TGUID &guid)
{
    std::array<quint8, 16> bytes{};
    if (!HexBytes(hex, bytes))
        return false;
    guid = BytesToGUID(bytes);
    return true;
}

std::array<quint8, 16> GUIDToBytes(const TGUID &guid)
{
    // Shifting instead of copying memory gives the same order on any processor: a D1 of 0x00112233
    // becomes 33 22 11 00.
    std::array<quint8, 16> bytes{};
    for (int i = 0; i < 4; ++i)
        bytes[size_t(i)] = quint8(guid.D1 >> (8 * i));
    bytes[4] = quint8(guid.D2);
    bytes[5] = quint8(guid.D2 >> 8);
    bytes[6] = quint8(guid.D3);
    bytes[7] = quint8(guid.D3 >> 8);
    for (int i = 0; i < 8; ++i)
        bytes[size_t(8 + i)] = guid.D4[size_t(i)];
    return bytes;
}

TGUID BytesToGUID(const std::array<quint8, 16> &bytes)
{
    TGUID guid;
    guid.D1 = quint32(bytes[3]) << 24 | quint32(bytes[2]) << 16 | quint32(bytes[1]) << 8 | bytes[0];
    guid.D2 = quint16(bytes[5] << 8 | bytes[4]);
    guid.D3 = quint16(bytes[7] << 8 | bytes[6]);
    for (int i = 0; i < 8; ++i)
        guid.D4[size_t(i)] = bytes[size_t(8 + i)];
    return guid;
}

TGUID QUuidToGUID(const QUuid &uuid)
{
    TGUID guid;
    // QUuid holds the same three groups as numbers, so no bytes are swapped here.
    guid.D1 = uuid.data1;
    guid.D2 = uuid.data2;
    guid.D3 = uuid.data3;
    for (int i = 0; i < 8; ++i)
        guid.D4[size_t(i)] = uuid.data4[i];
    return guid;
}

QUuid GUIDToQUuid(const TGUID &guid)
{
    return QUuid(guid.D1, guid.D2, guid.D3, guid.D4[0], guid.D4[1], guid.D4[2], guid.D4[3], guid.D4[4],
                 guid.D4[5], guid.D4[6], guid.D4[7]);
}
