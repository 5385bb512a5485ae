#pragma once

// The attribute classes of the program's model classes. Each derives from one kind of the
// framework and adds what the forms and the validation need: whether a value is required,
// a display position and width, visibility and read-only state, typed default and range
// settings, letter case, and, for strings and memos, one value per data language held in
// linked translation attributes.
//
// Only Required, the ranges, CharCase, Visible, ReadOnly and ShowTrx change what the
// classes do; Position, DisplaySize, DisplayFormat and the typed DefaultValue settings are
// kept for the forms and the generators (an attribute's initial value still comes from its
// metadata).
//
// Validation never raises: CheckValid adds one line per fault to an error list, each line
// carrying the attribute's owner as its object; the model class raises them together.

#include "VorantBlobAttributes.h"
#include "VorantContainers.h"
#include "VorantElements.h"
#include "VorantKeptApart.h"
#include "VorantRef.h"
#include "VorantSimpleAttributes.h"
#include "VorantTaggedWords.h"

#include "ZBClasses.h"
#include "ZBMultiLanguage.h"

#include <QString>

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>

class TStrings;
class TZBVorantMemo;
class TZBVorantString;

// The settings every program attribute has, and its required test.
//
// An open dictionary holds hundreds of thousands of these attributes and nearly all keep
// their settings at the defaults: the flags sit in the attribute itself, the rest (display
// position and size, bounds, typed defaults, the language links) in a block of its own
// that the first setting away from its default makes. The blocks are kept in a
// process-wide table under the attribute's address rather than behind a pointer in each
// attribute, which would cost every attribute a word for the few that have one.
//
// For the same reason the settings have no virtual table of their own: they know which of
// the ten program kinds they belong to, and what a kind does its own way (the Kind...
// functions, which a kind's class or its settings family hides by name) is reached
// through that kind. They take no bytes of their own either: the settings are an empty
// base of their kind, at the attribute's own address, and keep the kind and the flags in
// the attribute's extra bits (TVorantAbstractAttribute::ExtraBits).
class TZBVorantSettings
{
public:
    TZBVorantSettings(const TZBVorantSettings &) = delete;
    TZBVorantSettings &operator=(const TZBVorantSettings &) = delete;

    bool Required() const { return Bit(RequiredBit); }
    void SetRequired(bool value) { SetBit(RequiredBit, value); }
    int Position() const;
    void SetPosition(int value);
    int DisplaySize() const;
    void SetDisplaySize(int value);
    bool Visible() const;
    void SetVisible(bool value);
    bool ReadOnly() const { return Bit(ReadOnlyBit); }
    void SetReadOnly(bool value);

    // Whether the value counts as empty for the required test.
    bool isNull();
    // Adds a line per fault to the list; the description is the attribute's name when empty.
    void CheckValid(TStrings *errorList, const QString &attributeDescription);

protected:
    enum TKind : std::uint8_t {
        skString,
        skMemo,
        skInteger,
        skFloat,
        skBoolean,
        skDateTime,
        skBlob,
        skReference,
        skReferences,
        skParts
    };

    // The settings' bits: the kind in the lowest four, then the flags. The multi-language
    // settings take the bits from MultiLanguageBits on (VorantTaggedWords::SettingsBits).
    static constexpr std::uint16_t KindMask = VorantTaggedWords::SettingsBits::KindMask;
    static constexpr std::uint16_t HasDataBit = VorantTaggedWords::SettingsBits::HasDataBit;
    static constexpr std::uint16_t RequiredBit = VorantTaggedWords::SettingsBits::RequiredBit;
    static constexpr std::uint16_t VisibleBit = VorantTaggedWords::SettingsBits::VisibleBit;
    static constexpr std::uint16_t ReadOnlyBit = VorantTaggedWords::SettingsBits::ReadOnlyBit;
    static constexpr int MultiLanguageBits = VorantTaggedWords::SettingsBits::MultiLanguageBits;

    // Runs once the kind's attribute base is made, which keeps the bits.
    explicit TZBVorantSettings(TKind kind) { SetBits(std::uint16_t(kind) | VisibleBit); }
    // Frees the block. Nothing frees an attribute through its settings.
    ~TZBVorantSettings();

    TKind Kind() const { return TKind(Bits() & KindMask); }
    std::uint16_t Bits() const { return BitsAttribute().ExtraBits(); }
    void SetBits(std::uint16_t bits) { BitsAttribute().SetExtraBits(bits); }
    bool Bit(std::uint16_t bit) const { return (Bits() & bit) != 0; }
    void SetBit(std::uint16_t bit, bool value) { SetBits(value ? Bits() | bit : Bits() & ~bit); }

    // What each kind may do its own way; these are the common forms.
    bool KindVisible() const { return Bit(VisibleBit); }
    void KindSetVisible(bool value) { SetBit(VisibleBit, value); }
    void KindSetReadOnly(bool value) { SetBit(ReadOnlyBit, value); }
    // The required test.
    void KindCheckValid(TStrings *errorList, const QString &attributeDescription);
    // The settings kept apart. A kind with more of them derives its own block and makes it
    // in NewData, so that the block an attribute holds is always of its own kind's type.
    struct TData
    {
        virtual ~TData() = default;
        int Position = 0;
        int DisplaySize = 0;
    };
    std::unique_ptr<TData> KindNewData() const { return std::make_unique<TData>(); }
    // The block as the kind's type; nil while every setting kept there is at its default.
    template <typename D>
    const D *DataAs() const
    {
        return Bit(HasDataBit) ? static_cast<const D *>(Block()) : nullptr;
    }
    template <typename D>
    D &EnsuredData()
    {
        return static_cast<D &>(Bit(HasDataBit) ? *Block() : MadeBlock());
    }
    // A setting kept in the block: its default while there is no block.
    template <typename D, typename V>
    V DataValue(V D::*member) const
    {
        const D *data = DataAs<D>();
        return data ? data->*member : V{};
    }
    // Writes the setting, making the block unless the value is the default and there is
    // no block yet.
    template <typename D, typename V>
    void SetDataValue(V D::*member, const V &value, bool isDefault)
    {
        if (Bit(HasDataBit) || !isDefault)
            EnsuredData<D>().*member = value;
    }

    // The attribute these settings belong to.
    TVorantAttribute *SettingsAttribute();
    const TVorantAttribute *SettingsAttribute() const;
    // Required, Position, DisplaySize, then Visible and ReadOnly through their writes.
    void AssignSettings(const TZBVorantSettings &source);
    QString DescriptionOf(const QString &attributeDescription);
    // Appends the line with the owner object as its object.
    void AddError(TStrings *errorList, const QString &line);

private:
    using TBlocks = TVorantKeptApart<TZBVorantSettings, std::unique_ptr<TData>>;
    // The block, which exists.
    TData *Block() const;
    // A new block of the kind's type, kept for this attribute.
    TData &MadeBlock();
    // Calls the visit with the settings as their kind's class.
    template <typename Settings, typename Visit>
    static decltype(auto) VisitKind(Settings &settings, Visit &&visit);

    // The attribute whose extra bits hold the settings: an empty base sits at the address
    // of its class's first base (checked for every kind where the kinds are defined). The
    // kind is read from those bits, so the kind's cast cannot serve here; the attribute is
    // reached as the object that lives at that address.
    const TVorantAbstractAttribute &BitsAttribute() const
    {
        return *std::launder(reinterpret_cast<const TVorantAbstractAttribute *>(this));
    }
    TVorantAbstractAttribute &BitsAttribute() { return *std::launder(reinterpret_cast<TVorantAbstractAttribute *>(this)); }
};

#define ZB_VORANT_SETTINGS_PROPERTIES                                                   \
    Q_PROPERTY(bool Required READ Required WRITE SetRequired)                           \
    Q_PROPERTY(int Position READ Position WRITE SetPosition)                            \
    Q_PROPERTY(int DisplaySize READ DisplaySize WRITE SetDisplaySize)                   \
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)                              \
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)

// The translation function of AutoTrxAttributes: the text, its language and the wanted
// language; answers whether it translated. Unset unless the program sets one.
using TZBTranslateFunction =
    std::function<bool(const QString &text, TAppLanguage source, TAppLanguage target, QString &translated)>;
void SetZBVorantTranslateFunction(TZBTranslateFunction function);
const TZBTranslateFunction &ZBVorantTranslateFunction();

// Letter case and the links of a multi-language text: a main attribute (IsMultiLanguage)
// holds one translation attribute per language; each translation (IsTranslation) has a
// name beginning with its language's three-letter code and points back at the main one.
// Only the languages the translation engine reports as enabled data languages take part.
class TZBVorantMultiLanguage : public TZBVorantSettings
{
public:
    TZBCharCase CharCase() const { return TZBCharCase((Bits() & CharCaseMask) >> MultiLanguageBits); }
    void SetCharCase(TZBCharCase value)
    {
        SetBits(std::uint16_t((Bits() & ~CharCaseMask) | ((unsigned(value) << MultiLanguageBits) & CharCaseMask)));
    }
    bool IsMultiLanguage() const { return Bit(MultiLanguageBit); }
    void SetIsMultiLanguage(bool value) { SetBit(MultiLanguageBit, value); }
    bool IsTranslation() const { return Bit(TranslationBit); }
    void SetIsTranslation(bool value) { SetBit(TranslationBit, value); }
    bool ShowTrx() const { return Bit(ShowTrxBit); }
    // Only a linked translation of an enabled data language can be shown; its visibility
    // then follows ShowTrx and the main attribute's.
    void SetShowTrx(bool value);
    bool AssigningMultiLanguage() const { return Bit(AssigningBit); }

    // Shows or hides each linked translation of an enabled data language but the
    // interface language of the data; whether any was set.
    bool ShowTrxAttributes(bool show);
    // Fills the translations of the enabled data languages but the base language through
    // the translation function; whether the last call gave a text (False without one).
    bool AutoTrxAttributes(bool forceTranslation);

protected:
    // The letter case in two bits (its three values), then the flags.
    static constexpr std::uint16_t CharCaseMask = VorantTaggedWords::SettingsBits::CharCaseMask;
    static constexpr std::uint16_t MultiLanguageBit = VorantTaggedWords::SettingsBits::MultiLanguageBit;
    static constexpr std::uint16_t TranslationBit = VorantTaggedWords::SettingsBits::TranslationBit;
    static constexpr std::uint16_t ShowTrxBit = VorantTaggedWords::SettingsBits::ShowTrxBit;
    static constexpr std::uint16_t AssigningBit = VorantTaggedWords::SettingsBits::AssigningBit;

    explicit TZBVorantMultiLanguage(TKind kind) : TZBVorantSettings(kind) {}

    // False for a translation whose ShowTrx is off.
    bool KindVisible() const;
    // A main attribute passes both on to its translations.
    void KindSetVisible(bool value);
    void KindSetReadOnly(bool value);
    // Not multi-language: the text is empty. Multi-language: every linked translation of
    // an enabled data language is empty.
    bool KindIsNull() const;

    // The value of the string or memo.
    QString TrxText() const;
    void SetTrxText(const QString &value);
    // The text as written under CharCase.
    QString CasedText(const QString &value) const;

    // The links live in the settings block: only multi-language texts have any.
    struct TLinksData : TData
    {
        TZBVorantMultiLanguage *Owner = nullptr;
        std::array<TZBVorantMultiLanguage *, AppLanguageCount> Links{};
    };
    std::unique_ptr<TData> KindNewData() const { return std::make_unique<TLinksData>(); }

    TZBVorantMultiLanguage *OwnerLink() const { return DataValue(&TLinksData::Owner); }
    void SetOwnerLink(TZBVorantMultiLanguage *owner) { SetDataValue(&TLinksData::Owner, owner, !owner); }
    TZBVorantMultiLanguage *Link(TAppLanguage language) const
    {
        const TLinksData *data = DataAs<TLinksData>();
        return data ? data->Links[std::size_t(language)] : nullptr;
    }
    void SetLink(TAppLanguage language, TZBVorantMultiLanguage *link);
    // The languages, in order, that are enabled data languages and have a link here (and,
    // with other, there too).
    std::vector<TAppLanguage> LinkedLanguages(const TZBVorantMultiLanguage *other = nullptr) const;
    // Settings copied by Assign besides the common ones.
    void AssignTextSettings(const TZBVorantMultiLanguage &source, bool withLanguageFlags);

    // Sets the flag for the life of the guard.
    class TAssigning
    {
    public:
        explicit TAssigning(TZBVorantMultiLanguage &owner) : m_owner(owner) { m_owner.SetBit(AssigningBit, true); }
        ~TAssigning() { m_owner.SetBit(AssigningBit, false); }
        TAssigning(const TAssigning &) = delete;
        TAssigning &operator=(const TAssigning &) = delete;

    private:
        TZBVorantMultiLanguage &m_owner;
    };
};

// Callbacks that replace the built-in text composition of a translation.
using TAssignTranslationStringAttributes =
    std::function<void(TAppLanguage language, TZBVorantString *source, TZBVorantString *dest)>;
using TAssignTranslationStringValue =
    std::function<void(const QString &value, TAppLanguage language, TZBVorantString *dest)>;
using TAssignTranslationMemoAttributes =
    std::function<void(TAppLanguage language, TZBVorantMemo *source, TZBVorantMemo *dest)>;
using TAssignTranslationMemoValue =
    std::function<void(const QString &value, TAppLanguage language, TZBVorantMemo *dest)>;
using TAssignTranslationStringToMemoAttributes =
    std::function<void(TAppLanguage language, TZBVorantString *source, TZBVorantMemo *dest)>;

class TZBVorantString : public TVorantString, public TZBVorantMultiLanguage
{
    Q_GADGET
    VORANT_ATTRIBUTE
    ZB_VORANT_SETTINGS_PROPERTIES
    Q_PROPERTY(QString DefaultValue READ DefaultValue WRITE SetDefaultValue)
    Q_PROPERTY(ZBClassesTypes::TZBCharCase CharCase READ CharCase WRITE SetCharCase)
    Q_PROPERTY(bool IsMultiLanguage READ IsMultiLanguage WRITE SetIsMultiLanguage)
    Q_PROPERTY(bool IsTranslation READ IsTranslation WRITE SetIsTranslation)
    Q_PROPERTY(bool ShowTrx READ ShowTrx WRITE SetShowTrx)

public:
    Q_INVOKABLE explicit TZBVorantString(const TInstanceArg &arg = {});

    QString DefaultValue() const;
    void SetDefaultValue(const QString &value);

    TZBVorantString *OwnerMultiLangAttr() const { return static_cast<TZBVorantString *>(OwnerLink()); }
    void SetOwnerMultiLangAttr(TZBVorantString *value) { SetOwnerLink(value); }
    TZBVorantString *MultiLangTrxAttributes(TAppLanguage language) const
    {
        return static_cast<TZBVorantString *>(Link(language));
    }
    void SetMultiLangTrxAttributes(TAppLanguage language, TZBVorantString *value) { SetLink(language, value); }

    // Letter case, then the text cut to the metadata's Size when that is above 0.
    void SetValue(const QString &value) override;
    void Assign(const TVorantAbstractAttribute *source) override;

    void AssignMultiLanguage(TZBVorantString *source, const TAssignTranslationStringAttributes &onAssign = {},
                             const QString &prefix = QString(), const QString &postFix = QString(),
                             bool append = false);
    void AssignMultiLanguageValue(const QString &value, const TAssignTranslationStringValue &onAssign = {},
                                  bool append = false);
    // Each translation becomes its non-empty text and the element's, joined by the delimiter.
    void SmartConcantMultiLanguage(const QList<TZBVorantString *> &array, const QString &delimiter,
                                   const QString &prefix = QString(), const QString &postFix = QString());

protected:
    struct TStringData : TLinksData
    {
        QString DefaultValue;
    };
    std::unique_ptr<TData> KindNewData() const { return std::make_unique<TStringData>(); }

    friend class TZBVorantSettings;
};

class TZBVorantMemo : public TVorantMemo, public TZBVorantMultiLanguage
{
    Q_GADGET
    VORANT_ATTRIBUTE
    ZB_VORANT_SETTINGS_PROPERTIES
    Q_PROPERTY(ZBClassesTypes::TZBCharCase CharCase READ CharCase WRITE SetCharCase)
    Q_PROPERTY(bool IsMultiLanguage READ IsMultiLanguage WRITE SetIsMultiLanguage)
    Q_PROPERTY(bool IsTranslation READ IsTranslation WRITE SetIsTranslation)
    Q_PROPERTY(bool ShowTrx READ ShowTrx WRITE SetShowTrx)

public:
    Q_INVOKABLE explicit TZBVorantMemo(const TInstanceArg &arg = {});

    TZBVorantMemo *OwnerMultiLangAttr() const { return static_cast<TZBVorantMemo *>(OwnerLink()); }
    void SetOwnerMultiLangAttr(TZBVorantMemo *value) { SetOwnerLink(value); }
    TZBVorantMemo *MultiLangTrxAttributes(TAppLanguage language) const
    {
        return static_cast<TZBVorantMemo *>(Link(language));
    }
    void SetMultiLangTrxAttributes(TAppLanguage language, TZBVorantMemo *value) { SetLink(language, value); }

    // Letter case; a memo is never cut.
    void SetValue(const QString &value) override;
    void Assign(const TVorantAbstractAttribute *source) override;

    void AssignMultiLanguage(TZBVorantMemo *source, const TAssignTranslationMemoAttributes &onAssign = {},
                             const QString &prefix = QString(), const QString &postFix = QString(),
                             bool append = false);
    // From a string: the main text is always replaced; append applies to the translations.
    void AssignMultiLanguageString(TZBVorantString *source, const TAssignTranslationStringToMemoAttributes &onAssign = {},
                                   const QString &prefix = QString(), const QString &postFix = QString(),
                                   bool append = false);
    void AssignMultiLanguageValue(const QString &value, const TAssignTranslationMemoValue &onAssign = {},
                                  bool append = false);

private:
    friend class TZBVorantSettings;
};

// The typed bounds and default of the numeric and date kinds. The range is checked only
// when either bound is not 0.
template <typename T>
class TZBVorantRange : public TZBVorantSettings
{
public:
    using TZBVorantSettings::TZBVorantSettings;

    T MinValue() const { return this->DataValue(&TRangeData::MinValue); }
    void SetMinValue(T value) { this->SetDataValue(&TRangeData::MinValue, value, IsZero(value)); }
    T MaxValue() const { return this->DataValue(&TRangeData::MaxValue); }
    void SetMaxValue(T value) { this->SetDataValue(&TRangeData::MaxValue, value, IsZero(value)); }
    T DefaultValue() const { return this->DataValue(&TRangeData::DefaultValue); }
    void SetDefaultValue(T value) { this->SetDataValue(&TRangeData::DefaultValue, value, IsZero(value)); }

protected:
    struct TRangeData : TData
    {
        T MinValue{};
        T MaxValue{};
        T DefaultValue{};
    };
    std::unique_ptr<TData> KindNewData() const { return std::make_unique<TRangeData>(); }

    bool IsOutOfRange(T value) const
    {
        const T minValue = MinValue();
        const T maxValue = MaxValue();
        return (minValue != 0 || maxValue != 0) && (value < minValue || value > maxValue);
    }
    void AssignRange(const TZBVorantRange &source)
    {
        AssignSettings(source);
        SetMinValue(source.MinValue());
        SetMaxValue(source.MaxValue());
        SetDefaultValue(source.DefaultValue());
    }

private:
    // Bit for bit, so that a negative zero is kept as given.
    static bool IsZero(T value)
    {
        if constexpr (std::is_integral_v<T>)
            return value == 0;
        else
            return std::bit_cast<std::uint64_t>(double(value)) == 0;
    }
};

class TZBVorantInteger : public TVorantInteger, public TZBVorantRange<int>
{
    Q_GADGET
    VORANT_ATTRIBUTE
    ZB_VORANT_SETTINGS_PROPERTIES
    Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(int DefaultValue READ DefaultValue WRITE SetDefaultValue)

public:
    Q_INVOKABLE explicit TZBVorantInteger(const TInstanceArg &arg = {});

    void Assign(const TVorantAbstractAttribute *source) override;

private:
    bool KindIsNull() const { return Value() == 0; }
    void KindCheckValid(TStrings *errorList, const QString &attributeDescription);

    friend class TZBVorantSettings;
};

class TZBVorantFloat : public TVorantFloat, public TZBVorantRange<double>
{
    Q_GADGET
    VORANT_ATTRIBUTE
    ZB_VORANT_SETTINGS_PROPERTIES
    Q_PROPERTY(QString DisplayFormat READ DisplayFormat WRITE SetDisplayFormat)
    Q_PROPERTY(double MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(double DefaultValue READ DefaultValue WRITE SetDefaultValue)

public:
    Q_INVOKABLE explicit TZBVorantFloat(const TInstanceArg &arg = {});

    QString DisplayFormat() const;
    void SetDisplayFormat(const QString &value);

    void Assign(const TVorantAbstractAttribute *source) override;

private:
    struct TFloatData : TRangeData
    {
        QString DisplayFormat;
    };
    std::unique_ptr<TData> KindNewData() const { return std::make_unique<TFloatData>(); }
    bool KindIsNull() const { return Value() == 0; }
    void KindCheckValid(TStrings *errorList, const QString &attributeDescription);

    friend class TZBVorantSettings;
};

class TZBVorantBoolean : public TVorantBoolean, public TZBVorantSettings
{
    Q_GADGET
    VORANT_ATTRIBUTE
    ZB_VORANT_SETTINGS_PROPERTIES
    Q_PROPERTY(bool DefaultValue READ DefaultValue WRITE SetDefaultValue)

public:
    Q_INVOKABLE explicit TZBVorantBoolean(const TInstanceArg &arg = {});

    bool DefaultValue() const { return m_defaultValue; }
    void SetDefaultValue(bool value) { m_defaultValue = value; }

    void Assign(const TVorantAbstractAttribute *source) override;

private:
    // A boolean always has a value.
    bool KindIsNull() const { return false; }

    friend class TZBVorantSettings;

    bool m_defaultValue = false;
};

class TZBVorantDateTime : public TVorantDateTime, public TZBVorantRange<TDateTime>
{
    Q_GADGET
    VORANT_ATTRIBUTE
    ZB_VORANT_SETTINGS_PROPERTIES
    Q_PROPERTY(TDateTime MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(TDateTime MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(TDateTime DefaultValue READ DefaultValue WRITE SetDefaultValue)

public:
    Q_INVOKABLE explicit TZBVorantDateTime(const TInstanceArg &arg = {});

    void Assign(const TVorantAbstractAttribute *source) override;

private:
    // 0; a required time (edit mask "!99:99:99;1; " or "!99:99;1; ") accepts midnight.
    bool KindIsNull() const;
    void KindCheckValid(TStrings *errorList, const QString &attributeDescription);

    friend class TZBVorantSettings;
};

class TZBVorantBlob : public TVorantBlob, public TZBVorantSettings
{
    Q_GADGET
    VORANT_ATTRIBUTE
    ZB_VORANT_SETTINGS_PROPERTIES

public:
    Q_INVOKABLE explicit TZBVorantBlob(const TInstanceArg &arg = {});

    void Assign(const TVorantAbstractAttribute *source) override;

private:
    bool KindIsNull() const { return Value().isEmpty(); }

    friend class TZBVorantSettings;
};

class TZBVorantReference : public TVorantReference, public TZBVorantSettings
{
    Q_GADGET
    VORANT_ATTRIBUTE
    ZB_VORANT_SETTINGS_PROPERTIES
    Q_PROPERTY(TVorantObject *OldReferencedObject READ OldReferencedObject WRITE SetOldReferencedObject)

public:
    Q_INVOKABLE explicit TZBVorantReference(const TInstanceArg &arg = {});

    // The object remembered for the master bookkeeping (the value before an edit), held
    // with a reference of its own. Only an object whose master lists are being updated
    // remembers one, so it is kept in the settings' block.
    TVorantObject *OldReferencedObject() const;
    void SetOldReferencedObject(TVorantObject *value);

    void Assign(const TVorantAbstractAttribute *source) override;

protected:
    struct TReferenceData : TData
    {
        TVorantRef<TVorantObject> OldReferencedObject;
    };
    std::unique_ptr<TData> KindNewData() const { return std::make_unique<TReferenceData>(); }

private:
    // No object is referenced (the value is read, so retrieved).
    bool KindIsNull() { return GetValue() == nullptr; }

    friend class TZBVorantSettings;
};

#define ZB_VORANT_LIST_PROPERTIES                                                       \
    Q_PROPERTY(bool Required READ Required WRITE SetRequired)                           \
    Q_PROPERTY(int Position READ Position WRITE SetPosition)                            \
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)                              \
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)

// A references list; one that its owner declares as a detail list holds the owner's
// details, whose attribute named by the owner points back at it.
class TZBVorantReferences : public TVorantReferences, public TZBVorantSettings
{
    Q_GADGET
    VORANT_ATTRIBUTE
    ZB_VORANT_LIST_PROPERTIES

public:
    Q_INVOKABLE explicit TZBVorantReferences(const TInstanceArg &arg = {});

    // A copy never shares its details: a detail list is emptied after the copy.
    void Assign(const TVorantAbstractAttribute *source) override;

    // The owner is a program model object that declares this list among its detail lists.
    bool OwnsDetails();
    // The items in memory whose reference attribute of that name holds the master loaded;
    // items without such an attribute are skipped.
    int CountDetailsInMemory(TVorantObject *masterObject, const QString &masterAttribName);
    // Clears that reference of each item in memory that points at the master, keeping the
    // master alive meanwhile, so that master and details can be freed. An item without
    // the attribute raises the attribute-not-found error.
    void ReleaseDetailsInMemory(TVorantObject *masterObject, const QString &masterAttribName);
    // Stores every item (retrieved when not loaded).
    void StoreReferences(TVorantConflictAction conflictAction);

protected:
    // A detail list hands its items to the owner's details to dispose before clearing.
    void InternalClear() override;
    // The owner hears of the move.
    void InternalMove(int curIndex, int newIndex) override;

private:
    bool KindIsNull() const { return Count() == 0; }

    friend class TZBVorantSettings;

    bool m_clearingCopy = false;
};

class TZBVorantParts : public TVorantParts, public TZBVorantSettings
{
    Q_GADGET
    VORANT_ATTRIBUTE
    ZB_VORANT_LIST_PROPERTIES

public:
    Q_INVOKABLE explicit TZBVorantParts(const TInstanceArg &arg = {});

    void Assign(const TVorantAbstractAttribute *source) override;

protected:
    void InternalMove(int curIndex, int newIndex) override;

private:
    bool KindIsNull() const { return Count() == 0; }

    friend class TZBVorantSettings;
};

// Registers the ten attribute classes by name (safe to call more than once).
void ZBVorantRegisterAttributeClasses();
