#pragma once

// The unit maker: writes the Delphi unit of one dictionary module for the persistence
// framework, one class per table with its metadata block. With a child prefix (master
// mode) it also writes the "Consts" unit of captions beside it and, for the classes that
// ask for one, a child unit with a concrete subclass that is never overwritten, so the
// developers' hand edits there survive. Without a prefix (single mode) only the unit is
// written, and it registers its classes itself.
//
// Files are Windows-1252 when every character fits, else UTF-8 with a byte-order mark,
// with CR LF line ends; the unit and its Consts unit are staged to temporary files and
// put in place together, so a failure leaves the previous files as they were.

#include "Classes.h"
#include "StringList.h"
#include "ZBMultiLanguage.h"
#include "ZBVOClass.h"

#include <QString>

#include <memory>
#include <vector>

class TFolderNames;

class TZBUnitMaker : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QString OutUnitName READ OutUnitName WRITE SetOutUnitName)
    Q_PROPERTY(QString PathName READ PathName WRITE SetPathName)
    Q_PROPERTY(QString ChildPrefix READ ChildPrefix WRITE SetChildPrefix)
    Q_PROPERTY(QString AppMultiLanguageUnit READ AppMultiLanguageUnit WRITE SetAppMultiLanguageUnit)
    Q_PROPERTY(bool NeonSupport READ NeonSupport WRITE SetNeonSupport)

public:
    explicit TZBUnitMaker(TComponent *owner = nullptr);
    ~TZBUnitMaker() override;

    QString OutUnitName() const { return FOutUnitName; }
    // Keeps only what stands before a ".pas" extension (any letter case).
    void SetOutUnitName(const QString &value);
    // The output folder, with its trailing separator.
    QString PathName() const { return FPathName; }
    void SetPathName(const QString &value) { FPathName = value; }
    TZBVOClasses *Classes() const { return FClasses; }
    TStringList &InterfaceUses() { return FInterfaceUses; }
    void SetInterfaceUses(const TStrings &value) { FInterfaceUses.Assign(value); }
    TStringList &ImplementationUses() { return FImplementationUses; }
    void SetImplementationUses(const TStrings &value) { FImplementationUses.Assign(value); }
    TStringList &ResourceStrings() { return FResourceStrings; }
    void SetResourceStrings(const TStrings &value) { FResourceStrings.Assign(value); }
    TStringList &InterfaceConsts() { return FInterfaceConsts; }
    void SetInterfaceConsts(const TStrings &value) { FInterfaceConsts.Assign(value); }
    // Empty selects single mode.
    QString ChildPrefix() const { return FChildPrefix; }
    void SetChildPrefix(const QString &value) { FChildPrefix = value; }
    // When set, captions become message functions of this translation unit.
    QString AppMultiLanguageUnit() const { return FAppMultiLanguageUnit; }
    void SetAppMultiLanguageUnit(const QString &value) { FAppMultiLanguageUnit = value; }
    // Decides which description is the Italian and which the English text.
    TAppLanguage AppDefaultLanguage() const { return FAppDefaultLanguage; }
    void SetAppDefaultLanguage(TAppLanguage value) { FAppDefaultLanguage = value; }
    bool NeonSupport() const { return FNeonSupport; }
    void SetNeonSupport(bool value) { FNeonSupport = value; }

    // The names of the output folder as this run knows them, shared by the makers of one run
    // (the module units and their child units); without, each unit looks the folder up.
    void SetFolderNames(std::shared_ptr<TFolderNames> names) { FFolderNames = std::move(names); }

    QString UnitConstsName() const { return FOutUnitName + QStringLiteral("Consts"); }
    bool isMasterClass() const { return !FChildPrefix.isEmpty(); }

    void ClearAll();
    // Writes the unit files. EComponentError "UnitName mancante" without a unit name, and
    // for a unit name that is no (dotted) identifier; nothing is written then. Without
    // OverWrite an existing unit is left alone. The second argument reaches the child
    // units unchanged. Answers how many files it wrote, the child units' included.
    int CreateUnit(bool OverWrite, bool StorageNameForBaseClasses);
    void ReadUnit() {}

    // A unit name: identifiers joined by dots.
    static bool IsValidUnitName(const QString &name);
    // The constant line of one predefined value "value|caption", for a class name; empty
    // for a line without "|".
    static QString ConstValueLine(const QString &className, const QString &valueLine);

private:
    class TWorkLine;
    class TUnitText;
    QString UnitFileName(const QString &unitName) const;
    TZBUnitMaker *ChildMakerFor(std::vector<std::unique_ptr<TZBUnitMaker>> &children, const TZBVOClass &voClass);
    void WriteCaptions(TUnitText &consts, QList<TWorkLine> &work) const;
    void WriteMessageFunctions(TUnitText &consts, const QList<TWorkLine> &work) const;
    QString MessageFunction(const TWorkLine &line) const;

    QString FOutUnitName;
    QString FPathName;
    TZBVOClasses *FClasses = nullptr;
    TStringList FInterfaceUses;
    TStringList FImplementationUses;
    TStringList FResourceStrings;
    TStringList FInterfaceConsts;
    QString FChildPrefix;
    QString FAppMultiLanguageUnit;
    TAppLanguage FAppDefaultLanguage = mlEnglish;
    bool FNeonSupport = false;
    std::shared_ptr<TFolderNames> FFolderNames;
};

// Registers the maker's collection item classes.
void ZBUnitMakerInitialize();
