#pragma once

// What the data packet's reader and writer share: the value texts of every kind of stored
// value, the form of the characters XML 1.0 cannot carry, and the names a packet can hold.
// Only the packet's own sources include this header.

#include "DataTypes.h"
#include "DateUtils.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <string_view>

// XML 1.0 has no form, not even a character reference, for the control characters below
// U+0020 other than tab, LF and CR. The packet writes such a character as the private-use
// character U+F700 + its code, and a character of the text itself in U+F700..U+F720 after
// the escape U+F720, so that every text reads back exactly and the packet stays XML that
// any reader or stylesheet takes.
constexpr char16_t ControlCharBase = 0xF700;
constexpr char16_t ControlCharEscape = 0xF720;

inline bool IsForbiddenControl(uint code)
{
    return code < 0x20 && code != 0x09 && code != 0x0A && code != 0x0D;
}

inline bool IsControlForm(uint code)
{
    return code >= ControlCharBase && code <= ControlCharEscape;
}

// The PARAMS attribute that says a change log's modification rows hold every value of their
// record, so that a missing attribute there is a null as anywhere else. Packets without it
// leave the unchanged values out of modification rows.
constexpr const char *WholeRowsParam = "CHANGE_LOG_WHOLE_ROWS";

// Whether UTF-8 bytes hold a character of U+F700..U+F720 (bytes EF 9C 80 to EF 9C A0).
bool HasControlForm(std::string_view utf8);
// Turns the control form back into the characters it stands for.
QString RestoreControlChars(QStringView text);
// The text of an attribute's UTF-8 bytes, with the control form turned back.
QString PacketText(std::string_view utf8);

// Turns the character references "&#N;" of forbidden control characters, which XML
// parsers refuse, into references of their private-use form; answers the bytes unchanged
// when there are none. Files written before the control form carry such references.
QByteArray ProtectControlReferences(const QByteArray &bytes);

// Reads the value text of a field type (UTF-8 bytes of the attribute) into the stored
// value; false when the text is no value of the type or out of its range.
bool ParsePacketValue(const TFieldTypeInfo &type, std::string_view text, QVariant &value);
// Appends the text of a stored value that is not text (numbers, booleans, dates, bytes),
// which is ASCII and needs no escaping.
void AppendPacketValueAscii(QByteArray &out, TFieldStorage storage, const QVariant &value);

// The date-times a packet can write: years 1 to 9999 ("yyyymmdd").
bool IsPacketDateTime(double value);
// Whether the name can be an attribute name of a row: an XML name without ":", and not
// "xmlns", which declares a namespace.
bool IsPacketName(const QString &name);
