/*
 * Parses a text of valid characters into ranges and answers whether a character lies in them. The
 * 8-bit part leaves as a platform set through Latin1Set, while characters from 256 up are decided
 * by Accepts, which the text field classes call from IsValidChar. Two free functions tie this to
 * fields: one picks the class for a field type, the other finds the wide part of a field already
 * made.
 */
#include "VorantExposerFields.h"

#include "FieldClasses.h"

TVorantCharRanges TVorantCharRanges::FromValidChars(const QString &valid)
{
    TVorantCharRanges result;
    for (int i = 0; i < valid.size(); ++i) {
        const char16_t first = valid.at(i).unicode();
        // With "a..c" the text has four characters, so i + 3 is in range: a and c go in alone,
        // then a to c, and i skips to the end. "c..a" keeps just c and a. In "a.." no end follows,
        // so the dots are ordinary members.
        if (i + 3 < valid.size() && valid.mid(i + 1, 2) == QLatin1String("..")) {
            const char16_t last = valid.at(i + 3).unicode();
            result.m_ranges.emplace_back(first, first);
            result.m_ranges.emplace_back(last, last);
            if (last > first)
                result.m_ranges.emplace_back(first, last);
            i += 3;
            continue;
        }
        result.m_ranges.emplace_back(first, first);
    }
    return result;
}

bool TVorantCharRanges::Contains(char16_t code) const
{
    for (const auto &[first, last] : m_ranges) {
        if (code >= first && code <= last)
            return true;
    }
    return false;
}

TFieldChars TVorantCharRanges::Latin1Set() const
{
    TFieldChars chars;
    for (const auto &[first, last] : m_ranges) {
        for (char32_t code = first; code <= last && code < chars.size(); ++code)
            chars.set(code);
    }
    return chars;
}

bool TVorantWideValidChars::Accepts(QChar ch, bool platformAnswer) const
{
    if (ch.unicode() < 256 || m_ranges.IsEmpty())
        return platformAnswer;
    return m_ranges.Contains(ch.unicode());
}

TFieldClass VorantExposerFieldClass(TFieldType type)
{
    switch (type) {
    case ftString: case ftFixedChar: return &TVorantStringField::staticMetaObject;
    case ftWideString: case ftFixedWideChar: return &TVorantWideStringField::staticMetaObject;
    case ftMemo: case ftFmtMemo: return &TVorantMemoField::staticMetaObject;
    case ftWideMemo: return &TVorantWideMemoField::staticMetaObject;
    default: return DefaultFieldClass(type);
    }
}

TVorantWideValidChars *VorantWideValidChars(TField *field)
{
    if (auto *text = qobject_cast<TVorantStringField *>(field))
        return text;
    if (auto *wide = qobject_cast<TVorantWideStringField *>(field))
        return wide;
    if (auto *memo = qobject_cast<TVorantMemoField *>(field))
        return memo;
    if (auto *wideMemo = qobject_cast<TVorantWideMemoField *>(field))
        return wideMemo;
    return nullptr;
}
