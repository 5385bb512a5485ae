/*
 * Turns a text of allowed characters into pieces, one for single characters and one for each
 * range, and checks values against them. SetValidCharsString rebuilds the whole list, and IsValid
 * then tests a value's characters in order, stopping to word a message at the first one that no
 * piece accepts. Registration gives VorantCreateValidator a function that builds a validator from
 * an attribute's metadata, and lists the class in the validator factory.
 */
#include "VorantStandardValidators.h"

#include "VorantValidation.h"

namespace {

QString SInvalidValue() { return QStringLiteral("Valore non valido \"%1\" per l'attributo %2('%3')"); }
QString SInvalidChar() { return QStringLiteral("Carattere non valido '%1' (#%2). Caratteri validi sono '%3'"); }

const QChar RangeDot = QLatin1Char('.');

// A validator for the metadata when its ValidCharsString allows less than everything.
TVorantValidator *CreateCharSetValidator(TVorantAttributeMetadata *metadata)
{
    // An empty text means no limit, so no validator is made; one built from it would refuse all
    // but the three control characters.
    if (!metadata || metadata->ValidCharsString().isEmpty())
        return nullptr;
    auto validator = std::make_unique<TVorantCharSetValidator>(TInstanceArg(metadata));
    validator->SetValidCharsString(metadata->ValidCharsString());
    // The caller takes over the validator; up to here the unique_ptr frees it should the parsing
    // throw.
    return validator.release();
}

} // namespace

TVorantCharSetPieceValidator::~TVorantCharSetPieceValidator() = default;

// ---------------------------------------------------------------------------------------
// TVorantCharsPieceValidator

TVorantCharsPieceValidator::TVorantCharsPieceValidator()
    : m_validChars(QStringLiteral("\b\n\r"))
{
}

bool TVorantCharsPieceValidator::AddChar(QChar ch)
{
    if (m_validChars.contains(ch))
        return false;
    m_validChars.append(ch);
    return true;
}

void TVorantCharsPieceValidator::RemoveLastChar()
{
    // Drops the newest character whatever it is, so it may only follow an AddChar that answered
    // true; otherwise a control character from the constructor could go.
    m_validChars.chop(1);
}

// ---------------------------------------------------------------------------------------
// TVorantCharRangePieceValidator

void TVorantCharRangePieceValidator::SetValidChars(QChar validFrom, QChar validTo)
{
    // A range written backwards still works: "9..0" is kept as 0 to 9, while unordered ends would
    // accept nothing.
    m_validFrom = qMin(validFrom, validTo);
    m_validTo = qMax(validFrom, validTo);
}

QString TVorantCharRangePieceValidator::ValidCharsAsString() const
{
    return m_validFrom + QStringLiteral("..") + m_validTo;
}

// ---------------------------------------------------------------------------------------
// TVorantCharSetValidator

TVorantCharSetValidator::TVorantCharSetValidator(const TInstanceArg &arg) : TVorantValidator(arg)
{
    // Parsing an empty text puts the single-character piece in place, so Items(0) exists before a
    // real text is set.
    SetValidCharsString(QString());
}

TVorantCharSetValidator::~TVorantCharSetValidator() = default;

void TVorantCharSetValidator::SetValidCharsString(const QString &validChars)
{
    m_validChars = validChars;
    m_pieces.clear();
    auto singles = std::make_unique<TVorantCharsPieceValidator>();
    // The reference outlives the move and the growth of m_pieces, because only the owning pointer
    // changes place, not the piece.
    TVorantCharsPieceValidator &chars = *singles;
    m_pieces.push_back(std::move(singles));
    // A range's first character was added as a single character by the step before,
    // unless it was there already or ended another range: only then is it taken back.
    bool lastAdded = false;
    const qsizetype length = validChars.size();
    qsizetype i = 0;
    while (i < length) {
        // Two dots make a range only between two characters, and i < length - 2 keeps at(i + 2)
        // inside the text. The dots of "..a" and "a.." are therefore plain characters.
        const bool startsRange = validChars.at(i) == RangeDot && i > 0 && i < length - 2
            && validChars.at(i + 1) == RangeDot;
        if (!startsRange) {
            lastAdded = chars.AddChar(validChars.at(i));
            ++i;
            continue;
        }
        // In "a..z_" the a is first added as a single; the dots at 1 then make the range a to z
        // and take the a back, i moves to 4, and _ stays a single.
        m_pieces.push_back(std::make_unique<TVorantCharRangePieceValidator>(validChars.at(i - 1), validChars.at(i + 2)));
        if (lastAdded)
            chars.RemoveLastChar();
        lastAdded = false;
        i += 3;
    }
}

const TVorantCharSetPieceValidator *TVorantCharSetValidator::Items(int index) const
{
    if (index < 0 || index >= Count())
        ListIndexError(index);
    return m_pieces[std::size_t(index)].get();
}

bool TVorantCharSetValidator::IsValidChar(QChar ch) const
{
    for (const auto &piece : m_pieces) {
        if (piece->IsValidChar(ch))
            return true;
    }
    return false;
}

bool TVorantCharSetValidator::IsValid(TVorantAbstractAttribute *attribute, const QString &value,
                                      QString &validationErrorText)
{
    validationErrorText.clear();
    // Goes by 16-bit units, so a character beyond U+FFFF is tested as its two surrogates.
    for (const QChar ch : value) {
        if (IsValidChar(ch))
            continue;
        const TVorantAttributeMetadata *metadata = Metadata();
        const QString attributeClassName = attribute ? attribute->ClassName()
            : metadata                               ? metadata->AttributeClassName()
                                                     : QString();
        const QString attributeName = metadata ? metadata->Name() : QString();
        // The texts go into one arg call, because chained calls would also replace a "%2" that the
        // value itself contains.
        validationErrorText = SInvalidValue().arg(value, attributeClassName, attributeName) + QStringLiteral("\r\n")
            + SInvalidChar().arg(QString(ch), QString::number(ch.unicode()), m_validChars);
        return false;
    }
    return true;
}

void VorantRegisterStandardValidators()
{
    VorantCreateValidator().Override(&TVorantCharSetValidator::staticMetaObject,
                                     [](TClass, TVorantAttributeMetadata *metadata) {
                                         return CreateCharSetValidator(metadata);
                                     });
    TVorantValidatorFactory &factory = VorantValidatorFactory();
    // Removing the class before adding it lets registration be run again from the same starting
    // point.
    factory.RemoveValidatorClass(&TVorantCharSetValidator::staticMetaObject);
    factory.AddValidatorClass(&TVorantCharSetValidator::staticMetaObject);
}

void VorantUnregisterStandardValidators()
{
    // Takes back the factory entry only; the creation function set by the registration stays.
    VorantValidatorFactory().RemoveValidatorClass(&TVorantCharSetValidator::staticMetaObject);
}
