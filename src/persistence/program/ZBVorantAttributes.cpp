/*
 * Gives persistent attributes the settings a program needs to show and check them: required,
 * visible and read-only state, position, limits and translated texts. The shared settings code has
 * no virtual dispatch: it asks for the kind, casts itself to the matching attribute class and
 * calls that class's Kind methods. Rarely set values live in blocks of a process-wide table keyed
 * by the settings' address, with a bit telling whether a block exists. Text attributes pass
 * changes on to the attributes linked for each enabled language. Assigning copies the value first
 * and the settings only from a source of the same class. Lists of references also report cleared
 * and moved details to their owning object.
 */
#include "ZBVorantAttributes.h"

#include "ZBVorantMessages.h"
#include "ZBVorantPersistence.h"

#include "DateText.h"
#include "Format.h"
#include "StringList.h"
#include "SysUtils.h"
#include "VorantPersistence.h"
#include "ZBStrUtils.h"

#include <QPointer>

#include <type_traits>

namespace {

const QString LineBreak = QStringLiteral("\r\n");

// The function lives in a local static, so it is constructed on first use and can be set or read
// during static initialisation of other sources. Until it is set it is empty.
TZBTranslateFunction &TranslateFunctionSlot()
{
    static TZBTranslateFunction function;
    return function;
}

// The match is exact, character for character: the same mask with another blank character or
// without the trailing blank counts as no time mask, and the attribute is then treated as a date.
bool IsTimeMask(const QString &mask)
{
    return mask == QLatin1String("!99:99:99;1; ") || mask == QLatin1String("!99:99;1; ");
}

// The text after the current one, on a line of its own when the current one is not empty.
QString AppendedLine(const QString &current, const QString &text)
{
    return current.isEmpty() ? text : current + LineBreak + text;
}

// Null when the attribute has no owner or one of another class, so callers test the result before
// using it.
TZBVorantObject *ProgramOwner(TVorantAttribute *attribute)
{
    return qobject_cast<TZBVorantObject *>(attribute->Owner());
}

} // namespace

// Replaces whatever was set before. An empty function switches automatic translation off, as
// AutoTrxAttributes then returns false at once.
void SetZBVorantTranslateFunction(TZBTranslateFunction function)
{
    TranslateFunctionSlot() = std::move(function);
}

const TZBTranslateFunction &ZBVorantTranslateFunction()
{
    return TranslateFunctionSlot();
}

// ---------------------------------------------------------------------------------------
// TZBVorantSettings

template <typename Settings, typename Visit>
decltype(auto) TZBVorantSettings::VisitKind(Settings &settings, Visit &&visit)
{
    // The settings as the class T, const as they are.
    const auto as = [&settings]<typename T>(std::type_identity<T>) -> auto & {
        // The branch must be chosen at compile time: for const settings the cast to T & would drop
        // the const and not compile.
        if constexpr (std::is_const_v<Settings>)
            return static_cast<const T &>(settings);
        else
            return static_cast<T &>(settings);
    };
    // The casts are static, so nothing checks that the object really is of the class its kind
    // names. All visits must also return one and the same type, which is why callers that return
    // something spell out the lambda's return type.
    switch (settings.Kind()) {
    case skString:
        return visit(as(std::type_identity<TZBVorantString>()));
    case skMemo:
        return visit(as(std::type_identity<TZBVorantMemo>()));
    case skInteger:
        return visit(as(std::type_identity<TZBVorantInteger>()));
    case skFloat:
        return visit(as(std::type_identity<TZBVorantFloat>()));
    case skBoolean:
        return visit(as(std::type_identity<TZBVorantBoolean>()));
    case skDateTime:
        return visit(as(std::type_identity<TZBVorantDateTime>()));
    case skBlob:
        return visit(as(std::type_identity<TZBVorantBlob>()));
    case skReference:
        return visit(as(std::type_identity<TZBVorantReference>()));
    case skReferences:
        return visit(as(std::type_identity<TZBVorantReferences>()));
    // Parts leave the switch and are visited after it, so that each path through the function
    // returns a value. A kind without a case of its own would be visited as parts too.
    case skParts:
        break;
    }
    return visit(as(std::type_identity<TZBVorantParts>()));
}

namespace {

// The settings keep their bits in their attribute, which they find at their own address:
// true of every kind (an empty base sits at its class's start), and known when compiling,
// so the check costs nothing.
template <typename Kind>
void CheckSettingsAddress(Kind *kind)
{
    // Both pointers are converted from the same object to its two bases, and the conversion
    // adjusts them where a base lies further in. Different results mean that the bits would be
    // read from the wrong place, so the program stops here.
    if (static_cast<void *>(static_cast<TZBVorantSettings *>(kind)) !=
        static_cast<void *>(static_cast<TVorantAbstractAttribute *>(kind)))
        qFatal("A program attribute's settings are not at its address");
}

} // namespace

// The block must leave the table with its settings: the key is an address, and an attribute
// created later at the same address would otherwise meet the old values. The bit spares the table
// lookup for attributes that never had a block.
TZBVorantSettings::~TZBVorantSettings()
{
    if (!Bit(HasDataBit))
        return;
    TBlocks::Process().Take(this);
    SetBit(HasDataBit, false);
}

// The table keeps ownership and the pointer is only lent. It ends with the block, when the
// destructor takes it out of the table.
TZBVorantSettings::TData *TZBVorantSettings::Block() const
{
    return TBlocks::Process().At(this).get();
}

// The kind chooses the class of the block, so that values such as a string's default or a float's
// display format have room in it. Replacing this with a plain TData would break the access to
// those derived fields.
TZBVorantSettings::TData &TZBVorantSettings::MadeBlock()
{
    std::unique_ptr<TData> made = VisitKind(*this, [](auto &kind) -> std::unique_ptr<TData> { return kind.KindNewData(); });
    TData &block = *TBlocks::Process().Keep(this, std::move(made));
    // Set only after the table has taken the block: if making or keeping it throws, the bit does
    // not promise a block that is not there.
    SetBit(HasDataBit, true);
    return block;
}

// The way from the settings to the attribute leads through the concrete class, which has both as
// bases. A direct cast between the two is not available here.
TVorantAttribute *TZBVorantSettings::SettingsAttribute()
{
    return VisitKind(*this, [](auto &kind) -> TVorantAttribute * { return &kind; });
}

const TVorantAttribute *TZBVorantSettings::SettingsAttribute() const
{
    return VisitKind(*this, [](auto &kind) -> const TVorantAttribute * { return &kind; });
}

// Goes through the kind because a translated text has a rule of its own: it can be hidden although
// its visible bit is set.
bool TZBVorantSettings::Visible() const
{
    return VisitKind(*this, [](auto &kind) -> bool { return kind.KindVisible(); });
}

void TZBVorantSettings::SetVisible(bool value)
{
    VisitKind(*this, [value](auto &kind) { kind.KindSetVisible(value); });
}

void TZBVorantSettings::SetReadOnly(bool value)
{
    VisitKind(*this, [value](auto &kind) { kind.KindSetReadOnly(value); });
}

bool TZBVorantSettings::isNull()
{
    return VisitKind(*this, [](auto &kind) -> bool { return kind.KindIsNull(); });
}

void TZBVorantSettings::CheckValid(TStrings *errorList, const QString &attributeDescription)
{
    VisitKind(*this, [&](auto &kind) { kind.KindCheckValid(errorList, attributeDescription); });
}

// isNull goes back through the kind, so required means different things: a text in several
// languages passes with one filled translation, and a required time passes with 0, which is
// midnight.
void TZBVorantSettings::KindCheckValid(TStrings *errorList, const QString &attributeDescription)
{
    if (Required() && isNull())
        AddError(errorList, Format(ZBVorantMessages::ERR_FIELD_REQUIRED(), {DescriptionOf(attributeDescription)}));
}

int TZBVorantSettings::Position() const
{
    return DataValue(&TData::Position);
}

void TZBVorantSettings::SetPosition(int value)
{
    // The last argument marks zero as the value that stands for no position set. The display size
    // and the texts, with empty for zero, follow the same pattern.
    SetDataValue(&TData::Position, value, value == 0);
}

int TZBVorantSettings::DisplaySize() const
{
    return DataValue(&TData::DisplaySize);
}

void TZBVorantSettings::SetDisplaySize(int value)
{
    SetDataValue(&TData::DisplaySize, value, value == 0);
}

// Uses the setters, not the bits, so a target with several languages passes visible and read-only
// on to its own translations. Whether it does so depends on the language flags it has at this
// moment.
void TZBVorantSettings::AssignSettings(const TZBVorantSettings &source)
{
    SetRequired(source.Required());
    SetPosition(source.Position());
    SetDisplaySize(source.DisplaySize());
    // Reads the stored bit and not Visible(), which answers false for a translation that is not
    // being shown. Copying that answer would leave the target hidden even after its translation is
    // switched on.
    SetVisible(source.Bit(VisibleBit));
    SetReadOnly(source.ReadOnly());
}

QString TZBVorantSettings::DescriptionOf(const QString &attributeDescription)
{
    return attributeDescription.isEmpty() ? SettingsAttribute()->Name() : attributeDescription;
}

// The owning object goes along with the line, so whoever shows the list can get from a message to
// the object it concerns.
void TZBVorantSettings::AddError(TStrings *errorList, const QString &line)
{
    errorList->AddObject(line, SettingsAttribute()->Owner());
}

// ---------------------------------------------------------------------------------------
// TZBVorantMultiLanguage

void TZBVorantMultiLanguage::SetLink(TAppLanguage language, TZBVorantMultiLanguage *link)
{
    // Removing a link when there is no block changes nothing, so no block is made for it. With a
    // block present, null is written and clears the link.
    if (DataAs<TLinksData>() || link)
        EnsuredData<TLinksData>().Links[std::size_t(language)] = link;
}

// Only a translation with an owner can be shown. In any other case the bit is cleared and the
// visible state stays as it was, whatever value was asked for.
void TZBVorantMultiLanguage::SetShowTrx(bool value)
{
    TZBVorantMultiLanguage *owner = OwnerLink();
    if (!IsTranslation() || !owner) {
        SetBit(ShowTrxBit, false);
        return;
    }
    // The first three characters of the attribute's name are taken as its language code: an
    // attribute named ENGTitle is judged by ENG. So renaming such an attribute can change whether
    // it may be shown.
    SetBit(ShowTrxBit, value && IsDataLanguageCodeEnabled(SettingsAttribute()->Name().left(3)));
    // Must follow the line that sets the bit, since ShowTrx() reads it. A translation does not
    // become visible while its owner is hidden.
    SetVisible(ShowTrx() && owner->Visible());
}

// For a translation the show bit comes first: without it the answer is false, even if the visible
// bit is set. The visible bit itself is kept.
bool TZBVorantMultiLanguage::KindVisible() const
{
    return IsTranslation() && !ShowTrx() ? false : TZBVorantSettings::KindVisible();
}

// Sets its own state first, then that of the linked attributes through their own kinds. Links of
// languages that are not enabled are left out by LinkedLanguages and keep their old state.
void TZBVorantMultiLanguage::KindSetVisible(bool value)
{
    TZBVorantSettings::KindSetVisible(value);
    if (IsMultiLanguage())
        for (TAppLanguage language : LinkedLanguages())
            Link(language)->SetVisible(value);
}

void TZBVorantMultiLanguage::KindSetReadOnly(bool value)
{
    TZBVorantSettings::KindSetReadOnly(value);
    if (IsMultiLanguage())
        for (TAppLanguage language : LinkedLanguages())
            Link(language)->SetReadOnly(value);
}

// Just two kinds derive their text from here, so whatever is not a string is cast to a memo
// without a check. A third text kind would need its own branch here and in SetTrxText.
QString TZBVorantMultiLanguage::TrxText() const
{
    if (Kind() == skString)
        return static_cast<const TZBVorantString *>(this)->Value();
    return static_cast<const TZBVorantMemo *>(this)->Value();
}

// Goes through the attribute's SetValue, so the letter case, and for a string the size limit,
// apply to translations as well.
void TZBVorantMultiLanguage::SetTrxText(const QString &value)
{
    if (Kind() == skString)
        static_cast<TZBVorantString *>(this)->SetValue(value);
    else
        static_cast<TZBVorantMemo *>(this)->SetValue(value);
}

// With several languages the answer comes from the linked texts alone: one that is not empty is
// enough to make the whole attribute not null, for instance an empty base text beside a filled
// translation.
bool TZBVorantMultiLanguage::KindIsNull() const
{
    if (!IsMultiLanguage())
        return TrxText().isEmpty();
    for (TAppLanguage language : LinkedLanguages())
        if (!Link(language)->TrxText().isEmpty())
            return false;
    return true;
}

// True means that at least one translation other than the application's current language was
// reached, also when hiding. It does not mean that one is now visible, because SetShowTrx can
// refuse.
bool TZBVorantMultiLanguage::ShowTrxAttributes(bool show)
{
    bool result = false;
    for (TAppLanguage language : LinkedLanguages()) {
        if (language == VOAppLanguage())
            continue;
        Link(language)->SetShowTrx(show);
        result = true;
    }
    return result;
}

bool TZBVorantMultiLanguage::AutoTrxAttributes(bool forceTranslation)
{
    const TZBTranslateFunction &translate = ZBVorantTranslateFunction();
    if (!translate)
        return false;
    bool result = false;
    for (TAppLanguage language : LinkedLanguages()) {
        // The base language is what the translations are made from, so it is not translated into
        // itself.
        if (language == BaseLanguage())
            continue;
        TZBVorantMultiLanguage *translation = Link(language);
        // Without force, only empty translations are filled, which keeps texts typed by hand. An
        // empty source text is not translated even with force.
        if (TrxText().isEmpty() || (!forceTranslation && !translation->TrxText().isEmpty()))
            continue;
        QString translated;
        translate(TrxText(), BaseLanguage(), language, translated);
        result = !translated.isEmpty();
        // An empty answer from the function leaves the translation's present text in place.
        if (result)
            translation->SetTrxText(translated);
    }
    return result;
}

QString TZBVorantMultiLanguage::CasedText(const QString &value) const
{
    switch (CharCase()) {
    case ccUpperCase:
        return AnsiUpperCase(value);
    case ccLowerCase:
        return AnsiLowerCase(value);
    default:
        return value;
    }
}

// The languages come in the order of their numbers. When other is given, a language counts only if
// both sides have a link for it, so callers can use both links without testing them for null.
std::vector<TAppLanguage> TZBVorantMultiLanguage::LinkedLanguages(const TZBVorantMultiLanguage *other) const
{
    std::vector<TAppLanguage> languages;
    for (int i = 0; i < AppLanguageCount; ++i) {
        const auto language = TAppLanguage(i);
        if (Link(language) && (!other || other->Link(language)) && IsDataLanguageEnabled(language))
            languages.push_back(language);
    }
    return languages;
}

// The links themselves are not copied: they point to attributes of the source's side. The flags
// are copied after the settings, so the settings are passed on according to the target's former
// flags.
void TZBVorantMultiLanguage::AssignTextSettings(const TZBVorantMultiLanguage &source, bool withLanguageFlags)
{
    AssignSettings(source);
    SetCharCase(source.CharCase());
    if (withLanguageFlags) {
        SetIsMultiLanguage(source.IsMultiLanguage());
        SetIsTranslation(source.IsTranslation());
        // Writes the bit directly. SetShowTrx would test the name and the owner and change the
        // visible state just copied.
        SetBit(ShowTrxBit, source.ShowTrx());
    }
}

// ---------------------------------------------------------------------------------------
// TZBVorantString

// Half the attributes of an open dictionary are program strings: four words, their
// settings in the owner's.
static_assert(sizeof(void *) != 8 || sizeof(TZBVorantString) == 32);

// The kind passed to the settings must be this class's own, since VisitKind casts by it. The same
// holds for the constructors of the other kinds.
TZBVorantString::TZBVorantString(const TInstanceArg &arg) : TVorantString(arg), TZBVorantMultiLanguage(skString) 
{
    CheckSettingsAddress(this);
}

// The case is changed before the text is cut, so the limit holds for the text as it is stored.
// With a Size of 5 and upper case, "abcdefg" becomes "ABCDE".
void TZBVorantString::SetValue(const QString &value)
{
    QString text = CasedText(value);
    // A Size of 0 means no limit: cutting to it would empty every text.
    const TVorantAttributeMetadata *metadata = Metadata();
    if (metadata && metadata->Size() > 0 && text.size() > metadata->Size())
        text.truncate(metadata->Size());
    TVorantString::SetValue(text);
}

void TZBVorantString::Assign(const TVorantAbstractAttribute *source)
{
    TVorantString::Assign(source);
    if (const auto *other = VorantAttributeCast<TZBVorantString>(source)) {
        // The language flags stay as they are in the target: whether a string has translations, or
        // is one, belongs to its place in its object and not to the value. Memos copy these flags
        // as well.
        AssignTextSettings(*other, false);
        SetDefaultValue(other->DefaultValue());
    }
}

QString TZBVorantString::DefaultValue() const
{
    return DataValue(&TStringData::DefaultValue);
}

void TZBVorantString::SetDefaultValue(const QString &value)
{
    SetDataValue(&TStringData::DefaultValue, value, value.isEmpty());
}

void TZBVorantString::AssignMultiLanguage(TZBVorantString *source, const TAssignTranslationStringAttributes &onAssign,
                                          const QString &prefix, const QString &postFix, bool append)
{
    // Lives until the method returns, so it spans the attribute's own text and its translations,
    // on the early return too.
    const TAssigning assigning(*this);
    const QString text = prefix + source->Value() + postFix;
    // With prefix "(" and postfix ")", a source of "Bolt" gives "(Bolt)". Appended to "M8 " it
    // gives "M8 (Bolt)", with no separator of its own.
    SetValue(append ? Value() + text : text);
    if (!IsMultiLanguage() || !source->IsMultiLanguage())
        return;
    for (TAppLanguage language : LinkedLanguages(source)) {
        TZBVorantString *from = source->MultiLangTrxAttributes(language);
        TZBVorantString *to = MultiLangTrxAttributes(language);
        // The callback replaces the copying for its language entirely: prefix, postfix and append
        // are not applied for it. The attribute's own text has already been set above.
        if (onAssign) {
            onAssign(language, from, to);
            continue;
        }
        const QString translation = prefix + from->Value() + postFix;
        to->SetValue(append ? to->Value() + translation : translation);
    }
}

void TZBVorantString::AssignMultiLanguageValue(const QString &value, const TAssignTranslationStringValue &onAssign,
                                               bool append)
{
    if (!IsMultiLanguage()) {
        SetValue(value);
        return;
    }
    for (TAppLanguage language : LinkedLanguages()) {
        TZBVorantString *to = MultiLangTrxAttributes(language);
        if (onAssign) {
            onAssign(value, language, to);
            continue;
        }
        to->SetValue(append ? to->Value() + value : value);
        if (language == BaseLanguage())
            SetValue(value);
    }
    // Catches the cases where the loop did not write the attribute's own text: the base language
    // is not linked or not enabled, or a callback took over the assignment.
    if (Value().isEmpty())
        SetValue(value);
}

// Adds to what the translations already hold and writes only through the links. An element takes
// part just in the languages that both it and this attribute have linked and enabled.
void TZBVorantString::SmartConcantMultiLanguage(const QList<TZBVorantString *> &array, const QString &delimiter,
                                                const QString &prefix, const QString &postFix)
{
    for (TZBVorantString *element : array) {
        for (TAppLanguage language : LinkedLanguages(element)) {
            TZBVorantString *to = MultiLangTrxAttributes(language);
            // Prefix and postfix are put around an empty text as well, so the added part is empty
            // only when all three are.
            const QString added = prefix + element->MultiLangTrxAttributes(language)->Value() + postFix;
            to->SetValue(JoinNonEmpty({to->Value(), added}, delimiter));
        }
    }
}

// ---------------------------------------------------------------------------------------
// TZBVorantMemo

TZBVorantMemo::TZBVorantMemo(const TInstanceArg &arg) : TVorantMemo(arg), TZBVorantMultiLanguage(skMemo) 
{
    CheckSettingsAddress(this);
}

// Memos apply the letter case but no size limit, unlike strings.
void TZBVorantMemo::SetValue(const QString &value)
{
    TVorantMemo::SetValue(CasedText(value));
}

void TZBVorantMemo::Assign(const TVorantAbstractAttribute *source)
{
    TVorantMemo::Assign(source);
    if (const auto *other = VorantAttributeCast<TZBVorantMemo>(source))
        AssignTextSettings(*other, true);
}

void TZBVorantMemo::AssignMultiLanguage(TZBVorantMemo *source, const TAssignTranslationMemoAttributes &onAssign,
                                        const QString &prefix, const QString &postFix, bool append)
{
    const TAssigning assigning(*this);
    const QString text = prefix + source->Value() + postFix;
    // Appending works by lines: "a" and then "b" give "a", CR LF, "b". The first text goes into an
    // empty memo without a leading line break.
    SetValue(append ? AppendedLine(Value(), text) : text);
    if (!IsMultiLanguage() || !source->IsMultiLanguage())
        return;
    for (TAppLanguage language : LinkedLanguages(source)) {
        TZBVorantMemo *from = source->MultiLangTrxAttributes(language);
        TZBVorantMemo *to = MultiLangTrxAttributes(language);
        if (onAssign) {
            onAssign(language, from, to);
            continue;
        }
        const QString translation = prefix + from->Value() + postFix;
        to->SetValue(append ? AppendedLine(to->Value(), translation) : translation);
    }
}

void TZBVorantMemo::AssignMultiLanguageString(TZBVorantString *source,
                                              const TAssignTranslationStringToMemoAttributes &onAssign,
                                              const QString &prefix, const QString &postFix, bool append)
{
    SetValue(prefix + source->Value() + postFix);
    if (!IsMultiLanguage() || !source->IsMultiLanguage())
        return;
    for (int i = 0; i < AppLanguageCount; ++i) {
        const auto language = TAppLanguage(i);
        TZBVorantString *from = source->MultiLangTrxAttributes(language);
        TZBVorantMemo *to = MultiLangTrxAttributes(language);
        // A language needs a link on both sides and must be enabled. Both pointers are fetched
        // before this test and may be null until it has passed.
        if (!from || !to || !IsDataLanguageEnabled(language))
            continue;
        if (onAssign) {
            onAssign(language, from, to);
            continue;
        }
        const QString translation = prefix + from->Value() + postFix;
        to->SetValue(append ? AppendedLine(to->Value(), translation) : translation);
    }
}

void TZBVorantMemo::AssignMultiLanguageValue(const QString &value, const TAssignTranslationMemoValue &onAssign,
                                             bool append)
{
    if (!IsMultiLanguage()) {
        SetValue(value);
        return;
    }
    // With several languages the value goes to the linked memos. The memo's own text is not
    // written here, whereas a string also fills its own.
    for (TAppLanguage language : LinkedLanguages()) {
        TZBVorantMemo *to = MultiLangTrxAttributes(language);
        if (onAssign)
            onAssign(value, language, to);
        else
            to->SetValue(append ? AppendedLine(to->Value(), value) : value);
    }
}

// ---------------------------------------------------------------------------------------
// Numbers and dates

TZBVorantInteger::TZBVorantInteger(const TInstanceArg &arg) : TVorantInteger(arg), TZBVorantRange<int>(skInteger) 
{
    CheckSettingsAddress(this);
}

// The two checks are independent, so one attribute can add both a required line and a range line
// to the list.
void TZBVorantInteger::KindCheckValid(TStrings *errorList, const QString &attributeDescription)
{
    TZBVorantSettings::KindCheckValid(errorList, attributeDescription);
    if (IsOutOfRange(Value()))
        AddError(errorList, Format(ZBVorantMessages::ERR_INTEGER_MIN_MAX(),
                                   {DescriptionOf(attributeDescription), MinValue(), MaxValue()}));
}

void TZBVorantInteger::Assign(const TVorantAbstractAttribute *source)
{
    TVorantInteger::Assign(source);
    if (const auto *other = VorantAttributeCast<TZBVorantInteger>(source))
        AssignRange(*other);
}

TZBVorantFloat::TZBVorantFloat(const TInstanceArg &arg) : TVorantFloat(arg), TZBVorantRange<double>(skFloat) 
{
    CheckSettingsAddress(this);
}

QString TZBVorantFloat::DisplayFormat() const
{
    return DataValue(&TFloatData::DisplayFormat);
}

void TZBVorantFloat::SetDisplayFormat(const QString &value)
{
    SetDataValue(&TFloatData::DisplayFormat, value, value.isEmpty());
}

void TZBVorantFloat::KindCheckValid(TStrings *errorList, const QString &attributeDescription)
{
    TZBVorantSettings::KindCheckValid(errorList, attributeDescription);
    if (IsOutOfRange(Value()))
        AddError(errorList, Format(ZBVorantMessages::ERR_FLOAT_MIN_MAX(),
                                   {DescriptionOf(attributeDescription), MinValue(), MaxValue()}));
}

void TZBVorantFloat::Assign(const TVorantAbstractAttribute *source)
{
    TVorantFloat::Assign(source);
    if (const auto *other = VorantAttributeCast<TZBVorantFloat>(source))
        AssignRange(*other);
}

TZBVorantBoolean::TZBVorantBoolean(const TInstanceArg &arg) : TVorantBoolean(arg), TZBVorantSettings(skBoolean) 
{
    CheckSettingsAddress(this);
}

void TZBVorantBoolean::Assign(const TVorantAbstractAttribute *source)
{
    TVorantBoolean::Assign(source);
    if (const auto *other = VorantAttributeCast<TZBVorantBoolean>(source)) {
        AssignSettings(*other);
        // The default of a boolean is a member of the attribute and not a value in its block, so
        // it is copied directly.
        m_defaultValue = other->m_defaultValue;
    }
}

TZBVorantDateTime::TZBVorantDateTime(const TInstanceArg &arg) : TVorantDateTime(arg), TZBVorantRange<TDateTime>(skDateTime) 
{
    CheckSettingsAddress(this);
}

// A stored 0 is no date at all, but as a time it is midnight. With a time mask, 0 therefore counts
// as a value when the attribute is required, or else midnight could not be entered; when it is not
// required, 0 still means empty.
bool TZBVorantDateTime::KindIsNull() const
{
    if (Metadata() && IsTimeMask(Metadata()->EditMask()))
        return Value() == 0 && !Required();
    return Value() == 0;
}

// The limits are turned into date texts for the message, as they would otherwise appear as day
// numbers.
void TZBVorantDateTime::KindCheckValid(TStrings *errorList, const QString &attributeDescription)
{
    TZBVorantSettings::KindCheckValid(errorList, attributeDescription);
    if (IsOutOfRange(Value()))
        AddError(errorList, Format(ZBVorantMessages::ERR_DATE_MIN_MAX(),
                                   {DescriptionOf(attributeDescription), DateToStr(MinValue()),
                                    DateToStr(MaxValue())}));
}

void TZBVorantDateTime::Assign(const TVorantAbstractAttribute *source)
{
    TVorantDateTime::Assign(source);
    if (const auto *other = VorantAttributeCast<TZBVorantDateTime>(source))
        AssignRange(*other);
}

// ---------------------------------------------------------------------------------------
// Blobs and references

TZBVorantBlob::TZBVorantBlob(const TInstanceArg &arg) : TVorantBlob(arg), TZBVorantSettings(skBlob) 
{
    CheckSettingsAddress(this);
}

void TZBVorantBlob::Assign(const TVorantAbstractAttribute *source)
{
    TVorantBlob::Assign(source);
    if (const auto *other = VorantAttributeCast<TZBVorantBlob>(source))
        AssignSettings(*other);
}

// Every field of an open dictionary holds two program references: five words, their
// settings in the owner's, and the rarely set values kept apart.
static_assert(sizeof(void *) != 8 || sizeof(TZBVorantReference) == 40);

TZBVorantReference::TZBVorantReference(const TInstanceArg &arg) : TVorantReference(arg), TZBVorantSettings(skReference) 
{
    CheckSettingsAddress(this);
}

// Null both when there is no block and when the block holds no object. Asking does not make a
// block.
TVorantObject *TZBVorantReference::OldReferencedObject() const
{
    const TReferenceData *data = DataAs<TReferenceData>();
    return data ? data->OldReferencedObject.Get() : nullptr;
}

void TZBVorantReference::SetOldReferencedObject(TVorantObject *value)
{
    // Nil while there is no block is already the value: no block is made for it.
    if (value != OldReferencedObject())
        EnsuredData<TReferenceData>().OldReferencedObject = TVorantRef<TVorantObject>(value);
}

void TZBVorantReference::Assign(const TVorantAbstractAttribute *source)
{
    TVorantReference::Assign(source);
    if (const auto *other = VorantAttributeCast<TZBVorantReference>(source))
        AssignSettings(*other);
}

// ---------------------------------------------------------------------------------------
// TZBVorantReferences

TZBVorantReferences::TZBVorantReferences(const TInstanceArg &arg) : TVorantReferences(arg), TZBVorantSettings(skReferences) 
{
    CheckSettingsAddress(this);
}

void TZBVorantReferences::Assign(const TVorantAbstractAttribute *source)
{
    TVorantReferences::Assign(source);
    if (const auto *other = VorantAttributeCast<TZBVorantReferences>(source))
        AssignSettings(*other);
    // A list of details therefore ends up empty after Assign, while other lists keep the copied
    // items. The count is tested first because OwnsDetails walks through the owner's lists.
    if (Count() > 0 && OwnsDetails()) {
        // The copied items are the source's details: emptying the copy must not mark
        // them for disposal, or storing the copy would dispose the source's details.
        m_clearingCopy = true;
        try {
            Clear();
        } catch (...) {
            // The flag must fall on failure too. If it stayed set, later clears would no longer
            // hand the details to the owner for disposal.
            m_clearingCopy = false;
            throw;
        }
        m_clearingCopy = false;
    }
}

// The list does not know by itself that it holds details: it asks the owner for each registered
// detail list and looks for itself by address. Without an owner of the program's class the answer
// is false.
bool TZBVorantReferences::OwnsDetails()
{
    TZBVorantObject *owner = ProgramOwner(this);
    if (!owner)
        return false;
    const int count = owner->DetailReferencesCount();
    for (int i = 0; i < count; ++i) {
        // Declared inside the loop, so an entry for which the owner fills in nothing compares as
        // null and not as the list before it.
        TZBVorantReferences *references = nullptr;
        QString masterAttribName;
        owner->GetDetailReference(i, references, masterAttribName);
        if (references == this)
            return true;
    }
    return false;
}

int TZBVorantReferences::CountDetailsInMemory(TVorantObject *masterObject, const QString &masterAttribName)
{
    int count = 0;
    for (int i = 0; i < Count(); ++i) {
        TVorantObject *item = GetInstance(i);
        if (!item)
            continue;
        // Held until the end of this pass, so it covers looking up the attribute and resolving its
        // reference for this item.
        const TVorantDisabledChanges disabled(item);
        const auto *reference = VorantAttributeCast<TVorantReference>(item->FindAttribute(masterAttribName));
        // Compares object addresses: a detail counts when its reference gives this very master
        // object, not another instance with the same content.
        if (reference && reference->ObjectReference()->Instance() == masterObject)
            ++count;
    }
    return count;
}

void TZBVorantReferences::ReleaseDetailsInMemory(TVorantObject *masterObject, const QString &masterAttribName)
{
    // Clearing the references can drop the last one that holds the master, which then is deleted.
    // The guarded pointer turns null when that happens and ends the loop before the master is used
    // again.
    const QPointer<TVorantObject> master(masterObject);
    for (int i = 0; i < Count() && master; ++i) {
        TVorantObject *item = GetInstance(i);
        if (!item)
            continue;
        const TVorantDisabledChanges disabled(item);
        auto *reference = VorantAttributeCast<TVorantReference>(item->AttributeByName(masterAttribName));
        if (!reference || reference->ObjectReference()->Instance() != masterObject)
            continue;
        // An extra reference keeps the master alive while the detail lets go of it. Each way out
        // of SetValue must give it back, or the master would never be released.
        masterObject->AddRef();
        try {
            reference->SetValue(nullptr);
        } catch (...) {
            masterObject->Free();
            throw;
        }
        masterObject->Free();
    }
}

void TZBVorantReferences::StoreReferences(TVorantConflictAction conflictAction)
{
    // The count is read again on each pass, so the loop stays within the list if storing an item
    // shortens it. Empty places are skipped.
    for (int i = 0; i < Count(); ++i)
        if (TVorantObject *item = Items(i))
            item->Store(conflictAction);
}

void TZBVorantReferences::InternalClear()
{
    TZBVorantObject *owner = ProgramOwner(this);
    // Has to run before the inherited clear, which removes the items. They are handed over from
    // last to first: of three details, 2, then 1, then 0. Items of other classes are dropped from
    // the list without being marked.
    if (!m_clearingCopy && owner && Count() > 0 && OwnsDetails())
        for (int i = Count() - 1; i >= 0; --i)
            if (auto *detail = qobject_cast<TZBVorantObject *>(Items(i)))
                owner->AddDetailToDispose(detail);
    TVorantReferences::InternalClear();
}

void TZBVorantReferences::InternalMove(int curIndex, int newIndex)
{
    // The move is done first, so the owner finds the list in its new order when it is told.
    TVorantReferences::InternalMove(curIndex, newIndex);
    if (TZBVorantObject *owner = ProgramOwner(this))
        owner->DetailMoved(this, curIndex, newIndex);
}

// ---------------------------------------------------------------------------------------
// TZBVorantParts

TZBVorantParts::TZBVorantParts(const TInstanceArg &arg) : TVorantParts(arg), TZBVorantSettings(skParts) 
{
    CheckSettingsAddress(this);
}

void TZBVorantParts::Assign(const TVorantAbstractAttribute *source)
{
    TVorantParts::Assign(source);
    if (const auto *other = VorantAttributeCast<TZBVorantParts>(source))
        AssignSettings(*other);
}

void TZBVorantParts::InternalMove(int curIndex, int newIndex)
{
    // As with references, the owner hears of the move after it has happened.
    TVorantParts::InternalMove(curIndex, newIndex);
    if (TZBVorantObject *owner = ProgramOwner(this))
        owner->DetailMoved(this, curIndex, newIndex);
}

// Lists the same ten classes as VisitKind. A new attribute class belongs in both places, since
// without a case of its own there it would be handled as parts.
void ZBVorantRegisterAttributeClasses()
{
    RegisterClass<TZBVorantString>();
    RegisterClass<TZBVorantInteger>();
    RegisterClass<TZBVorantFloat>();
    RegisterClass<TZBVorantBoolean>();
    RegisterClass<TZBVorantDateTime>();
    RegisterClass<TZBVorantMemo>();
    RegisterClass<TZBVorantReference>();
    RegisterClass<TZBVorantReferences>();
    RegisterClass<TZBVorantBlob>();
    RegisterClass<TZBVorantParts>();
}
