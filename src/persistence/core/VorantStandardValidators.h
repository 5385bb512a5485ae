#pragma once

// The character-set validator: each character of a value must be one that the attribute
// metadata's ValidCharsString allows. The text lists single characters and ranges
// written as a character, "..", and a second character ("a..zA..Z0..9_"); backspace,
// line feed and carriage return are always allowed.

#include "VorantMetadata.h"

#include <QString>

#include <memory>
#include <vector>

// One piece of a character set.
class TVorantCharSetPieceValidator
{
public:
    virtual ~TVorantCharSetPieceValidator();
    // The characters accepted, as written in a ValidCharsString.
    virtual QString ValidCharsAsString() const { return QString(); }
    virtual bool IsValidChar(QChar ch) const = 0;
};

// Single characters, each once; backspace, line feed and carriage return from the start.
class TVorantCharsPieceValidator : public TVorantCharSetPieceValidator
{
public:
    TVorantCharsPieceValidator();

    QString ValidChars() const { return m_validChars; }
    // Appends the character unless present; whether it was appended.
    bool AddChar(QChar ch);
    // Removes the last character; nothing when there is none.
    void RemoveLastChar();
    bool IsValidChar(QChar ch) const override { return m_validChars.contains(ch); }
    QString ValidCharsAsString() const override { return m_validChars; }

private:
    QString m_validChars;
};

// The characters between two, both included, by their 16-bit codes.
class TVorantCharRangePieceValidator : public TVorantCharSetPieceValidator
{
public:
    TVorantCharRangePieceValidator(QChar validFrom, QChar validTo) { SetValidChars(validFrom, validTo); }

    QChar ValidFrom() const { return m_validFrom; }
    QChar ValidTo() const { return m_validTo; }
    // The smaller character becomes ValidFrom, the larger ValidTo.
    void SetValidChars(QChar validFrom, QChar validTo);
    bool IsValidChar(QChar ch) const override { return m_validFrom <= ch && ch <= m_validTo; }
    QString ValidCharsAsString() const override;

private:
    QChar m_validFrom;
    QChar m_validTo;
};

// Checks each character of a value against the pieces built from the metadata's
// ValidCharsString: the single characters first, then the ranges in their order.
class TVorantCharSetValidator : public TVorantValidator
{
    Q_OBJECT

public:
    explicit TVorantCharSetValidator(const TInstanceArg &arg = {});
    ~TVorantCharSetValidator() override;

    // Replaces the pieces by those the text describes.
    void SetValidCharsString(const QString &validChars);
    int Count() const { return int(m_pieces.size()); }
    const TVorantCharSetPieceValidator *Items(int index) const;

    // False at the first character no piece accepts, with the text "Valore non valido
    // \"%s\" per l'attributo %s('%s')", CR LF, "Carattere non valido '%s' (#%d).
    // Caratteri validi sono '%s'". An empty value is valid.
    bool IsValid(TVorantAbstractAttribute *attribute, const QString &value, QString &validationErrorText) override;

private:
    bool IsValidChar(QChar ch) const;

    QString m_validChars;
    std::vector<std::unique_ptr<TVorantCharSetPieceValidator>> m_pieces;
};

// Registers the character-set validator with the validator factory, and takes it out again.
void VorantRegisterStandardValidators();
void VorantUnregisterStandardValidators();
