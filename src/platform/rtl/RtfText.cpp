/*
 * Turns text into ASCII RTF escapes, choosing a byte escape or a Unicode escape by whether the
 * character fits Windows-1252.
 */
#include "RtfText.h"

#include "TextFiles.h"

#include <algorithm>

void AppendRtfCharacter(QString &rtf, QChar ch)
{
    const QString single(ch);
    if (!FitsWindows1252(single)) {
        rtf += QStringLiteral("\\u%1?").arg(static_cast<qint16>(ch.unicode()));
        return;
    }
    static constexpr char Hex[] = "0123456789abcdef";
    const auto byte = static_cast<unsigned char>(EncodeWindows1252(single).front());
    rtf += QLatin1String("\\'");
    rtf += QLatin1Char(Hex[byte >> 4]);
    rtf += QLatin1Char(Hex[byte & 0xF]);
}

QString RtfEncodeNonAscii(const QString &text)
{
    // Plain ASCII needs no rebuilding.
    if (std::all_of(text.begin(), text.end(), [](QChar ch) { return ch.unicode() < 128; }))
        return text;
    QString encoded;
    encoded.reserve(text.size() + 16);
    for (const QChar ch : text) {
        if (ch.unicode() < 128)
            encoded += ch;
        else
            AppendRtfCharacter(encoded, ch);
    }
    return encoded;
}
