/*
 * Fills a unit maker with a small sales model and checks that Pascal units compile.
 * FillSalesMaker() clears the maker, sets its options and runs one fill function per class; the
 * classes refer to one another by name, so the names must agree across those functions. Once units
 * are in a folder, the UnitMakerTest readers give them as bytes, text or lines, and
 * CompileWithFreePascal() puts small framework units beside them and builds a program that uses
 * them. The bodies in those framework units are empty or return constants, which is enough because
 * the program is compiled and not run.
 */
#include "UnitMakerTestSupport.h"

#include "FilePaths.h"
#include "TextFiles.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

using enum ZBUnitMakerTypes::TVOAttributeType;

// A unit that was not written gives empty bytes and no read error; a file that exists but is empty
// looks the same.
QByteArray UnitMakerTest::UnitBytes(const QString &fileName) const
{
    const QString path = Folder() + fileName;
    return FileExists(path) ? ReadFileBytes(path) : QByteArray();
}

QString UnitMakerTest::UnitText(const QString &fileName) const
{
    return DecodeText(UnitBytes(fileName)).Text;
}

QStringList UnitMakerTest::UnitLines(const QString &fileName) const
{
    // Splits at CR LF only. A text that ends in one gives a last empty line: "a", CR LF, "b", CR
    // LF becomes a, b and an empty string. Lines ended by a bare LF stay joined, so wrong line
    // ends show up in a comparison.
    return UnitText(fileName).split(QStringLiteral("\r\n"));
}

TZBVOClass *AddClass(TZBUnitMaker &maker, const QString &name, const QString &storageName, const QString &baseClass)
{
    // The maker's list creates the class and keeps it; the pointer returned is for filling it in,
    // not for deleting.
    TZBVOClass *voClass = maker.Classes()->Add();
    voClass->SetVOClassName(name);
    voClass->SetStorageName(storageName);
    voClass->SetBaseClass(baseClass);
    return voClass;
}

TZBVOAttribute *AddAttribute(TZBVOClass &voClass, const QString &name, TVOAttributeType type, const QString &storageName,
                             int size)
{
    TZBVOAttribute *attribute = voClass.AttributeList()->Add();
    attribute->SetAttributeName(name);
    attribute->SetAttributeType(type);
    attribute->SetStorageName(storageName);
    attribute->SetAttributeSize(size);
    return attribute;
}

namespace {

void Describe(TZBVOAttribute &attribute, const QString &english, const QString &italian)
{
    attribute.SetAttributeDesc(english);
    attribute.SetAttributeDesc2(italian);
}

// A localised field: the master attribute and one hidden translation per data language.
void AddLocalized(TZBVOClass &voClass, const QString &name, const QString &storageName, int size,
                  const QString &english, const QString &italian)
{
    // One call adds three attributes, the master first. Descr gives the visible Descr and hidden
    // copies for Italian and English, all with the same size and descriptions.
    TZBVOAttribute *master = AddAttribute(voClass, name, atString, storageName, size);
    Describe(*master, english, italian);
    master->SetAttributeDisplaySize(size);
    master->SetAttributeTranslate(atMasterField);
    master->SetAttributeDefaultTrx(true);
    voClass.SetHasMultiLangAttr(true);
    for (const TAppLanguage language : {mlItalian, mlEnglish}) {
        // The same prefix goes before attribute and column name, so the two stay matched and the
        // copies of different languages do not clash.
        const QString code = LanguageCode(language) + QLatin1Char('_');
        TZBVOAttribute *copy = AddAttribute(voClass, code + name, atString, code + storageName, size);
        Describe(*copy, english, italian);
        copy->SetAttributeDisplaySize(size);
        copy->SetAttributeHidden(true);
        copy->SetAttributeTranslate(atTranslateField);
        copy->SetAttributeTrxLang(language);
        copy->SetAttributeDefaultTrx(true);
    }
}

// Upper-case text, an apostrophe, a localized field, a maximum, an edit mask and a nullable date
// occur in no other fill function, so removing one here takes that case out of the sample
// altogether.
void FillCustomer(TZBVOClass &customer)
{
    customer.SetVOClassDesc(QStringLiteral("Customer"));
    customer.SetVOClassDesc2(QStringLiteral("Cliente"));
    customer.SetHelpContext(120000);
    TZBVOAttribute *code = AddAttribute(customer, QStringLiteral("Code"), atString, QStringLiteral("CODE"), 10);
    Describe(*code, QStringLiteral("Code"), QStringLiteral("Codice"));
    code->SetAttributeDisplaySize(10);
    code->SetAttributeRequired(true);
    code->SetAttributeCharCase(ccUpperCase);
    code->SetAttributeHelpContext(120001);
    TZBVOAttribute *contact = AddAttribute(customer, QStringLiteral("Contact"), atString, QStringLiteral("CONTACT"), 40);
    // Inside a Pascal string literal an apostrophe must be doubled, as in 'O''Neil'. Copied as it
    // stands, this caption would end the literal early and the unit would not compile.
    Describe(*contact, QStringLiteral("O'Neil"), QStringLiteral("O'Neil"));
    contact->SetAttributeDisplaySize(40);
    AddLocalized(customer, QStringLiteral("Descr"), QStringLiteral("DESCR"), 60, QStringLiteral("Description"),
                 QStringLiteral("Descrizione"));
    TZBVOAttribute *discount = AddAttribute(customer, QStringLiteral("Discount"), atFloat, QStringLiteral("DISCOUNT"));
    Describe(*discount, QStringLiteral("Discount"), QStringLiteral("Sconto"));
    discount->SetAttributeDisplaySize(8);
    // A fraction, so the limit has to be written with a decimal point whatever the locale; a
    // decimal comma is no Pascal number. There is no minimum, which covers an upper bound on its
    // own.
    discount->SetAttributeMaxValue(2.5);
    TZBVOAttribute *since = AddAttribute(customer, QStringLiteral("Since"), atDateTime, QStringLiteral("SINCE"));
    Describe(*since, QStringLiteral("Customer since"), QStringLiteral("Cliente dal"));
    since->SetAttributeDisplaySize(10);
    since->SetAttributeUseNull(true);
    // A Delphi edit mask in three parts split by semicolons. The last part is a single space, the
    // blank character, so trimming the text would change the mask.
    since->SetAttributeEditMask(QStringLiteral("!99/99/9999;1; "));
    TZBVOAttribute *country = AddAttribute(customer, QStringLiteral("Country"), atReference, QStringLiteral("COUNTRY_ID"));
    Describe(*country, QStringLiteral("Country"), QStringLiteral("Nazione"));
    // TCountry is added after this class, so only its name can be given here; it must match the
    // entry in FillSalesMaker().
    country->SetReferenceClass(QStringLiteral("TCountry"));
    country->SetAttributeDisplaySize(32);
}

void FillOrder(TZBVOClass &order)
{
    order.SetVOClassDesc(QStringLiteral("Order"));
    order.SetVOClassDesc2(QStringLiteral("Ordine"));
    TZBVOAttribute *number = AddAttribute(order, QStringLiteral("Number"), atInteger, QStringLiteral("NUMBER"), 4);
    Describe(*number, QStringLiteral("Number"), QStringLiteral("Numero"));
    number->SetAttributeRequired(true);
    number->SetAttributeDisplaySize(8);
    TZBVOAttribute *customer = AddAttribute(order, QStringLiteral("Customer"), atReference, QStringLiteral("CUSTOMER_ID"));
    Describe(*customer, QStringLiteral("Customer"), QStringLiteral("Cliente"));
    customer->SetReferenceClass(QStringLiteral("TCustomer"));
    customer->SetAttributeRequired(true);
    customer->SetAttributeDisplaySize(32);
    // Has neither column nor size, because the link is stored on the other side, in the ORDER_ID
    // column of the row.
    TZBVOAttribute *rows = AddAttribute(order, QStringLiteral("Rows"), atReferences);
    Describe(*rows, QStringLiteral("Rows"), QStringLiteral("Righe"));
    rows->SetReferenceClass(QStringLiteral("TOrderRow"));
    // The container is the storage name of TOrderRow, and the master attribute is that class's
    // reference back to the order. Both must follow a renaming there.
    rows->SetAttributeContainer(QStringLiteral("ORDERROW"));
    rows->SetAttributeMasterAttr(QStringLiteral("Order"));
    rows->SetAttributeMasterField(QStringLiteral("ORDER_"));
}

void FillOrderRow(TZBVOClass &row)
{
    row.SetVOClassDesc(QStringLiteral("Order row"));
    row.SetVOClassDesc2(QStringLiteral("Riga ordine"));
    TZBVOAttribute *order = AddAttribute(row, QStringLiteral("Order"), atReference, QStringLiteral("ORDER_ID"));
    Describe(*order, QStringLiteral("Order"), QStringLiteral("Ordine"));
    order->SetReferenceClass(QStringLiteral("TOrder"));
    // The other half of the pair begun in FillOrder(): TOrder and Rows name the class and the
    // attribute that collects these rows. Renaming one side alone breaks the pair.
    order->SetReferenceContainer(QStringLiteral("Rows"));
    order->SetAttributeRequired(true);
    order->SetAttributeDisplaySize(32);
    TZBVOAttribute *product = AddAttribute(row, QStringLiteral("Product"), atString, QStringLiteral("PRODUCT"), 30);
    Describe(*product, QStringLiteral("Product"), QStringLiteral("Prodotto"));
    product->SetAttributeDisplaySize(30);
    TZBVOAttribute *qty = AddAttribute(row, QStringLiteral("Qty"), atFloat, QStringLiteral("QTY"));
    // The one caption of the sample with a letter outside ASCII, so it shows whether accents
    // survive the writing of a unit. This source has to be read as UTF-8 for the literal to be
    // right.
    Describe(*qty, QStringLiteral("Quantity"), QStringLiteral("Quantità"));
    qty->SetAttributeDisplaySize(8);
}

void FillCountry(TZBVOClass &country)
{
    country.SetVOClassDesc(QStringLiteral("Country"));
    country.SetVOClassDesc2(QStringLiteral("Nazione"));
    // One constant record, its values split at the bar in the order of the attributes below: IT
    // for the two-character Code, Italia for Name.
    country.SetConstValues(QStringLiteral("IT|Italia"));
    TZBVOAttribute *code = AddAttribute(country, QStringLiteral("Code"), atString, QStringLiteral("CODE"), 2);
    Describe(*code, QStringLiteral("Code"), QStringLiteral("Codice"));
    code->SetAttributeDisplaySize(2);
    code->SetAttributeRequired(true);
    TZBVOAttribute *name = AddAttribute(country, QStringLiteral("Name"), atString, QStringLiteral("NAME"), 40);
    Describe(*name, QStringLiteral("Name"), QStringLiteral("Nome"));
    name->SetAttributeDisplaySize(40);
}

} // namespace

void FillSalesMaker(TZBUnitMaker &maker, const QString &folder)
{
    // Comes before the settings and classes, so a maker that was used already does not keep
    // earlier classes beside the new ones.
    maker.ClearAll();
    maker.SetChildPrefix(QStringLiteral("HV"));
    maker.SetOutUnitName(QStringLiteral("Sales"));
    maker.SetPathName(folder);
    maker.SetAppMultiLanguageUnit(QStringLiteral("ZBMultiLanguage"));
    maker.SetAppDefaultLanguage(mlEnglish);
    maker.ImplementationUses().Add(QStringLiteral("SysUtils"));
    // One row per class with the function that completes it. A class added here also needs its
    // unit name in SalesUnitNames(), and the names must stay ASCII or at least Latin-1 for the
    // conversion in the loop.
    const struct
    {
        const char *Name;
        const char *Storage;
        void (*Fill)(TZBVOClass &);
    } classes[] = {{"TCustomer", "CUSTOMER", FillCustomer},
                   {"TOrder", "ORDERS", FillOrder},
                   {"TOrderRow", "ORDERROW", FillOrderRow},
                   {"TCountry", "COUNTRY", FillCountry}};
    for (const auto &entry : classes) {
        TZBVOClass *voClass = AddClass(maker, QLatin1String(entry.Name), QLatin1String(entry.Storage));
        // The prefix takes the place of the class's leading T in the unit name: TCustomer belongs
        // to UCustomer.
        voClass->SetChildUnitPrefix(QStringLiteral("U"));
        entry.Fill(*voClass);
    }
}

// The units expected from the model of FillSalesMaker(): the main unit, its constants and one per
// class. The names follow from the output name Sales, the prefix U and the class names. They carry
// no file ending, so the list fits the units argument of CompileWithFreePascal() as it is.
QStringList SalesUnitNames()
{
    return {QStringLiteral("Sales"),     QStringLiteral("SalesConsts"), QStringLiteral("UCustomer"),
            QStringLiteral("UOrder"),    QStringLiteral("UOrderRow"),   QStringLiteral("UCountry")};
}

// ---------------------------------------------------------------------------------------
// Free Pascal

namespace {

// What the generated units name of the framework, and nothing more.
constexpr const char *PersistenceStub = R"(unit ZBVorantPersistence;
{$mode delphi}
interface
uses Classes, ZBClasses, ZBMultiLanguage;
type
  TVorantObject = class;
  TVorantObjectClass = class of TVorantObject;
  TVorantContentChangeType = (ctAdd, ctRemove);
  TVorantAttribute = class
  public
    Position: Integer;
    Required: Boolean;
    MinValue, MaxValue: Double;
    DisplaySize: Integer;
    Visible: Boolean;
    CharCase: TZBCharCase;
    IsMultiLanguage, IsTranslation: Boolean;
    OwnerMultiLangAttr: TVorantAttribute;
    MultiLangTrxAttributes: array[TAppLanguage] of TVorantAttribute;
    constructor Create(AOwner: TVorantObject);
    procedure CheckValid(ErrorList: TStringList; const ALabel: string);
  end;
  TZBVorantString = class(TVorantAttribute) public Value: string; end;
  TZBVorantInteger = class(TVorantAttribute) public Value: Integer; end;
  TZBVorantFloat = class(TVorantAttribute) public Value: Double; end;
  TZBVorantCurrency = class(TVorantAttribute) public Value: Currency; end;
  TZBVorantBoolean = class(TVorantAttribute) public Value: Boolean; end;
  TZBVorantDateTime = class(TVorantAttribute) public Value: TDateTime; end;
  TZBVorantBlob = class(TVorantAttribute) public Value: string; end;
  TZBVorantMemo = class(TVorantAttribute) public Value: string; end;
  TZBVorantGraphic = class(TVorantAttribute) public Value: string; end;
  TZBVorantPart = class(TVorantAttribute) public Value: TVorantObject; end;
  TZBVorantReference = class(TVorantAttribute) public Value: TVorantObject; end;
  TVorantContainer = class(TVorantAttribute)
  private
    function GetItem(Index: Integer): TVorantObject;
    procedure SetItem(Index: Integer; Value: TVorantObject);
  public
    function Count: Integer;
    function Add(AObject: TVorantObject): Integer;
    procedure Clear;
    procedure Delete(Index: Integer);
    function IndexOf(AObject: TVorantObject): Integer;
    procedure Insert(Index: Integer; AObject: TVorantObject);
    function Remove(AObject: TVorantObject): Integer;
    property Items[Index: Integer]: TVorantObject read GetItem write SetItem; default;
  end;
  TZBVorantParts = class(TVorantContainer) end;
  TZBVorantReferences = class(TVorantContainer) end;
  TVorantObject = class(TPersistent)
  public
    Id: string;
  end;
  TZBVorantObject = class(TVorantObject)
  protected
    _Description: TZBVorantString;
    _UpdateTimeStamp: TZBVorantDateTime;
    function GetDescription: string; virtual;
    procedure SetDescription(const Value: string); virtual;
    function GetUpdateTimeStamp: TDateTime; virtual;
    procedure SetUpdateTimeStamp(Value: TDateTime); virtual;
    procedure BeforeCreateAttributes; virtual;
    procedure BeforeDispose; virtual;
    procedure AfterAssign; virtual;
    procedure AfterCreateAttributes; virtual;
    procedure CheckValues(ErrorList: TStringList); virtual;
    procedure BeforeContentChange(Container: TVorantContainer; ChangeType: TVorantContentChangeType;
      Index: Integer; AObject: TVorantObject); virtual;
    procedure AfterContentChange(Container: TVorantContainer; ChangeType: TVorantContentChangeType;
      Index: Integer; AObject: TVorantObject); virtual;
    procedure GetReferenceToMaster(Index: integer; out MasterReference: TZBVorantReference;
      out MasterContainerName: string); virtual;
    procedure DisposeReferences(AContainer: TVorantContainer);
  public
    class function ReferenceToMasterCount: integer; virtual;
    class procedure GetReferenceToMasterName(Index: integer; out AClassName: string; out AAttributeName: string); virtual;
    class function DetailReferencesCount: integer; virtual;
    class function ContainerCount: integer; virtual;
    procedure GetDetailReference(Index: integer; out References: TZBVorantReferences; out MasterAttribName: string); virtual;
    function GetDetailContainer(Index: integer): TVorantContainer; virtual;
    class function GetClassDescription: string; virtual;
    class function GetPropHelpContext(const PropertyName: string): integer; virtual;
    class function GetDisplayLabel(const PropertyName: string): string; virtual;
    class function GetEditCaption(const PropertyName: string): string; virtual;
    class function GetColumnTitle(const PropertyName: string): string; virtual;
    class function GetIDSize: integer; virtual;
    class function isDictionarySystemClass: boolean; virtual;
    function GetAttribute(const PropertyName: string): TVorantAttribute; virtual;
    class function HasMultiLanguageAttributes: boolean; virtual;
    class function HasDescriptionLocalized: boolean; virtual;
  published
    property Description: string read GetDescription write SetDescription;
    property UpdateTimeStamp: TDateTime read GetUpdateTimeStamp write SetUpdateTimeStamp;
  end;
  TZBSelectObject = class(TZBVorantObject) end;
var
  VOClassPrefix: string;
  VOAppLanguage, VODbLanguage: TAppLanguage;
const
  AAppLanguageID: array[TAppLanguage] of string = ('ITA', 'ENG', 'DEU', 'ESP', 'FRA', 'PTG');
procedure VorantRegisterClasses(const AClasses: array of TVorantObjectClass);
implementation
constructor TVorantAttribute.Create(AOwner: TVorantObject); begin end;
procedure TVorantAttribute.CheckValid(ErrorList: TStringList; const ALabel: string); begin end;
function TVorantContainer.GetItem(Index: Integer): TVorantObject; begin Result := nil; end;
procedure TVorantContainer.SetItem(Index: Integer; Value: TVorantObject); begin end;
function TVorantContainer.Count: Integer; begin Result := 0; end;
function TVorantContainer.Add(AObject: TVorantObject): Integer; begin Result := 0; end;
procedure TVorantContainer.Clear; begin end;
procedure TVorantContainer.Delete(Index: Integer); begin end;
function TVorantContainer.IndexOf(AObject: TVorantObject): Integer; begin Result := -1; end;
procedure TVorantContainer.Insert(Index: Integer; AObject: TVorantObject); begin end;
function TVorantContainer.Remove(AObject: TVorantObject): Integer; begin Result := -1; end;
function TZBVorantObject.GetDescription: string; begin Result := ''; end;
procedure TZBVorantObject.SetDescription(const Value: string); begin end;
function TZBVorantObject.GetUpdateTimeStamp: TDateTime; begin Result := 0; end;
procedure TZBVorantObject.SetUpdateTimeStamp(Value: TDateTime); begin end;
procedure TZBVorantObject.BeforeCreateAttributes; begin end;
procedure TZBVorantObject.BeforeDispose; begin end;
procedure TZBVorantObject.AfterAssign; begin end;
procedure TZBVorantObject.AfterCreateAttributes; begin end;
procedure TZBVorantObject.CheckValues(ErrorList: TStringList); begin end;
procedure TZBVorantObject.BeforeContentChange(Container: TVorantContainer; ChangeType: TVorantContentChangeType;
  Index: Integer; AObject: TVorantObject); begin end;
procedure TZBVorantObject.AfterContentChange(Container: TVorantContainer; ChangeType: TVorantContentChangeType;
  Index: Integer; AObject: TVorantObject); begin end;
procedure TZBVorantObject.GetReferenceToMaster(Index: integer; out MasterReference: TZBVorantReference;
  out MasterContainerName: string); begin MasterReference := nil; MasterContainerName := ''; end;
procedure TZBVorantObject.DisposeReferences(AContainer: TVorantContainer); begin end;
class function TZBVorantObject.ReferenceToMasterCount: integer; begin Result := 0; end;
class procedure TZBVorantObject.GetReferenceToMasterName(Index: integer; out AClassName: string;
  out AAttributeName: string); begin AClassName := ''; AAttributeName := ''; end;
class function TZBVorantObject.DetailReferencesCount: integer; begin Result := 0; end;
class function TZBVorantObject.ContainerCount: integer; begin Result := 0; end;
procedure TZBVorantObject.GetDetailReference(Index: integer; out References: TZBVorantReferences;
  out MasterAttribName: string); begin References := nil; MasterAttribName := ''; end;
function TZBVorantObject.GetDetailContainer(Index: integer): TVorantContainer; begin Result := nil; end;
class function TZBVorantObject.GetClassDescription: string; begin Result := ''; end;
class function TZBVorantObject.GetPropHelpContext(const PropertyName: string): integer; begin Result := 0; end;
class function TZBVorantObject.GetDisplayLabel(const PropertyName: string): string; begin Result := ''; end;
class function TZBVorantObject.GetEditCaption(const PropertyName: string): string; begin Result := ''; end;
class function TZBVorantObject.GetColumnTitle(const PropertyName: string): string; begin Result := ''; end;
class function TZBVorantObject.GetIDSize: integer; begin Result := 32; end;
class function TZBVorantObject.isDictionarySystemClass: boolean; begin Result := False; end;
function TZBVorantObject.GetAttribute(const PropertyName: string): TVorantAttribute; begin Result := nil; end;
class function TZBVorantObject.HasMultiLanguageAttributes: boolean; begin Result := False; end;
class function TZBVorantObject.HasDescriptionLocalized: boolean; begin Result := False; end;
procedure VorantRegisterClasses(const AClasses: array of TVorantObjectClass); begin end;
end.
)";

// The attribute classes that members made by the code modifier name.
constexpr const char *VorantPersistenceStub = R"(unit VorantPersistence;
{$mode delphi}
interface
uses ZBVorantPersistence;
type
  TVorantString = class(TZBVorantString) end;
  TVorantInteger = class(TZBVorantInteger) end;
  TVorantFloat = class(TZBVorantFloat) end;
  TVorantCurrency = class(TZBVorantCurrency) end;
  TVorantBoolean = class(TZBVorantBoolean) end;
  TVorantDateTime = class(TZBVorantDateTime) end;
  TVorantBlob = class(TZBVorantBlob) end;
  TVorantMemo = class(TZBVorantMemo) end;
  TVorantGraphic = class(TZBVorantGraphic) end;
  TVorantPart = class(TZBVorantPart) end;
  TVorantReference = class(TZBVorantReference) end;
  TVorantParts = class(TZBVorantParts) end;
  TVorantReferences = class(TZBVorantReferences) end;
implementation
end.
)";

// PersistenceStub indexes the constant array AAppLanguageID by TAppLanguage, so its six strings
// must match these six languages; one more here alone would stop the compile. The message function
// just answers with the English text, which satisfies the compiler.
constexpr const char *MultiLanguageStub = R"(unit ZBMultiLanguage;
{$mode delphi}
interface
type
  TAppLanguage = (mlItalian, mlEnglish, mlGerman, mlSpanish, mlFrench, mlPortuguese);
function GetMsgMultiLanguage(const AUnit, AId, AItalian, AEnglish: string): string;
procedure StartMessagesRegistration(const AUnit: string);
procedure EndMessagesRegistration(const AUnit: string);
implementation
function GetMsgMultiLanguage(const AUnit, AId, AItalian, AEnglish: string): string; begin Result := AEnglish; end;
procedure StartMessagesRegistration(const AUnit: string); begin end;
procedure EndMessagesRegistration(const AUnit: string); begin end;
end.
)";

// PersistenceStub lists this unit in its uses clause and takes TZBCharCase from it, so both the
// unit name and the type name must stay as they are.
constexpr const char *ClassesStub = R"(unit ZBClasses;
{$mode delphi}
interface
type
  TZBCharCase = (ccNormal, ccUpperCase, ccLowerCase);
implementation
end.
)";

// The folder must end in a separator, as the name is put straight after it. The name must also be
// the one in the text's unit line, because the compiler finds a used unit by its file name.
void WriteUnit(const QString &folder, const QString &name, const QString &text)
{
    SaveTextFile(folder + name + QStringLiteral(".pas"), text, TTextEncoding::UTF8);
}

// Writes the least that Pascal accepts as a unit. It serves names that stand in a uses clause
// without a declaration being taken from them; as soon as one is needed, the unit has to be
// written with real text.
void WriteEmptyUnit(const QString &folder, const QString &name)
{
    WriteUnit(folder, name, QStringLiteral("unit %1;\ninterface\nimplementation\nend.\n").arg(name));
}

} // namespace

bool FreePascalAvailable()
{
    // Looks on the PATH. Worth asking before CompileWithFreePascal(), which without the compiler
    // reports a failure like any other.
    return !QStandardPaths::findExecutable(QStringLiteral("fpc")).isEmpty();
}

void WriteCaptionsUnit(const QString &folder, const QString &unitName, const QStringList &keys)
{
    // Each key becomes a string whose text is its own name, since %1 is replaced in both places:
    // Total gives Total = 'Total'. The keys must be distinct Pascal identifiers, or the unit will
    // not compile.
    QString text = QStringLiteral("unit %1;\ninterface\nresourcestring\n").arg(unitName);
    for (const QString &key : keys)
        text += QStringLiteral("  %1 = '%1';\n").arg(key);
    WriteUnit(folder, unitName, text + QStringLiteral("implementation\nend.\n"));
}

// Returns an empty string on success and otherwise a text that tells what went wrong. The units
// must already be in the folder, whose path must end in a separator, and the list must not be
// empty, because "uses ;" is no valid Pascal.
QString CompileWithFreePascal(const QString &folder, const QStringList &units)
{
    WriteUnit(folder, QStringLiteral("ZBVorantPersistence"), QString::fromUtf8(PersistenceStub));
    WriteUnit(folder, QStringLiteral("ZBMultiLanguage"), QString::fromUtf8(MultiLanguageStub));
    WriteUnit(folder, QStringLiteral("ZBClasses"), QString::fromUtf8(ClassesStub));
    WriteUnit(folder, QStringLiteral("VorantPersistence"), QString::fromUtf8(VorantPersistenceStub));
    for (const char *name : {"VorantTypes", "VorantMetadata", "ZBVorantAttributes", "ZBVorantFilter"})
        WriteEmptyUnit(folder, QLatin1String(name));
    // The program does nothing itself; its uses clause makes the compiler build each unit in the
    // list and whatever those use in turn. Sales and UOrder give "uses Sales, UOrder;".
    const QString program = QStringLiteral("program CheckUnits;\n{$mode delphi}\nuses %1;\nbegin\nend.\n").arg(units.join(QStringLiteral(", ")));
    SaveTextFile(folder + QStringLiteral("CheckUnits.dpr"), program, TTextEncoding::UTF8);
    // Compiled units and the program go to a folder of their own, which keeps them from mixing
    // with the sources. It is made before the compiler is pointed at it.
    const QString output = folder + QStringLiteral("fpc-out");
    QDir().mkpath(output);
    QProcess fpc;
    // The program is passed as a bare file name, so the compiler has to start in its folder.
    fpc.setWorkingDirectory(folder);
    // Upper and lower case matter: -FU says where compiled units go, -Fu where units are searched
    // for, and -FE where the program goes. Each path follows its switch without a space, so both
    // make one argument.
    fpc.start(QStringLiteral("fpc"), {QStringLiteral("-Mdelphi"), QStringLiteral("-FU") + output, QStringLiteral("-FE") + output,
                                      QStringLiteral("-Fu") + folder, QStringLiteral("CheckUnits.dpr")});
    // Waits up to two minutes. A compiler that could not be started ends here too, and on return
    // the QProcess destructor kills one that is still running.
    if (!fpc.waitForFinished(120000))
        return QStringLiteral("fpc did not finish");
    const QString log = QString::fromLocal8Bit(fpc.readAllStandardOutput() + fpc.readAllStandardError());
    // A crash, an exit code other than 0 and an error line in the log each count as failure. If
    // the log is empty, a fixed text replaces it, because an empty result would tell the caller
    // that the units compiled.
    if (fpc.exitStatus() != QProcess::NormalExit || fpc.exitCode() != 0 || log.contains(QStringLiteral("Error:")))
        return log.isEmpty() ? QStringLiteral("fpc failed") : log;
    return QString();
}
