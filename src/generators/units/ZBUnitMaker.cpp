/*
 * Writes Object Pascal source units from a maker's list of classes. CreateUnit drives the run: it
 * builds the main unit line by line and, for a master maker, a second unit holding the captions,
 * then stages and commits them through TUnitText. WriteCaptions fills a work list of caption lines
 * that CreateUnit later hands to WriteMessageFunctions, so it has to run first. Classes with a
 * child unit prefix are gathered into further makers by ChildMakerFor, and each of these runs its
 * own CreateUnit once the parent's files are committed. The uses lists and constants of the maker
 * are extended while it writes, so what a child receives depends on when it is created.
 */
#include "ZBUnitMaker.h"

#include "FilePaths.h"
#include "FolderNames.h"
#include "GeneratedTextFile.h"
#include "SysUtils.h"
#include "ZBStrUtils.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <array>
#include <functional>

namespace {

// One level of indentation in the generated source; deeper levels repeat it.
const QString Indent = QStringLiteral("  ");

QString SMissingUnitName()
{
    return QStringLiteral("UnitName mancante");
}

QString SInvalidUnitName()
{
    return QStringLiteral("UnitName non valido: %1");
}

// Two slashes and 68 stars make the 70 columns that the banner texts are padded to.
QString StarLine()
{
    return QStringLiteral("//") + QString(68, QLatin1Char('*'));
}

// Width is the column a text is filled up to with blanks; a longer text would be kept whole, since
// leftJustified does not cut here.
struct TBannerLine
{
    const char16_t *Text;
    int Width;
};

// The first line differs between the unit and its Consts unit; the Italian second line is
// one blank shorter than the star line, as the units have always been.
constexpr std::array<TBannerLine, 3> ItalianBanner{{
    {u"// da HVWorkbench con l'uso del componente ZBUnitMaker.", 69},
    {u"//", 70},
    {u"// NON MODIFICARE MAI MANUALMENTE QUESTA UNIT!", 70},
}};

constexpr std::array<TBannerLine, 3> EnglishBanner{{
    {u"// by HVWorkbench with the component ZBUnitMaker.", 70},
    {u"//", 70},
    {u"// NEVER MODIFY THIS UNIT BY HAND!", 70},
}};

// The language is the one current at the time of the call, not the maker's FAppDefaultLanguage,
// which only decides how captions are read.
QStringList Banner(bool consts)
{
    const bool italian = CurrentLanguage() == mlItalian;
    QString first;
    if (italian)
        first = consts ? QStringLiteral("// Unit di risorse delle classi VorantObject generata automaticamente")
                       : QStringLiteral("// Unit di Modello delle classi VorantObject generata automaticamente");
    else
        first = consts ? QStringLiteral("// Resources Unit for VorantObjects classes automatically generated")
                       : QStringLiteral("// Model Unit for VorantObjects classes automatically generated");
    QStringList lines{StarLine(), first.leftJustified(70)};
    for (const TBannerLine &line : italian ? ItalianBanner : EnglishBanner)
        lines.append(QString::fromUtf16(line.Text).leftJustified(line.Width));
    lines.append(StarLine());
    return lines;
}

// The unit names an entry of a uses list names: "A, B" names two, and a directive such
// as "ZBClasses {$IFDEF X}, Neon.Core.Types{$ENDIF}" hides nothing.
QStringList UsesNames(const QString &entry)
{
    QStringList names;
    QString piece;
    // Counts open braces, so that a comma inside a directive or a Pascal comment does not split
    // the entry.
    int depth = 0;
    // Ends one name: the trimmed piece is cut at its first blank or brace, so "ZBClasses {$IFDEF
    // X}" gives ZBCLASSES and "Neon.Core.Types{$ENDIF}" gives NEON.CORE.TYPES. Capitals make the
    // later comparison ignore case, as Pascal does.
    const auto flush = [&names, &piece] {
        QString name = Trim(piece);
        const int end = name.indexOf(QRegularExpression(QStringLiteral("[\\s{]")));
        if (end >= 0)
            name.truncate(end);
        if (!name.isEmpty())
            names.append(name.toUpper());
        piece.clear();
    };
    for (const QChar ch : entry) {
        if (ch == QLatin1Char('{'))
            ++depth;
        else if (ch == QLatin1Char('}') && depth > 0)
            --depth;
        if (ch == QLatin1Char(',') && depth == 0)
            flush();
        else
            piece += ch;
    }
    // The last name has no comma after it, so it is flushed here.
    flush();
    return names;
}

// Replaces with "_" whatever is no letter, digit or "_" of an identifier.
QString IdentifierPart(const QString &text)
{
    // Only ASCII letters and digits are kept, so an accented letter becomes "_" too.
    QString result;
    for (const QChar ch : text) {
        const bool keep = (ch >= QLatin1Char('a') && ch <= QLatin1Char('z')) || (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')) ||
                          (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char('_');
        result += keep ? ch : QLatin1Char('_');
    }
    // One pass is not enough for longer runs: "A___B" first becomes "A__B" and only then "A_B".
    while (result.contains(QStringLiteral("__")))
        result.replace(QStringLiteral("__"), QStringLiteral("_"));
    return result;
}

// The classes in an order a compiler takes: a class whose base is another class of the
// unit comes after that base (a forward declaration is no base), the rest as listed.
QList<const TZBVOClass *> DeclarationOrder(const TZBVOClasses &classes)
{
    // Names are keyed in lower case because Pascal ignores case; if two classes share a name, the
    // later one is found.
    QHash<QString, const TZBVOClass *> byName;
    for (int i = 0; i < classes.Count(); ++i)
        byName.insert(classes.Items(i)->VOClassName().toLower(), classes.Items(i));
    QList<const TZBVOClass *> order;
    QSet<const TZBVOClass *> placed;
    // Classes whose base is being placed right now. Without this set, two classes naming each
    // other as base would recurse without end.
    QSet<const TZBVOClass *> visiting;
    // Depth-first placing: with B, based on A, listed before A, the call for B first places A and
    // then B, and the later call for A finds it placed and returns. A base that is not in this
    // unit yields null from the lookup and puts no condition on the order.
    std::function<void(const TZBVOClass *)> place = [&](const TZBVOClass *voClass) {
        if (placed.contains(voClass) || visiting.contains(voClass))
            return;
        visiting.insert(voClass);
        if (const TZBVOClass *base = byName.value(voClass->BaseClass().toLower()); base && base != voClass)
            place(base);
        visiting.remove(voClass);
        placed.insert(voClass);
        order << voClass;
    };
    for (int i = 0; i < classes.Count(); ++i)
        place(classes.Items(i));
    return order;
}

} // namespace

// One line of the caption work list with the class, and the attribute, that gave it.
class TZBUnitMaker::TWorkLine
{
public:
    QString Line;
    const TZBVOClass *Class = nullptr;
    const TZBVOAttribute *Attribute = nullptr;
    TDescPropertyType Kind = dpDisplayLabel;

    bool HasKey() const { return Line.contains(QLatin1Char('=')); }
    // Meaningful only when HasKey is true: without "=" indexOf gives -1 and left(-1) returns the
    // whole line.
    QString Key() const { return Trim(Line.left(Line.indexOf(QLatin1Char('=')))); }
};

// One output file: texts that are blank after trimming are not written, and a disabled
// file (the Consts unit in single mode) writes nothing.
class TZBUnitMaker::TUnitText
{
public:
    TUnitText(const QString &fileName, bool enabled) : m_file(fileName), m_enabled(enabled) {}

    void Line(const QString &text)
    {
        if (m_enabled && !Trim(text).isEmpty())
            m_file.WriteLn(text);
    }
    void Lines(const QStringList &texts)
    {
        for (const QString &text : texts)
            Line(text);
    }
    // Needed beside Line, which drops empty text and so cannot write an empty line.
    void Blank()
    {
        if (m_enabled)
            m_file.WriteLn();
    }
    // A unit already named in this file, in either list, is not named again; an entry
    // naming nothing new is left out, and without entries there is no block.
    void Uses(const TStrings &list, QSet<QString> &named)
    {
        // CreateUnit passes the same set for the interface and the implementation list, so a unit
        // used in the interface is dropped from the implementation; Pascal rejects a unit named
        // twice. Entries are collected before anything is written because the word "uses" may
        // appear only if at least one is left.
        QStringList entries;
        for (int i = 0; i < list.Count(); ++i) {
            const QString entry = list[i];
            if (Trim(entry).isEmpty())
                continue;
            const QStringList names = UsesNames(entry);
            bool anyNew = false;
            for (const QString &name : names)
                anyNew = anyNew || !named.contains(name);
            if (!anyNew)
                continue;
            for (const QString &name : names)
                named.insert(name);
            entries.append(entry);
        }
        if (entries.isEmpty())
            return;
        Line(QStringLiteral("uses"));
        Line(Indent + entries.first());
        // The comma leads each further entry, so an entry can carry its own directives and commas
        // without disturbing the separator.
        for (int i = 1; i < entries.size(); ++i)
            Line(Indent + QStringLiteral(", ") + entries.at(i));
        Line(Indent + QLatin1Char(';'));
    }
    // Gives CreateUnit access to Stage and Commit, which it calls itself so that both units are
    // staged before either is committed.
    TGeneratedTextFile &File() { return m_file; }

private:
    TGeneratedTextFile m_file;
    bool m_enabled;
};

// The maker creates its class list and keeps it until the destructor deletes it.
TZBUnitMaker::TZBUnitMaker(TComponent *owner) : TComponent(owner), FClasses(new TZBVOClasses(this)) {}

TZBUnitMaker::~TZBUnitMaker()
{
    delete FClasses;
}

void TZBUnitMaker::SetOutUnitName(const QString &value)
{
    // The search is done on capitals but the cut on the original text, so "Orders.PAS" and
    // "Orders.pas" both give "Orders". CreateUnit and UnitFileName rely on a name without
    // extension.
    const int extension = value.toUpper().indexOf(QStringLiteral(".PAS"));
    FOutUnitName = extension >= 0 ? value.left(extension) : value;
}

// Resets what describes a unit, so that the maker can be filled again; the default language
// returns to English. The folder names set through SetFolderNames are kept.
void TZBUnitMaker::ClearAll()
{
    FOutUnitName.clear();
    FPathName.clear();
    FChildPrefix.clear();
    FAppMultiLanguageUnit.clear();
    FInterfaceUses.Clear();
    FImplementationUses.Clear();
    FResourceStrings.Clear();
    FInterfaceConsts.Clear();
    FClasses->Clear();
    FAppDefaultLanguage = mlEnglish;
    FNeonSupport = false;
}

bool TZBUnitMaker::IsValidUnitName(const QString &name)
{
    return IsValidIdent(name, true);
}

QString TZBUnitMaker::ConstValueLine(const QString &className, const QString &valueLine)
{
    // A line reads value, bar, caption, and possibly another bar with more text that is ignored.
    // Without any bar the result is empty, which CreateUnit takes as nothing to write.
    const int bar = valueLine.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return QString();
    const QString value = valueLine.left(bar);
    const QString rest = valueLine.mid(bar + 1);
    // With no second bar, left(-1) returns all of the rest, so the caption may end the line.
    const QString caption = rest.left(rest.indexOf(QLatin1Char('|')));
    // The value is a Pascal string and the caption part of an identifier, whatever they hold.
    return QStringLiteral("%1_%2 = '%3';")
        .arg(className.mid(6), IdentifierPart(MakeValidName(caption, QLatin1Char('_'))), DoubledQuotes(value));
}

QString TZBUnitMaker::UnitFileName(const QString &unitName) const
{
    // A unit written on another system may carry other letter cases: it is the same unit.
    const QString fileName = unitName + QStringLiteral(".pas");
    return FFolderNames ? FFolderNames->Find(FPathName, fileName) : FindFileIgnoringCase(FPathName, fileName);
}

// Finds or creates the maker of the class's child unit. Classes naming the same unit, in whatever
// letter case, share one maker and end up in one file. The vector owns the makers; the returned
// pointer stays valid when the vector grows, because only the unique_ptr objects move.
TZBUnitMaker *TZBUnitMaker::ChildMakerFor(std::vector<std::unique_ptr<TZBUnitMaker>> &children, const TZBVOClass &voClass)
{
    const QString unitName = voClass.ChildUnitName();
    for (const auto &child : children)
        if (SameText(child->OutUnitName(), unitName))
            return child.get();
    if (!IsValidUnitName(unitName))
        throw EComponentError(SInvalidUnitName().arg(unitName));
    auto child = std::make_unique<TZBUnitMaker>();
    child->SetOutUnitName(unitName);
    child->SetPathName(FPathName);
    child->SetFolderNames(FFolderNames);
    // The parent unit goes in front of the first entry, because the child classes derive from
    // classes declared there. CreateUnit has already added the standard units to FInterfaceUses by
    // now, so the child names them as well.
    const QString uses = FInterfaceUses.Text();
    child->InterfaceUses().SetText(uses.isEmpty() ? FOutUnitName : FOutUnitName + QStringLiteral(", ") + uses);
    child->SetInterfaceConsts(FInterfaceConsts);
    child->SetImplementationUses(FImplementationUses);
    child->SetResourceStrings(FResourceStrings);
    children.push_back(std::move(child));
    return children.back().get();
}

// Returns the number of unit files written, child units included, or 0 when the unit exists and
// OverWrite is false. A missing or invalid name throws before any output object is created.
int TZBUnitMaker::CreateUnit(bool OverWrite, bool StorageNameForBaseClasses)
{
    if (FOutUnitName.isEmpty())
        throw EComponentError(SMissingUnitName());
    if (!IsValidUnitName(FOutUnitName))
        throw EComponentError(SInvalidUnitName().arg(FOutUnitName));
    const QString mainFileName = UnitFileName(FOutUnitName);
    if (!OverWrite && FileExists(mainFileName))
        return 0;
    const bool master = isMasterClass();
    TUnitText main(mainFileName, true);
    // Created in either mode; when disabled it swallows its lines, so the code below can write to
    // it without testing master each time.
    TUnitText consts(UnitFileName(UnitConstsName()), master);
    std::vector<std::unique_ptr<TZBUnitMaker>> children;
    QList<TWorkLine> work;
    // Unit names used so far in the main unit, shared by its two uses blocks.
    QSet<QString> named;

    main.Line(QStringLiteral("unit ") + FOutUnitName + QLatin1Char(';'));
    main.Blank();
    if (master) {
        main.Lines(Banner(false));
        if (FNeonSupport)
            main.Lines({QStringLiteral("{$IF CompilerVersion > 32}"), QStringLiteral("{$WARN UNKNOWN_CUSTOM_ATTRIBUTE OFF}"),
                        QStringLiteral("{$ENDIF}"), QStringLiteral("{$WARN UNSUPPORTED_CONSTRUCT OFF}")});
        main.Blank();
        consts.Line(QStringLiteral("unit ") + UnitConstsName() + QLatin1Char(';'));
        consts.Lines(Banner(true));
        consts.Blank();
        consts.Line(QStringLiteral("interface"));
        consts.Blank();
    }
    main.Line(QStringLiteral("interface"));
    main.Blank();
    if (master) {
        for (const char *unit : {"VorantPersistence", "VorantTypes", "ZBVorantPersistence", "ZBVorantAttributes", "ZBVorantFilter"})
            FInterfaceUses.Add(QLatin1String(unit));
        // The Neon units share one entry with ZBClasses so that the commas before them lie inside
        // the directive: when DELPHI_NEON is not defined the compiler sees just "ZBClasses" and
        // the list stays well formed.
        FInterfaceUses.Add(FNeonSupport ? QStringLiteral("ZBClasses {$IFDEF DELPHI_NEON}, Neon.Core.Types, "
                                                         "Neon.Core.Nullables, Neon.Core.Attributes{$ENDIF}")
                                        : QStringLiteral("ZBClasses"));
        FInterfaceUses.Add(QStringLiteral("Classes"));
    }
    main.Uses(FInterfaceUses, named);
    main.Blank();

    // Has to come while the Consts unit is still in its interface section, and before work is
    // tested below. In single mode nothing is written, but work is filled all the same.
    WriteCaptions(consts, work);

    // Value constants are written only for a non-master unit with exactly one class; lines that
    // ConstValueLine cannot turn into a constant are left out.
    if (FClasses->Count() == 1 && !master) {
        const TZBVOClass *voClass = FClasses->Items(0);
        for (const QString &valueLine : voClass->ConstValueLines()) {
            const QString line = ConstValueLine(voClass->VOClassName(), valueLine);
            if (!line.isEmpty())
                FInterfaceConsts.Add(line);
        }
    }
    if (FInterfaceConsts.Count() > 0) {
        main.Line(QStringLiteral("Const"));
        for (int i = 0; i < FInterfaceConsts.Count(); ++i)
            main.Line(Indent + FInterfaceConsts[i]);
    }

    if (FClasses->Count() > 0)
        main.Line(QStringLiteral("type"));
    for (int i = 0; i < FClasses->Count(); ++i) {
        const TZBVOClass *voClass = FClasses->Items(i);
        // Each class is announced before any full declaration, so that classes can refer to each
        // other in whatever order they follow.
        main.Line(Indent + voClass->VOClassName() + QStringLiteral(" = class;"));
        if (!master || voClass->ChildUnitPrefix().isEmpty())
            continue;
        TZBVOClass *childClass = ChildMakerFor(children, *voClass)->Classes()->Add();
        // The prefix goes after the first letter: "TOrder" with prefix "My" becomes "TMyOrder",
        // derived from "TOrder" and with the same storage name.
        childClass->SetVOClassName(QString(voClass->VOClassName()).insert(1, FChildPrefix));
        childClass->SetBaseClass(voClass->VOClassName());
        childClass->SetStorageName(voClass->StorageName());
        childClass->SetConstValues(voClass->ConstValues());
    }
    main.Blank();
    // A forward declaration is not enough for a base class, so the full declarations follow the
    // order of inheritance instead of the list.
    for (const TZBVOClass *voClass : DeclarationOrder(*FClasses))
        main.Lines(voClass->GetDeclaration());
    main.Blank();
    main.Line(QStringLiteral("implementation"));
    main.Blank();

    // Decides both the declaration of RegisterMessages here and its body below; the two must
    // agree, or the generated unit would not compile.
    const bool messages = !work.isEmpty() && !FAppMultiLanguageUnit.isEmpty();
    consts.Blank();
    if (messages) {
        consts.Line(QStringLiteral("  procedure RegisterMessages;"));
        consts.Blank();
    }
    consts.Line(QStringLiteral("implementation"));
    consts.Blank();
    if (messages)
        WriteMessageFunctions(consts, work);

    for (const char *unit : {"SysUtils", "TypInfo", "ZBMultiLanguage"})
        FImplementationUses.Add(QLatin1String(unit));
    // Added after the child makers were given their implementation uses, so this name is not among
    // those they received.
    if (master)
        FImplementationUses.Add(UnitConstsName());
    main.Uses(FImplementationUses, named);
    main.Blank();
    for (int i = 0; i < FClasses->Count(); ++i)
        main.Lines(FClasses->Items(i)->GetImplementation());

    main.Line(QStringLiteral("initialization"));
    // A master unit only sets the class prefix; any other unit registers its classes by listing
    // them, with a comma after each but the last.
    if (master) {
        main.Line(Indent + QStringLiteral("ZBVorantPersistence.VOClassPrefix := '") + FChildPrefix + QStringLiteral("';"));
    } else if (FClasses->Count() > 0) {
        main.Line(Indent + QStringLiteral("VorantRegisterClasses(["));
        for (int i = 0; i < FClasses->Count(); ++i)
            main.Line(Indent + Indent + FClasses->Items(i)->VOClassName() +
                      (i + 1 < FClasses->Count() ? QStringLiteral(",") : QString()));
        main.Line(Indent + QStringLiteral("]);"));
    }
    main.Line(QStringLiteral("end."));
    consts.Line(QStringLiteral("end."));

    // Both units are in their temporary files before either replaces its old version.
    main.File().Stage();
    if (master)
        consts.File().Stage();
    main.File().Commit();
    if (master)
        consts.File().Commit();

    int written = master ? 2 : 1;
    // Children are written with OverWrite false, so an existing child unit keeps its content and
    // counts 0. A master with two child units, one of them already on disk, returns 2 + 1 + 0 = 3.
    for (const auto &child : children)
        written += child->CreateUnit(false, StorageNameForBaseClasses);
    return written;
}

// Writes the caption part of the Consts interface and leaves in work the lines CreateUnit goes on
// with. Without a multilanguage unit, the maker's resource strings and all class captions become
// one resourcestring block. With one, only the maker's own strings do, and each class caption with
// a key is declared as a function.
void TZBUnitMaker::WriteCaptions(TUnitText &consts, QList<TWorkLine> &work) const
{
    const bool messageForm = !FAppMultiLanguageUnit.isEmpty();
    for (int i = 0; i < FResourceStrings.Count(); ++i)
        work.append({FResourceStrings[i], nullptr, nullptr, dpDisplayLabel});
    const auto addClassLines = [this, &work, messageForm] {
        for (int i = 0; i < FClasses->Count(); ++i) {
            const TZBVOClass *voClass = FClasses->Items(i);
            for (const TVOCaptionLine &line : voClass->CaptionLines(messageForm))
                work.append({line.Line, voClass, line.Attribute, line.Kind});
        }
    };
    if (!messageForm)
        addClassLines();
    if (!work.isEmpty()) {
        consts.Line(QStringLiteral("resourcestring"));
        for (const TWorkLine &line : work)
            consts.Line(Indent + line.Line);
    }
    if (!messageForm)
        return;
    // The maker's own strings are already written as resourcestrings; dropping them keeps them
    // from becoming message functions as well.
    work.clear();
    addClassLines();
    for (const TWorkLine &line : work)
        if (line.HasKey())
            consts.Line(Indent + QStringLiteral("function ") + line.Key() + QStringLiteral(" : string;"));
}

// Builds the one-line Pascal function of a caption. The text after the first "=" holds the default
// language, then "|||", then the other one: with Italian as default, "Key=Nome|||Name" gives
// 'Nome' as the third argument and 'Name' as the fourth. Without a separator the second text is
// empty.
QString TZBUnitMaker::MessageFunction(const TWorkLine &line) const
{
    const QString rest = line.Line.mid(line.Line.indexOf(QLatin1Char('=')) + 1);
    const int separator = rest.indexOf(QStringLiteral("|||"));
    QString first = Trim(separator >= 0 ? rest.left(separator) : rest);
    QString second = separator >= 0 ? rest.mid(separator + 3) : QString();
    const bool italianDefault = FAppDefaultLanguage == mlItalian;
    QString italian = italianDefault ? first : second;
    QString english = italianDefault ? second : first;
    QString unit;
    QString id;
    if (line.Attribute) {
        unit = line.Attribute->VOClassName();
        // Indexed by the numeric value of the line's kind, so the names must keep the order of
        // that enumeration; at() throws for a value beyond the third.
        static constexpr std::array<const char *, 3> KindNames{"DisplayLabel", "EditCaption", "ColumnTitle"};
        id = line.Attribute->AttributeName() + QLatin1Char('.') + QLatin1String(KindNames.at(size_t(line.Kind)));
        // A translated field adds its language to both texts, so its caption can be told from the
        // one of the field it translates.
        if (line.Attribute->AttributeTranslate() == atTranslateField) {
            italian += QStringLiteral(" (") + LanguageItalianName(line.Attribute->AttributeTrxLang()) + QLatin1Char(')');
            english += QStringLiteral(" (") + LanguageEnglishName(line.Attribute->AttributeTrxLang()) + QLatin1Char(')');
        }
    } else {
        unit = line.Class ? line.Class->VOClassName() : QString();
        // A line without an attribute describes the class itself and gets this fixed id in place
        // of an attribute name.
        id = QStringLiteral("_Class_description");
    }
    return Indent + QStringLiteral("function ") + line.Key() + QStringLiteral(" : string;") +
           QStringLiteral(" begin Result := GetMsgMultiLanguage('%1','%2','%3','%4'); end;").arg(unit, id, italian, english);
}

// Writes the implementation part: the uses clause has to come first, right after the
// "implementation" line CreateUnit wrote, then one function per key, then RegisterMessages.
void TZBUnitMaker::WriteMessageFunctions(TUnitText &consts, const QList<TWorkLine> &work) const
{
    consts.Line(QStringLiteral("uses ") + FAppMultiLanguageUnit + QLatin1Char(';'));
    consts.Blank();
    for (const TWorkLine &line : work)
        if (line.HasKey())
            consts.Line(MessageFunction(line));
    consts.Blank();
    consts.Line(QStringLiteral("  procedure RegisterMessages;"));
    consts.Line(QStringLiteral("  begin"));
    // Each class gets its own block, in which the message functions are called just so that their
    // GetMsgMultiLanguage calls run between start and end of the registration. The generated
    // Finally closes the registration even if one of them raises.
    for (int i = 0; i < FClasses->Count(); ++i) {
        const QString className = FClasses->Items(i)->VOClassName();
        consts.Line(QStringLiteral("    StartMessagesRegistration('") + className + QStringLiteral("');"));
        consts.Line(QStringLiteral("    Try"));
        for (const TWorkLine &line : work)
            if (line.HasKey() && line.Class && SameText(line.Class->VOClassName(), className))
                consts.Line(QStringLiteral("      ") + line.Key() + QLatin1Char(';'));
        consts.Line(QStringLiteral("    Finally"));
        consts.Line(QStringLiteral("      EndMessagesRegistration('") + className + QStringLiteral("');"));
        consts.Line(QStringLiteral("    End;"));
    }
    consts.Line(QStringLiteral("  end;"));
}

// Registration is an explicit call, not a side effect of static initialisation, so it takes place
// when the caller chooses.
void ZBUnitMakerInitialize()
{
    RegisterClass<TZBVOAttribute>();
    RegisterClass<TZBVOClass>();
}
