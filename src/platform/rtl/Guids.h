#pragma once

#include <QMetaType>
#include <QString>
#include <QUuid>

#include <array>
#include <cstdint>

// A GUID as the original holds it: a 32-bit group, two 16-bit groups and eight bytes.
// Besides the usual text "{XXXXXXXX-XXXX-...}" it has two 32-character forms: text order
// (the usual text without braces and dashes) and memory order (the 16 bytes as they lie
// in memory, where the first three groups are least significant byte first).
struct TGUID
{
    quint32 D1 = 0;
    quint16 D2 = 0;
    quint16 D3 = 0;
    std::array<quint8, 8> D4{};

    bool operator==(const TGUID &other) const = default;
    bool IsNull() const { return *this == TGUID(); }
};

TGUID CreateGUID();
// "{00112233-4455-6677-8899-AABBCCDDEEFF}", upper case.
QString GUIDToString(const TGUID &guid);
// Accepts the text with or without braces; raises EConvertError for anything else.
TGUID StringToGUID(const QString &text);
bool TryStringToGUID(const QString &text, TGUID &guid);
QString GUIDToTextOrderHex(const TGUID &guid);
QString GUIDToMemoryOrderHex(const TGUID &guid);
// Reads either 32-character form back.
bool TryTextOrderHexToGUID(const QString &hex, TGUID &guid);
bool TryMemoryOrderHexToGUID(const QString &hex, TGUID &guid);
// The 16 bytes in memory order.
std::array<quint8, 16> GUIDToBytes(const TGUID &guid);
TGUID BytesToGUID(const std::array<quint8, 16> &bytes);

TGUID QUuidToGUID(const QUuid &uuid);
QUuid GUIDToQUuid(const TGUID &guid);

Q_DECLARE_METATYPE(TGUID)
