// Physical table definitions from dictionary tables (columns with their defaults, indexes),
// the table look-up behind them, and the import of class files into a module with its
// checks of outside input.

#include "DictModelFixture.h"

#include "DictModules.h"
#include "DictTableDefinitions.h"
#include "TDictModule.h"

#include "ClientDataSet.h"
#include "DataTypes.h"
#include "FieldDefs.h"
#include "FirebirdTestDatabase.h"
#include "IndexDefs.h"
#include "StringList.h"
#include "ZBDbLib.h"
#include "ZBFDMetadata.h"
#include "ZBFireDAC.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>

#include <functional>
#include <ostream>
#include <vector>

namespace {

// One column as the tests compare it.
struct TColumn
{
    QString Name;
    int Type = 0;
    int Size = 0;
    int Precision = 0;
    bool Required = false;
    QString Default;
    bool ReadOnly = false;

    // Compares member by member, so a member added to TColumn joins every comparison in this file
    // by itself; add it to PrintTo as well, or two columns that differ only there print alike in a
    // failure.
    bool operator==(const TColumn &other) const = default;
};

// GoogleTest finds this printer by argument-dependent look-up, so it has to stay in the same
// namespace as TColumn. Without it a failed comparison of column vectors would show raw bytes
// instead of names and types.
void PrintTo(const TColumn &column, std::ostream *os)
{
    *os << "{" << column.Name.toStdString() << ", type " << column.Type << ", size " << column.Size << ", prec "
        << column.Precision << (column.Required ? ", required" : "") << (column.ReadOnly ? ", read-only" : "")
        << ", default \"" << column.Default.toStdString() << "\"}";
}

// Every file under the folder with its bytes.
QMap<QString, QByteArray> FilesUnder(const QString &folder)
{
    // The map sorts by path, so two snapshots compare equal whatever order the iterator visits the
    // folders in. Comparing two of them covers added, removed and changed files at once.
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // The key is the path with the folder's own prefix cut off. A file that can't be opened is
        // still listed, with empty bytes, so its presence counts although it then looks like an
        // empty file.
        files.insert(path.mid(folder.size()), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return files;
}

// The default expected for UPDTIMESTAMP. FrameworkTable sets no default on that field, so the text
// has to come from the builder.
const QString NowDefault = QStringLiteral("CAST(CURRENT_TIMESTAMP AS TIMESTAMP)");

} // namespace

// Holds the look-up objects that table fields refer to and helpers that build dictionary tables in
// memory. A table made by Field or FrameworkTable isn't stored by them; tests that go through the
// connector call Store themselves.
class DictTableDefinitionsTest : public DictModelTest
{
protected:
    void SetUp() override
    {
        SetCurrentLanguage(mlEnglish);
        // Each admitted type is stored under its numeric code as the id, and kept in Types under
        // the same number so that Field can hand it out. Codes that aren't admitted get no entry,
        // and Types.value then returns an empty reference.
        for (int code = 0; code < FieldTypeCount; ++code)
            if (IsAdmittedFieldType(code))
                Types[code] = Dictionary.StoredLookup<TDictFieldType>(QString::number(code),
                                                                  QStringLiteral("Type %1").arg(code));
        Dictionary.StoredLookup<TDictFieldKind>(QStringLiteral("0"), QStringLiteral("Read/write"));
        ReadOnlyKind = Dictionary.StoredLookup<TDictFieldKind>(QStringLiteral("1"), QStringLiteral("Read-only"));
        // This prefix goes in after the leading T of a class name when AutoClassFields fills in
        // class defaults: TOrder gives THVOrder and TCustomer gives THVCustomer.
        PvxGlobals().CHILDPREFIX = QStringLiteral("HV");
    }

    // Uses one name for both name arguments of AddField. A length of 0 means that the length isn't
    // set at all, which leaves the size of the column to the builder; ftGraphic, for example, then
    // comes out with 100.
    TDictField *Field(TDictTable *table, const QString &name, int type, int length = 0)
    {
        TDictField *field = Dictionary.AddField(table, name, name);
        field->SetFldType(Types.value(type).Get());
        if (length > 0)
            field->SetFldLen(length);
        return field;
    }

    // The framework's own fields as a table derived from the framework's root holds them:
    // copies of the root's, which the writers would refuse to set on their own.
    TDictField *InheritedField(TDictTable *table, const QString &name, int type, int length = 0)
    {
        TDictField *field = Field(table, name, type, length);
        field->SetFldInherited(true);
        return field;
    }

    // Sets up only Id, Dx and UpdTimeStamp. The CLASS and UPDATECOUNT columns that the tests
    // expect have no field here: BuildTableFieldDefs supplies them when it builds for framework
    // objects.
    TVorantRef<TDictTable> FrameworkTable(const QString &className)
    {
        // Cuts off the first letter, so TOrder is paired with Order. Class names passed in
        // therefore need their leading T.
        auto table = Dictionary.NewTable(className, className.mid(1));
        // A parent outside the dictionary, as a file of the framework's classes holds it.
        table->_ParentClassName->SetValue(QStringLiteral("TZBVorantObject"));
        InheritedField(table.Get(), QStringLiteral("Id"), ftString, 32)->SetFldRqd(true);
        // No length is given, yet DX is expected with size 200, so that size is the builder's own.
        InheritedField(table.Get(), QStringLiteral("Dx"), ftString);
        InheritedField(table.Get(), QStringLiteral("UpdTimeStamp"), ftDateTime);
        return table;
    }

    // Stores the class so that a reference to it can be resolved. The embedded flag decides the
    // shape of such a reference: a stored class gives a class column and an id column, an embedded
    // one a single blob.
    TVorantRef<TDictTable> StoredClass(const QString &className, bool embedded)
    {
        auto table = Dictionary.NewTable(className, className.mid(1));
        table->SetTabCache(embedded);
        table->Store();
        return table;
    }

    // The columns, checking that the defaults stay aligned with them.
    std::vector<TColumn> Columns(TDictTable *table, bool forVorantObjects, bool multilanguage = false,
                                 bool blobStreamingXML = false)
    {
        // The definitions live only in this function; the columns are copied into plain TColumn
        // values, so the result stays valid after they are gone.
        TFieldDefs defs(nullptr);
        TStringList defaults;
        BuildTableFieldDefs(table, defs, defaults, forVorantObjects, multilanguage, blobStreamingXML);
        EXPECT_EQ(defaults.Count(), defs.Count());
        std::vector<TColumn> columns;
        for (int i = 0; i < defs.Count(); ++i) {
            const TFieldDef *def = defs[i];
            columns.push_back({def->Name(), int(def->DataType()), def->Size(), def->Precision(), def->Required(),
                               i < defaults.Count() ? defaults.Strings(i) : QStringLiteral("<none>"),
                               def->ReadOnly()});
        }
        return columns;
    }

    QMap<int, TVorantRef<TDictFieldType>> Types;
    // Kept apart because a container field of this kind gets no column, which the container cases
    // rely on.
    TVorantRef<TDictFieldKind> ReadOnlyKind;
};

// Table-driven: each case builds a fresh table under its own global settings and compares the
// complete list of columns, so order, sizes, flags and defaults are all checked, not just the
// presence of a name.
TEST_F(DictTableDefinitionsTest, ColumnsFollowTheFrameworkLayoutReferencesContainersAndLanguages)
{
    struct TCase
    {
        // Not only a label: the loop searches this text for phrases such as "AutoClassFields" or
        // "storage names" to choose the global settings. Rewording a case can change what it
        // tests.
        const char *What;
        // A function instead of a finished table, so that the table is made after the settings of
        // its case are in place and no case sees fields of another.
        std::function<TVorantRef<TDictTable>()> Build;
        bool ForVorantObjects;
        bool Multilanguage;
        bool BlobStreamingXML;
        std::vector<TColumn> Expected;
    };
    auto &settings = PvxGlobals();
    const auto orderWithName = [this] {
        auto table = FrameworkTable(QStringLiteral("TOrder"));
        Field(table.Get(), QStringLiteral("Name"), ftString, 40);
        return table;
    };
    // Required and a default are both set to show how they spread over the columns. With a stored
    // class, CUSTOMERCLASS and CUSTOMERID are both required but only CUSTOMERID takes C001; with
    // an embedded class the one blob is required and the default is dropped.
    const auto orderReferencing = [this](const QString &className) {
        auto table = FrameworkTable(QStringLiteral("TOrder"));
        TDictField *field = Field(table.Get(), QStringLiteral("Customer"), ftReference);
        // Set past the writer, which refuses a class the repository lacks.
        field->_FldLkClass->SetValue(className);
        field->SetFldPhName(QStringLiteral("CUSTOMER"));
        field->SetFldRqd(true);
        field->SetFldDflVal(QStringLiteral("C001"));
        return table;
    };
    // Two containers of which one must vanish: Lines gives a column, Notes is of the read-only
    // kind and gives none. The storage name OrderLines differs from the field name Lines so that
    // the result tells which of the two was used.
    const auto orderWithContainers = [this] {
        auto table = FrameworkTable(QStringLiteral("TOrder"));
        Field(table.Get(), QStringLiteral("Lines"), ftDataSet)->_FldPhName->SetValue(QStringLiteral("OrderLines"));
        TDictField *virtualContainer = Field(table.Get(), QStringLiteral("Notes"), ftDataSet);
        virtualContainer->SetFldKind(ReadOnlyKind.Get());
        return table;
    };
    // Builds the same localised field in two kinds of table. The plain variant adds a reference
    // and an Id of its own, to show that without the framework layout the reference stays one
    // ftReference column and ID keeps its place and its length of 20.
    const auto localised = [this](bool forVorantObjects) {
        auto table = forVorantObjects ? FrameworkTable(QStringLiteral("TItem"))
                                      : Dictionary.NewTable(QStringLiteral("TItem"), QStringLiteral("Items"));
        TDictField *descr = Field(table.Get(), QStringLiteral("Descr"), ftString, 50);
        descr->SetFldLocalized(true);
        // Required and the default belong to the base column alone. The language copies are
        // expected optional and without a default, so a row can be stored before its translations
        // exist.
        descr->SetFldRqd(true);
        descr->SetFldDflVal(QStringLiteral("-"));
        if (!forVorantObjects) {
            TDictField *customer = Field(table.Get(), QStringLiteral("Customer"), ftReference);
            // This goes through the writer, which accepts only classes the repository has, so
            // TCustomer must be stored before the case is built.
            customer->SetFldLkClass(QStringLiteral("TCustomer"));
            Field(table.Get(), QStringLiteral("Id"), ftString, 20);
        }
        return table;
    };
    // Lengths are given for Text and Bytes only. Integer, large integer and float columns must
    // report size 0, while the graphic column gets 100 without being asked.
    const auto sizes = [this] {
        auto table = Dictionary.NewTable(QStringLiteral("TSizes"), QStringLiteral("Sizes"));
        Field(table.Get(), QStringLiteral("Text"), ftString, 30);
        Field(table.Get(), QStringLiteral("Count"), ftInteger);
        Field(table.Get(), QStringLiteral("Big"), ftLargeint);
        Field(table.Get(), QStringLiteral("Bytes"), ftVarBytes, 16);
        Field(table.Get(), QStringLiteral("Photo"), ftGraphic);
        TDictField *amount = Field(table.Get(), QStringLiteral("Amount"), ftFloat);
        // A stored precision the writer keeps only for BCD types: files may hold it.
        amount->_FldPrcsn->SetValue(5);
        // The read-only flag on the field leaves the column in place and marks it, unlike the
        // read-only kind, which removes the container Notes from the columns.
        amount->SetFldRdOnly(true);
        return table;
    };

    // Stored once, ahead of the loop, since the reference cases look these two up. TNope is
    // deliberately left out, so its reference is unresolved: it still gets both columns, but
    // CUSTOMERCLASS has no default even with AutoClassFields.
    StoredClass(QStringLiteral("TCustomer"), false);
    StoredClass(QStringLiteral("TAddress"), true);

    // The columns every framework table starts with, in this order. ID comes second although the
    // table declares it first, because CLASS is put in front of it.
    const std::vector<TColumn> frameworkHead = {
        {QStringLiteral("CLASS"), ftString, 32, 0, true, QString()},
        {QStringLiteral("ID"), ftString, 32, 0, true, QString()},
        {QStringLiteral("UPDATECOUNT"), ftInteger, 0, 0, false, QStringLiteral("0")},
        {QStringLiteral("DX"), ftString, 200, 0, false, QString()},
        {QStringLiteral("UPDTIMESTAMP"), ftDateTime, 0, 0, false, NowDefault},
    };
    // Works on a copy of the head and changes its first column only, which must therefore remain
    // CLASS. For example, withHead("THVOrder", {name}) gives six columns: CLASS with default
    // THVOrder, the other four unchanged, then NAME.
    const auto withHead = [&](const QString &classDefault, std::vector<TColumn> rest) {
        std::vector<TColumn> columns = frameworkHead;
        columns.front().Default = classDefault;
        columns.insert(columns.end(), rest.begin(), rest.end());
        return columns;
    };
    const TColumn name = {QStringLiteral("NAME"), ftString, 40, 0, false, QString()};

    // The expected rows list columns in the builder's order. For the localised field that means
    // DESCR, then ITA_DESCR and ENG_DESCR directly after it, before any later field.
    const std::vector<TCase> cases = {
        {"framework table", orderWithName, true, false, false, withHead(QString(), {name})},
        {"framework table, AutoClassFields", orderWithName, true, false, false,
         withHead(QStringLiteral("THVOrder"), {name})},
        {"reference to a stored class", [&] { return orderReferencing(QStringLiteral("TCustomer")); }, true, false,
         false,
         withHead(QString(), {{QStringLiteral("CUSTOMERCLASS"), ftString, 32, 0, true, QString()},
                              {QStringLiteral("CUSTOMERID"), ftString, 32, 0, true, QStringLiteral("C001")}})},
        {"reference to a stored class, AutoClassFields", [&] { return orderReferencing(QStringLiteral("TCustomer")); },
         true, false, false,
         withHead(QStringLiteral("THVOrder"),
                  {{QStringLiteral("CUSTOMERCLASS"), ftString, 32, 0, true, QStringLiteral("THVCustomer")},
                   {QStringLiteral("CUSTOMERID"), ftString, 32, 0, true, QStringLiteral("C001")}})},
        {"reference to an embedded class", [&] { return orderReferencing(QStringLiteral("TAddress")); }, true, false,
         false, withHead(QString(), {{QStringLiteral("CUSTOMER"), ftBlob, 0, 0, true, QString()}})},
        {"reference to a missing class, AutoClassFields", [&] { return orderReferencing(QStringLiteral("TNope")); },
         true, false, false,
         withHead(QStringLiteral("THVOrder"),
                  {{QStringLiteral("CUSTOMERCLASS"), ftString, 32, 0, true, QString()},
                   {QStringLiteral("CUSTOMERID"), ftString, 32, 0, true, QStringLiteral("C001")}})},
        {"containers as blobs under their attribute names", orderWithContainers, true, false, false,
         withHead(QString(), {{QStringLiteral("Lines"), ftBlob, 0, 0, false, QString()}})},
        {"containers as memos", orderWithContainers, true, false, true,
         withHead(QString(), {{QStringLiteral("Lines"), ftMemo, 0, 0, false, QString()}})},
        {"containers under their storage names", orderWithContainers, true, false, false,
         withHead(QString(), {{QStringLiteral("OrderLines"), ftBlob, 0, 0, false, QString()}})},
        {"containers under their storage names in upper case", orderWithContainers, true, false, false,
         withHead(QString(), {{QStringLiteral("ORDERLINES"), ftBlob, 0, 0, false, QString()}})},
        {"localised field", [&] { return localised(true); }, true, true, false,
         withHead(QString(), {{QStringLiteral("DESCR"), ftString, 50, 0, true, QStringLiteral("-")},
                              {QStringLiteral("ITA_DESCR"), ftString, 50, 0, false, QString()},
                              {QStringLiteral("ENG_DESCR"), ftString, 50, 0, false, QString()}})},
        {"localised field without languages", [&] { return localised(true); }, true, false, false,
         withHead(QString(), {{QStringLiteral("DESCR"), ftString, 50, 0, true, QStringLiteral("-")}})},
        {"plain table", [&] { return localised(false); }, false, true, false,
         {{QStringLiteral("DESCR"), ftString, 50, 0, true, QStringLiteral("-")},
          {QStringLiteral("ITA_DESCR"), ftString, 50, 0, false, QString()},
          {QStringLiteral("ENG_DESCR"), ftString, 50, 0, false, QString()},
          {QStringLiteral("CUSTOMER"), ftReference, 0, 0, false, QString()},
          {QStringLiteral("ID"), ftString, 20, 0, false, QString()}}},
        {"sizes only for the types that take one", sizes, false, false, false,
         {{QStringLiteral("TEXT"), ftString, 30, 0, false, QString()},
          {QStringLiteral("COUNT"), ftInteger, 0, 0, false, QString()},
          {QStringLiteral("BIG"), ftLargeint, 0, 0, false, QString()},
          {QStringLiteral("BYTES"), ftVarBytes, 16, 0, false, QString()},
          {QStringLiteral("PHOTO"), ftGraphic, 100, 0, false, QString()},
          {QStringLiteral("AMOUNT"), ftFloat, 0, 5, false, QString(), true}}},
    };
    for (const TCase &testCase : cases) {
        SCOPED_TRACE(testCase.What);
        const QString what = QLatin1String(testCase.What);
        // All four settings are assigned on every pass, so nothing carries over from the case
        // before. They are process-wide, hence the need to set even those a case doesn't care
        // about.
        settings.AutoClassFields = what.contains(QStringLiteral("AutoClassFields"));
        // Languages are active in nearly every case; a field that isn't localised gets no copies
        // from them. The case "without languages" turns off both this setting and the
        // Multilanguage argument.
        settings.LANGUAGES = what.contains(QStringLiteral("without languages")) ? QString() : QStringLiteral("ITA;ENG");
        settings.USEBLOBSTORAGENAMES = what.contains(QStringLiteral("storage names"));
        // The upper case row also contains "storage names", so it runs with both settings on and
        // turns OrderLines into ORDERLINES.
        settings.STORAGEUPPERCASE = what.contains(QStringLiteral("upper case"));
        const auto table = testCase.Build();
        EXPECT_EQ(Columns(table.Get(), testCase.ForVorantObjects, testCase.Multilanguage, testCase.BlobStreamingXML),
                  testCase.Expected);
    }
}

TEST_F(DictTableDefinitionsTest, AllActiveLanguagesGetACopyInTheirFixedOrder)
{
    // Mixes commas, a semicolon and a blank as separators, writes one code in lower case and names
    // ENG twice. The result must hold one copy for each language, in an order that doesn't follow
    // this list: ITA, ENG, FRA, PTG.
    PvxGlobals().LANGUAGES = QStringLiteral("PTG,eng,FRA;ENG ITA");
    auto table = Dictionary.NewTable(QStringLiteral("TItem"), QStringLiteral("Items"));
    Field(table.Get(), QStringLiteral("Descr"), ftString, 10)->SetFldLocalized(true);
    QStringList names;
    for (const TColumn &column : Columns(table.Get(), false, true))
        names.append(column.Name);
    EXPECT_EQ(names, (QStringList{QStringLiteral("DESCR"), QStringLiteral("ITA_DESCR"), QStringLiteral("ENG_DESCR"),
                                  QStringLiteral("FRA_DESCR"), QStringLiteral("PTG_DESCR")}));
}

// Builds the index definitions of one table twice, once with the framework layout and once plain,
// so that the differences come only from the forVorantObjects argument.
TEST_F(DictTableDefinitionsTest, IndexesKeyOnClassAndIdAndSpellOutStoredReferences)
{
    // Needed twice: SetFldLkClass refuses a class the repository lacks, and the index builder
    // spells out CUSTOMER as two columns because the class is stored and not embedded.
    StoredClass(QStringLiteral("TCustomer"), false);
    auto table = FrameworkTable(QStringLiteral("TOrder"));
    TDictField *customer = Field(table.Get(), QStringLiteral("Customer"), ftReference);
    customer->SetFldLkClass(QStringLiteral("TCustomer"));
    Field(table.Get(), QStringLiteral("Date"), ftDateTime);
    // The key is declared on ID alone. The framework layout widens it to CLASS;ID and names it
    // ORDER_ID; the plain layout leaves the column as declared.
    TDictIndex *primary = Dictionary.AddIndex(table.Get(), QStringLiteral("ix_pk"), QStringLiteral("ID"));
    primary->SetKeyPrimary(true);
    primary->SetKeyUnique(true);
    primary->SetKeyCaseSen(true);
    TDictIndex *byCustomer = Dictionary.AddIndex(table.Get(), QStringLiteral("ix_customer"), QStringLiteral("CUSTOMER;DATE"));
    byCustomer->SetKeyCaseSen(true);
    TDictIndex *byDate = Dictionary.AddIndex(table.Get(), QStringLiteral("ix_date"), QStringLiteral("DATE"));
    // Turned off explicitly, so the index must carry ixCaseInsensitive. The other two indexes are
    // case-sensitive and must not have that option.
    byDate->SetKeyCaseSen(false);
    byDate->SetKeyDscndg(true);
    byDate->SetKeyUnique(true);

    const auto indexes = [&](bool forVorantObjects) {
        TFieldDefs fields(nullptr);
        TStringList defaults;
        // The column definitions come first because BuildTableIndexDefs takes them as input. Both
        // calls need the same forVorantObjects value, or index parts such as CUSTOMERCLASS would
        // have no matching column.
        BuildTableFieldDefs(table.Get(), fields, defaults, forVorantObjects, false, false);
        TIndexDefs defs;
        BuildTableIndexDefs(table.Get(), fields, defs, forVorantObjects);
        QStringList lines;
        // Each index becomes one string of name, fields and numeric options, so a single list
        // comparison checks all three as well as the order of the indexes.
        for (int i = 0; i < defs.Count(); ++i)
            lines.append(defs[i]->Name() + QLatin1Char(' ') + defs[i]->Fields() + QLatin1Char(' ')
                         + QString::number(int(defs[i]->Options())));
        return lines;
    };
    // Must put its text together exactly as the loop above does, since the two are compared as
    // strings.
    const auto line = [](const char *name, const char *fields, TIndexOptions options) {
        return QLatin1String(name) + QLatin1Char(' ') + QLatin1String(fields) + QLatin1Char(' ')
               + QString::number(int(options));
    };
    EXPECT_EQ(indexes(true), (QStringList{line("ORDER_ID", "CLASS;ID", ixPrimary | ixUnique),
                                          line("IX_CUSTOMER", "CUSTOMERCLASS;CUSTOMERID;DATE", {}),
                                          line("IX_DATE", "DATE", ixUnique | ixCaseInsensitive | ixDescending)}));
    // The writer names a primary key after its class.
    EXPECT_EQ(indexes(false), (QStringList{line("PK_TORDER", "ID", ixPrimary | ixUnique),
                                           line("IX_CUSTOMER", "CUSTOMER;DATE", {}),
                                           line("IX_DATE", "DATE", ixUnique | ixCaseInsensitive | ixDescending)}));
}

TEST_F(DictTableDefinitionsTest, TableInfoOfAMissingClassLeavesHelpIdAndEmbeddedFlag)
{
    // Starting values that a reset to 0, false or an empty text would visibly change. For the
    // missing class the two strings must be emptied while 7 and true survive.
    int helpId = 7;
    QString description = QStringLiteral("old");
    QString tabLgName = QStringLiteral("old");
    bool embedded = true;
    EXPECT_FALSE(GetTableInfo(Dictionary.Connector(), QStringLiteral("TNope"), helpId, description, tabLgName,
                              embedded, true));
    EXPECT_EQ(description, QString());
    EXPECT_EQ(tabLgName, QString());
    EXPECT_EQ(helpId, 7);
    EXPECT_TRUE(embedded);

    auto table = StoredClass(QStringLiteral("TAddress"), true);
    table->SetDescription2(QStringLiteral("Addresses"));
    table->SetId_help(42);
    // Stored a second time because GetTableInfo is handed the connector and a class name, not this
    // object; the description and help id were set after StoredClass had saved the table.
    table->Store();
    EXPECT_TRUE(GetTableInfo(Dictionary.Connector(), QStringLiteral("TAddress"), helpId, description, tabLgName,
                             embedded, true));
    EXPECT_EQ(description, QStringLiteral("Addresses"));
    EXPECT_EQ(tabLgName, QStringLiteral("TAddress"));
    EXPECT_EQ(helpId, 42);
    EXPECT_TRUE(embedded);
    // Only the last argument differs from the call above. With true the description is the text
    // given to SetDescription2, with false it is Address, the second name that StoredClass passed
    // to NewTable.
    EXPECT_TRUE(GetTableInfo(Dictionary.Connector(), QStringLiteral("TAddress"), helpId, description, tabLgName,
                             embedded, false));
    EXPECT_EQ(description, QStringLiteral("Address"));
}

TEST_F(DictTableDefinitionsTest, DefinitionOfAStoredTableAndOfAMissingOne)
{
    auto table = FrameworkTable(QStringLiteral("TOrder"));
    Field(table.Get(), QStringLiteral("Name"), ftString, 40);
    Dictionary.AddIndex(table.Get(), QStringLiteral("IX_NAME"), QStringLiteral("NAME"));
    table->Store();

    TFieldDefs fields(nullptr);
    // Leftovers from an earlier use. Field and index definitions must be replaced, so OLD may not
    // appear in the results, whereas the defaults list is only added to.
    fields.Add(QStringLiteral("OLD"), ftDateTime);
    TIndexDefs indexes;
    indexes.Add(QStringLiteral("OLD"), QStringLiteral("OLD"), {});
    TStringList defaults;
    defaults.Add(QStringLiteral("kept"));
    BuildTableDefinition(Dictionary.Connector(), QStringLiteral("TOrder"), fields, indexes, defaults, true, false,
                         false);
    EXPECT_EQ(fields.Names(), (QStringList{QStringLiteral("CLASS"), QStringLiteral("ID"), QStringLiteral("UPDATECOUNT"),
                                           QStringLiteral("DX"), QStringLiteral("UPDTIMESTAMP"), QStringLiteral("NAME")}));
    // ORDER_ID is expected although the table declares only IX_NAME: a framework table gets its
    // key on CLASS and ID without an index object in the dictionary.
    EXPECT_EQ(indexes.Names(), (QStringList{QStringLiteral("ORDER_ID"), QStringLiteral("IX_NAME")}));
    // One entry kept from before plus one for each of the six columns. A caller that wants
    // defaults aligned with the columns from index 0 has to pass in an empty list.
    EXPECT_EQ(defaults.Count(), 7);
    EXPECT_EQ(defaults.Strings(0), QStringLiteral("kept"));

    EXPECT_EQ(MessageOf<EDictionaryError>([&] {
                  BuildTableDefinition(Dictionary.Connector(), QStringLiteral("TNope"), fields, indexes, defaults,
                                       true, false, false);
              }),
              QStringLiteral("Error: class \"TNope\" not found in this dictionary"));
    // On a missing class the field and index definitions are already cleared when the exception is
    // raised, so a caller can't go on with those of the previous table. The defaults keep their
    // seven entries.
    EXPECT_EQ(fields.Count(), 0);
    EXPECT_EQ(indexes.Count(), 0);
    EXPECT_EQ(defaults.Count(), 7);
}

// A framework table of every admitted type, with stored and embedded references, a
// container, a localised column and indexes, through the database kind's alignment into
// DDL; read back from the database and aligned, it compares equal to its definitions.
TEST_F(DictTableDefinitionsTest, ADictionaryTableRunsAsDDLAndReadsBackEqualOnFirebird)
{
    TPvxGlobals &settings = PvxGlobals();
    settings.LANGUAGES = QStringLiteral("ITA;ENG");
    settings.AutoClassFields = true;
    StoredClass(QStringLiteral("TCustomer"), false);
    StoredClass(QStringLiteral("TAddress"), true);
    auto table = FrameworkTable(QStringLiteral("TRoundTrip"));
    // Nineteen fields, each giving one column. A length of 0 leaves the length unset through
    // Field, and an empty default is still passed to SetFldDflVal.
    const struct
    {
        const char *Name;
        TFieldType Type;
        int Length;
        bool Required;
        const char *Default;
    } fields[] = {
        {"Txt", ftString, 30, true, "A"},     {"Small", ftSmallint, 0, false, "0"},
        {"Num", ftInteger, 0, false, ""},     {"Flag", ftBoolean, 0, true, "True"},
        {"Rate", ftFloat, 0, false, ""},      {"Price", ftCurrency, 0, false, ""},
        {"Day_", ftDate, 0, false, ""},       {"Time_", ftTime, 0, false, ""},
        {"Created", ftDateTime, 0, false, ""}, {"Codes", ftVarBytes, 12, false, ""},
        {"Data", ftBlob, 0, false, ""},       {"Notes", ftMemo, 0, false, ""},
        {"Photo", ftGraphic, 0, false, ""},   {"Rich", ftFmtMemo, 0, false, ""},
        {"Big", ftLargeint, 0, false, ""},    {"Chars", ftArray, 20, false, ""},
        {"FileName", ftOraBlob, 60, false, ""}, {"Folder", ftOraClob, 60, false, ""},
        {"Wide", ftWideMemo, 0, false, ""},
    };
    for (const auto &spec : fields) {
        TDictField *field = Field(table.Get(), QLatin1String(spec.Name), spec.Type, spec.Length);
        field->SetFldRqd(spec.Required);
        field->SetFldDflVal(QLatin1String(spec.Default));
    }
    // The remaining fields don't map one to one: Descr gives three columns with ITA and ENG
    // active, Customer gives two, Address one blob and Lines one more.
    TDictField *descr = Field(table.Get(), QStringLiteral("Descr"), ftString, 40);
    descr->SetFldLocalized(true);
    Field(table.Get(), QStringLiteral("Customer"), ftReference)->SetFldLkClass(QStringLiteral("TCustomer"));
    Field(table.Get(), QStringLiteral("Address"), ftReference)->SetFldLkClass(QStringLiteral("TAddress"));
    Field(table.Get(), QStringLiteral("Lines"), ftDataSet);
    // Declared on ID only; the definitions hold it as the framework's key on CLASS and ID, so it
    // adds no extra index to the count checked at the end.
    Dictionary.AddIndex(table.Get(), QStringLiteral("PK_OLD"), QStringLiteral("ID"))->SetKeyPrimary(true);
    Dictionary.AddIndex(table.Get(), QStringLiteral("IX_RT_CUSTOMER"), QStringLiteral("CUSTOMER;DAY_"))->SetKeyCaseSen(true);
    TDictIndex *unique = Dictionary.AddIndex(table.Get(), QStringLiteral("UX_RT_TXT"), QStringLiteral("TXT;NUM"));
    unique->SetKeyUnique(true);
    TDictIndex *descending = Dictionary.AddIndex(table.Get(), QStringLiteral("DX_RT_CREATED"), QStringLiteral("CREATED"));
    descending->SetKeyDscndg(true);
    descending->SetKeyCaseSen(true);
    table->Store();

    // Declared before the connection so that it is destroyed after it: locals go in reverse order,
    // and the connection has to be gone before the database it uses.
    TFirebirdTestDatabase database;
    TZBFDConnection connection;
    database.Connect(connection);
    const QString tableName = table->TabPhName();
    const QString primaryKey = PrimaryKeyName(tableName);
    // Used twice, for creating the table and for the comparison, so both start from the same
    // dictionary definition and differ only in the live table they are aligned with. The defaults
    // go into the alignment too.
    const auto buildAligned = [&](TClientDataSet &dictionary, TStringList &defaults, TZBFDTable &live) {
        BuildTableDefinition(Dictionary.Connector(), QStringLiteral("TRoundTrip"), dictionary.FieldDefs(),
                             dictionary.IndexDefs(), defaults, true, true, false);
        AlignFieldDefsForCompare(&connection, dictionary, live, primaryKey, &defaults);
    };
    TClientDataSet created;
    TStringList createdDefaults;
    // Before creation there is no live table to align with, so a table object without connection
    // or name takes its place.
    TZBFDTable none;
    buildAligned(created, createdDefaults, none);
    QString sql;
    connection.CreateSQLTable(tableName, QString(), created.FieldDefs(), false, &createdDefaults, true, sql);
    // Runs after CreateSQLTable because an index needs its table. The list includes the primary
    // key, so no separate step creates that.
    for (int i = 0; i < created.IndexDefs().Count(); ++i)
        connection.CreateSQLIndex(tableName, *created.IndexDefs().Items(i), true, sql);

    // Asks the system catalogue directly, independent of the metadata classes tested below. The 31
    // columns are 5 of the framework, 19 simple ones, 3 for Descr, 2 for Customer, 1 for Address
    // and 1 for Lines.
    EXPECT_EQ(database.Scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '")
                              + tableName + QLatin1Char('\'')).toInt(),
              31);

    TZBFDTable live;
    live.SetConnection(&connection);
    live.SetTableName(tableName);
    // Needs the connection and table name set above, and has to come before the required flags are
    // read, since those are written into the definitions loaded here.
    live.FieldDefs().Update();
    const auto columns = OpenMetadataQuery(&connection, mkTableFields, tableName, QString(), QString());
    columns->UpdateFieldDefsRequired(TSQLFirebird, live.FieldDefs());
    ReadSQLIndexDefs(&connection, QString(), tableName, live.IndexDefs(), true);
    TStringList liveDefaults;
    // The same metadata query serves the required flags and the defaults, so both describe the
    // same columns.
    columns->UpdateDefaultValues(TSQLFirebird, liveDefaults);

    TClientDataSet dictionary;
    TStringList dictionaryDefaults;
    // A second build instead of reusing the first one, which was aligned with an empty table; this
    // one is aligned with what the database really reports.
    buildAligned(dictionary, dictionaryDefaults, live);
    EXPECT_EQ(dictionary.FieldDefs().Count(), 5 + 19 + 3 + 2 + 1 + 1) << sql.toStdString();
    // A difference is reported by an exception. ErrorMessageOf turns it into text, and an empty
    // text means equal, so a failure shows which column differs together with the SQL.
    EXPECT_EQ(ErrorMessageOf([&] {
                  CompareFieldDefs(dictionary.FieldDefs(), live.FieldDefs(), false, false, &dictionaryDefaults,
                                   &liveDefaults, true);
              }),
              QString())
        << sql.toStdString();
    EXPECT_EQ(ErrorMessageOf([&] {
                  CompareIndexDefs(dictionary.IndexDefs(), live.IndexDefs(), false, false, true);
              }),
              QString())
        << sql.toStdString();
    // The primary key, IX_RT_CUSTOMER, UX_RT_TXT and DX_RT_CREATED.
    EXPECT_EQ(live.IndexDefs().Count(), 4);
}

// ---- Import of class files

class DictTableImportTest : public DictTableDefinitionsTest
{
protected:
    // The module is stored before the routing is switched on, because the routing looks up modules
    // through this connector. TCountry is stored as the table whose name one of the refused files
    // tries to reuse.
    void SetUp() override
    {
        DictTableDefinitionsTest::SetUp();
        auto sales = Dictionary.NewModule(QStringLiteral("Sales"));
        sales->SetRepositoryPath(QStringLiteral("Sales\\"));
        sales->Store();
        RouteThroughModules(Dictionary.Accessor(), Dictionary.Connector());
        auto country = Dictionary.NewTable(QStringLiteral("TCountry"), QStringLiteral("Countries"));
        country->Store();
    }

    // A class file written by another repository, changed by the step before it is written.
    QString ClassFile(const std::function<void(TDictTable *)> &change = {})
    {
        // A separate dictionary, so that TCustomer exists only in the written file and the import
        // can't find it already present in the target.
        TDictionaryFolder other;
        auto table = other.TableWithParts(QStringLiteral("TCustomer"), QStringLiteral("Customers"));
        // Names a module the target doesn't have. After the import the table must report SALES, so
        // the value from the file has to be replaced.
        table->SetModuleName(QStringLiteral("Other"));
        // Comes after the ordinary set-up so that the change has the last word before writing. The
        // check is needed because calling the empty default function would throw.
        if (change)
            change(table.Get());
        // The name is the same on every call, so a later call overwrites the earlier file, and the
        // file name says nothing about altered contents.
        const QString fileName = Scratch.File(QStringLiteral("TCustomer.xml"));
        table->WriteXMLFile(fileName, true);
        return fileName;
    }

    // Files of the tables a module lists go into its repository path.
    static void RouteThroughModules(TZBXMLFilesAccessor *accessor, TVorantConnector *connector)
    {
        // The lambda keeps a plain pointer, so the connector must live as long as the accessor may
        // call it. Each accessor needs its own routing; a fresh connection has none until this is
        // called for it.
        accessor->XMLStorageInfo = [connector](const QString &className, const QString &objectId, QString &storage) {
            GetModuleStorageFolder(connector, className, objectId, storage);
        };
    }

    // The members of SALES, as "class id", read from a fresh connection.
    QStringList SalesMembers() const
    {
        // Reads what was really written to disk, not the module object that the dictionary's own
        // connection may still hold.
        const auto fresh = Dictionary.FreshConnection();
        const auto module = VorantRetrieve<TDictModule>(QStringLiteral("SALES"), false, false, fresh->Connector());
        QStringList members;
        // A module that isn't found gives an empty list instead of a crash, so the calling test
        // fails on the comparison.
        for (int i = 0; module && i < module->DictClassListCount(); ++i)
            members << module->GetDictClassList(i)->GetDescription() + QLatin1Char(' ') + module->GetDictClassList(i)->Id();
        return members;
    }

    // Class files are written here, apart from the dictionary's root; otherwise writing one would
    // itself change the snapshots that the tests compare.
    TTestFolder Scratch;
};

TEST_F(DictTableImportTest, AClassFileIsStoredInTheModuleOnceOnly)
{
    const QString fileName = ClassFile();
    EXPECT_TRUE(ImportTableIntoModule(fileName, QStringLiteral("Sales"), Dictionary.Connector()));
    // The file must lie in the folder of the module, which shows that the routing was applied when
    // the import stored the table.
    EXPECT_TRUE(QFile::exists(Dictionary.FileOf(QStringLiteral("Sales/XMLClasses"), QStringLiteral("TDictTable"),
                                                QStringLiteral("TCustomer"))));
    EXPECT_EQ(SalesMembers(), QStringList{QStringLiteral("TDictTable TCustomer")});
    {
        const auto fresh = Dictionary.FreshConnection();
        // Without the routing this connection would not look in the Sales folder, and the
        // retrieval below could not find the table.
        RouteThroughModules(fresh->Accessor(), fresh->Connector());
        const auto read = VorantRetrieve<TDictTable>(QStringLiteral("TCustomer"), false, false, fresh->Connector());
        // Ends the test here if nothing was found, because the lines below dereference the result.
        ASSERT_TRUE(read);
        EXPECT_EQ(read->ModuleName(), QStringLiteral("SALES"));
        EXPECT_EQ(read->DictFieldCount(), 1);
        EXPECT_EQ(read->GetDictTriggers(0)->TrgName(), QStringLiteral("TR_CUSTOMER"));
    }

    const auto before = FilesUnder(Dictionary.Root());
    // The second import reports false instead of raising, and the byte comparison shows that
    // neither the table nor the module's member list was written again.
    EXPECT_FALSE(ImportTableIntoModule(fileName, QStringLiteral("Sales"), Dictionary.Connector()));
    EXPECT_EQ(FilesUnder(Dictionary.Root()), before);
}

TEST_F(DictTableImportTest, AMissingFileOrModuleStoresNothing)
{
    const auto before = FilesUnder(Dictionary.Root());
    EXPECT_THROW(ImportTableIntoModule(Scratch.File(QStringLiteral("none.xml")), QStringLiteral("Sales"),
                                       Dictionary.Connector()),
                 EFOpenError);
    EXPECT_EQ(FilesUnder(Dictionary.Root()), before);

    // A valid file, so the unknown module is the only reason left for the import to fail.
    const QString fileName = ClassFile();
    EXPECT_EQ(MessageOf<EDictionaryError>(
                  [&] { ImportTableIntoModule(fileName, QStringLiteral("X"), Dictionary.Connector()); }),
              QStringLiteral("Error: module \"X\" doesn't exists in module list of this dictionary"));
    EXPECT_EQ(FilesUnder(Dictionary.Root()), before);
    // Asked of the same connector the import used, so a table left behind in memory would be
    // noticed as well as one on disk.
    EXPECT_FALSE(VorantRetrieve<TDictTable>(QStringLiteral("TCustomer"), false, false, Dictionary.Connector()));
}

// Every case starts from a valid class file and changes one aspect of it. The exact message is
// compared, to make sure that the import stopped for the intended reason and not for some other
// one.
TEST_F(DictTableImportTest, CraftedFilesAreRefusedBeforeAnythingIsStored)
{
    struct TCase
    {
        const char *What;
        std::function<void(TDictTable *)> Change;
        QString Message;
    };
    const std::vector<TCase> cases = {
        {"id with a parent folder",
         [](TDictTable *table) {
             // The qualified call runs the base class version and goes past any rule TDictTable
             // adds. The class name is set to the same text, so the id and the name agree and only
             // the form of the id can be refused.
             table->TVorantObject::SetId(QStringLiteral("../x"));
             table->_TabLgName->SetValue(QStringLiteral("../x"));
         },
         QStringLiteral("Id non valido ('../x') per l'oggetto della classe TDictTable")},
        {"id other than the class name",
         [](TDictTable *table) {
             // Both are well-formed names here, so the mismatch between them is what gets the file
             // refused; the message quotes the id, TA.
             table->TVorantObject::SetId(QStringLiteral("TA"));
             table->_TabLgName->SetValue(QStringLiteral("TB"));
         },
         QStringLiteral("Name TA contains invalid characters or spaces.")},
        {"column name with a blank",
         [](TDictTable *table) { table->GetDictFields(0)->_FldPhName->SetValue(QStringLiteral("A B")); },
         QStringLiteral("Name A B contains invalid characters or spaces.")},
        {"key part with SQL",
         [](TDictTable *table) { table->GetDictIndexes(0)->_KeyFlds->SetValue(QStringLiteral("CODE;X) --")); },
         QStringLiteral("Name X) -- contains invalid characters or spaces.")},
        {"trigger named after an existing table",
         [](TDictTable *table) { table->GetDictTriggers(0)->_TrgName->SetValue(QStringLiteral("TCountry")); },
         QStringLiteral("Name TCountry already used by another table.")},
    };
    // Taken once for all cases, so a file left behind by one of them makes the later comparisons
    // fail too; look at the first failing case.
    const auto before = FilesUnder(Dictionary.Root());
    for (const TCase &testCase : cases) {
        SCOPED_TRACE(testCase.What);
        const QString fileName = ClassFile(testCase.Change);
        const QString message = ErrorMessageOf(
            [&] { ImportTableIntoModule(fileName, QStringLiteral("Sales"), Dictionary.Connector()); });
        EXPECT_EQ(message, testCase.Message);
        // Checked after every refusal, because an import that raised its error only after storing
        // a part would still pass the message check.
        EXPECT_EQ(FilesUnder(Dictionary.Root()), before);
    }
}
