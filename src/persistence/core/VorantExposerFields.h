#pragma once

// The field classes an exposer makes for its text fields. The platform's set of valid
// characters holds the 8-bit range only; the model's valid characters of an attribute may
// name any character, so these fields also accept the characters of the ranges that lie
// above it.

#include "FieldsBlob.h"
#include "FieldsText.h"

#include <QString>

#include <utility>
#include <vector>

// Character ranges, both ends included.
class TVorantCharRanges
{
public:
    // Each character is a member; "x..y" adds the characters from x to y (none when y is
    // lower than x).
    static TVorantCharRanges FromValidChars(const QString &valid);

    bool Contains(char16_t code) const;
    bool IsEmpty() const { return m_ranges.empty(); }
    // The members below 256, as the platform's set holds them.
    TFieldChars Latin1Set() const;

private:
    std::vector<std::pair<char16_t, char16_t>> m_ranges;
};

// The wide part of a field's valid characters: set by the exposer from the model.
class TVorantWideValidChars
{
public:
    void SetRanges(const TVorantCharRanges &ranges) { m_ranges = ranges; }
    // A character above the 8-bit range: a member of the ranges when the field is
    // restricted, else whatever the platform's set answers.
    bool Accepts(QChar ch, bool platformAnswer) const;

private:
    TVorantCharRanges m_ranges;
};

class TVorantStringField : public TStringField, public TVorantWideValidChars
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TVorantStringField(TComponent *owner = nullptr) : TStringField(owner) {}
    bool IsValidChar(QChar ch) const override { return Accepts(ch, TStringField::IsValidChar(ch)); }
};

class TVorantWideStringField : public TWideStringField, public TVorantWideValidChars
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TVorantWideStringField(TComponent *owner = nullptr) : TWideStringField(owner) {}
    bool IsValidChar(QChar ch) const override { return Accepts(ch, TWideStringField::IsValidChar(ch)); }
};

class TVorantMemoField : public TMemoField, public TVorantWideValidChars
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TVorantMemoField(TComponent *owner = nullptr) : TMemoField(owner) {}
    bool IsValidChar(QChar ch) const override { return Accepts(ch, TMemoField::IsValidChar(ch)); }
};

class TVorantWideMemoField : public TWideMemoField, public TVorantWideValidChars
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TVorantWideMemoField(TComponent *owner = nullptr) : TWideMemoField(owner) {}
    bool IsValidChar(QChar ch) const override { return Accepts(ch, TWideMemoField::IsValidChar(ch)); }
};

// The exposer's class for a field type: these classes for text, the platform's otherwise.
TFieldClass VorantExposerFieldClass(TFieldType type);
// The wide part of a field made by an exposer; nullptr for other fields.
TVorantWideValidChars *VorantWideValidChars(TField *field);
