// The unit generation run from a dictionary: what each field hands the unit maker, where
// the units go, what is logged and left out, and the stop on the progress.

#include "UnitMakerTestSupport.h"

#include "DHVWorkbench.h"
#include "DictionaryFolder.h"
#include "Generators.h"
#include "ZBVorantPresentation.h"
#include "PvxGlobal.h"
#include "PvxGlobalMessages.h"
#include "TDictField.h"
#include "VOUnitsDriver.h"

#include "FilePaths.h"
#include "Format.h"
#include "StringList.h"
#include "TextFiles.h"
#include "ZBWin32.h"

#include <QDir>
#include <QFile>
#include <QMap>

namespace {

// Gives a case a dictionary to fill through Module, Table, Field and Reference, and Run to pass it
// to the driver. The driver writes its units into Folder(), and its log and counts into Log,
// Errors, Warnings and FilesWritten, where the checks read them. The order of Modules and Tables
// is the order in which the driver gets them, so a case that needs another order moves the
// elements.
class VOUnitsDriverTest : public UnitMakerTest
{
protected:
    // The globals must be initialised before the languages are set. A case may change the
    // languages afterwards, because this sets them again before the next one.
    void SetUp() override
    {
        UnitMakerTest::SetUp();
        PvxGlobalInitialize();
        // English first: the Italian data language first would make Italian the default.
        PvxGlobals().LANGUAGES = QStringLiteral("ENG;ITA");
        PvxGlobals().GUI_LANGUAGES = QStringLiteral("ENG;ITA");
        // The field types a case can ask for by code. Field retrieves them from the dictionary, so
        // a new code has to be added here before a case passes it.
        for (const auto &[code, caption] :
             {std::pair{"1", "String"}, {"3", "Integer"}, {"6", "Float"}, {"9", "Date"}, {"12", "Bytes"},
              {"28", "Reference"}, {"29", "Container"}})
            Dictionary.StoredLookup<TDictFieldType>(QString::fromLatin1(code), QString::fromLatin1(caption));
        Dictionary.StoredLookup<TDictFieldKind>(QStringLiteral("0"), QStringLiteral("Data"));
    }
    // Undoes SetUp in reverse: the references to tables and modules go first, while the globals
    // and the base fixture still stand.
    void TearDown() override
    {
        Tables.clear();
        Modules.clear();
        PvxGlobalFinalize();
        UnitMakerTest::TearDown();
    }

    // A table of the module, in the table list after those made before.
    TDictTable *Table(const QString &className, const QString &physicalName, const QString &english,
                      const QString &italian, const QString &moduleName = QStringLiteral("Sales"))
    {
        // The reference kept in Tables holds the object, so the plain pointer returned stays
        // usable until TearDown, even after the list is reordered. The table is stored here once;
        // a case that sets more on it or adds fields stores it again.
        TVorantRef<TDictTable> table = Dictionary.NewTable(className, english);
        table->SetTabPhName(physicalName);
        table->SetDescription2(italian);
        table->SetModuleName(moduleName);
        table->Store();
        Tables.push_back(table);
        return table.Get();
    }
    // Makes a field with English as its first description and Italian as its second. A length of 0
    // leaves the field's length unset, which is what dates, floats and references start with here.
    TDictField *Field(TDictTable *table, const QString &name, const QString &column, int typeCode,
                      const QString &english, const QString &italian, int length = 0)
    {
        TDictField *field = Dictionary.AddField(table, name, english);
        field->SetFldPhName(column);
        // The type object comes from the lookups stored in SetUp. A code outside the admitted set
        // is written straight into the attribute, past SetFldType, so that a case can hold a field
        // whose type the driver has to refuse.
        const auto type = VorantRetrieve<TDictFieldType>(QString::number(typeCode), false, false, Dictionary.Connector());
        if (DictCodeInSet(DictTypeSet::Admitted, typeCode))
            field->SetFldType(type.Get());
        else
            field->_FldType->SetValue(type.Get());
        if (length > 0)
            field->SetFldLen(length);
        field->SetDescription2(italian);
        // Captions of their own only where a case sets them.
        field->SetFldEditCap(QString());
        field->SetFldColTit(QString());
        return field;
    }
    // A field that points at another class: type 28 is a single reference, type 29 a container of
    // many. The class is given by name only. Callers that want a column length set it on the
    // returned field.
    TDictField *Reference(TDictTable *table, const QString &name, const QString &column, const QString &className,
                          const QString &english, const QString &italian, int typeCode = 28)
    {
        TDictField *field = Field(table, name, column, typeCode, english, italian);
        field->SetFldLkClass(className);
        return field;
    }
    // Makes and stores a module, and keeps it alive in Modules as Table does for tables. The
    // prefix starts the child unit names: with "U", the class TOrder gets the unit UOrder.pas.
    TDictModule *Module(const QString &name, const QString &childUnitPrefix = QStringLiteral("U"),
                        const QString &sourcePath = QString())
    {
        TVorantRef<TDictModule> module = Dictionary.NewModule(name);
        module->SetChildUnitPrefix(childUnitPrefix);
        module->SetSourcePath(sourcePath);
        module->SetImplemUses(QStringLiteral("SysUtils"));
        module->Store();
        Modules.push_back(module);
        return module.Get();
    }

    // The sample module "Sales" as the dictionary holds it; the customer's type-12 field
    // "Odd" can give no attribute.
    void SalesDictionary()
    {
        // The units made from this dictionary are compared byte for byte with the golden files, so
        // a change to any value below that reaches a unit needs the same change in those files.
        Module(QStringLiteral("Sales"));
        TDictTable *country = Table(QStringLiteral("TCountry"), QStringLiteral("COUNTRY"), QStringLiteral("Country"),
                                    QStringLiteral("Nazione"));
        country->SetTabReadonly(true);
        country->SetTimRecords(QStringLiteral("IT|Italia"));
        Field(country, QStringLiteral("Code"), QStringLiteral("CODE"), 1, QStringLiteral("Code"), QStringLiteral("Codice"), 2)
            ->SetFldRqd(true);
        Field(country, QStringLiteral("Name"), QStringLiteral("NAME"), 1, QStringLiteral("Name"), QStringLiteral("Nome"), 40);
        country->Store();

        TDictTable *customer = Table(QStringLiteral("TCustomer"), QStringLiteral("CUSTOMER"),
                                     QStringLiteral("Customer"), QStringLiteral("Cliente"));
        customer->SetId_help(12);
        TDictField *code =
            Field(customer, QStringLiteral("Code"), QStringLiteral("CODE"), 1, QStringLiteral("Code"), QStringLiteral("Codice"), 10);
        code->SetFldRqd(true);
        code->SetFldCharCase(ccUpperCase);
        code->SetId_help(120001);
        // The apostrophe is deliberate: in a Pascal string literal it has to be doubled, or the
        // literal would end after the O and the unit would not compile.
        Field(customer, QStringLiteral("Contact"), QStringLiteral("CONTACT"), 1, QStringLiteral("O'Neil"),
              QStringLiteral("O'Neil"), 40);
        // The one localized field of the sample. With two data languages it gets translation
        // copies such as ENG_Descr and ITA_Descr, which the language cases look for.
        Field(customer, QStringLiteral("Descr"), QStringLiteral("DESCR"), 1, QStringLiteral("Description"),
              QStringLiteral("Descrizione"), 60)
            ->SetFldLocalized(true);
        TDictField *discount = Field(customer, QStringLiteral("Discount"), QStringLiteral("DISCOUNT"), 6,
                                     QStringLiteral("Discount"), QStringLiteral("Sconto"));
        discount->SetFldDispWidth(8);
        discount->SetFldMaxVal(2.5);
        Field(customer, QStringLiteral("Since"), QStringLiteral("SINCE"), 9, QStringLiteral("Customer since"),
              QStringLiteral("Cliente dal"));
        Reference(customer, QStringLiteral("Country"), QStringLiteral("COUNTRY_ID"), QStringLiteral("TCountry"),
                  QStringLiteral("Country"), QStringLiteral("Nazione"))
            ->SetFldLen(32);
        Field(customer, QStringLiteral("Odd"), QStringLiteral("ODD"), 12, QStringLiteral("Odd"), QStringLiteral("Strano"));
        customer->Store();

        TDictTable *order =
            Table(QStringLiteral("TOrder"), QStringLiteral("ORDERS"), QStringLiteral("Order"), QStringLiteral("Ordine"));
        TDictField *number =
            Field(order, QStringLiteral("Number"), QStringLiteral("NUMBER"), 3, QStringLiteral("Number"), QStringLiteral("Numero"), 4);
        number->SetFldDispWidth(8);
        number->SetFldRqd(true);
        TDictField *buyer = Reference(order, QStringLiteral("Customer"), QStringLiteral("CUSTOMER_ID"),
                                      QStringLiteral("TCustomer"), QStringLiteral("Customer"), QStringLiteral("Cliente"));
        buyer->SetFldLen(32);
        buyer->SetFldRqd(true);
        order->Store();

        TDictTable *row = Table(QStringLiteral("TOrderRow"), QStringLiteral("ORDERROW"), QStringLiteral("Order row"),
                                QStringLiteral("Riga ordine"));
        // The row's reference to its order names "Rows", the container field that the order gets
        // below. The two names must agree: a reference that names a container its target class
        // lacks is logged as an error, as "Owner" shows in FailedFieldsAreLoggedAndLeftOut.
        TDictField *back = Reference(row, QStringLiteral("Order"), QStringLiteral("ORDER_ID"), QStringLiteral("TOrder"),
                                     QStringLiteral("Order"), QStringLiteral("Ordine"));
        back->SetFldLen(32);
        back->SetFldRqd(true);
        back->SetFldContainer(QStringLiteral("Rows"));
        Field(row, QStringLiteral("Product"), QStringLiteral("PRODUCT"), 1, QStringLiteral("Product"),
              QStringLiteral("Prodotto"), 30);
        Field(row, QStringLiteral("Qty"), QStringLiteral("QTY"), 6, QStringLiteral("Quantity"), QStringLiteral("Quantità"))
            ->SetFldDispWidth(8);
        row->Store();

        // Added last, once TOrderRow exists, so the order is stored a second time to take in its
        // new field.
        Reference(order, QStringLiteral("Rows"), QStringLiteral("ROWS"), QStringLiteral("TOrderRow"),
                  QStringLiteral("Rows"), QStringLiteral("Righe"), 29);
        order->Store();
        // The unit's order: customer, order, rows, country.
        std::rotate(Tables.begin(), Tables.begin() + 1, Tables.end());
    }

    // Runs the driver over all modules and tables made so far, with Folder() as the dictionary
    // folder. The data languages are passed apart from those in PvxGlobals, so a case can make the
    // two differ. The result is false when the progress stops the run; a field that fails is only
    // logged and leaves it true.
    bool Run(const TZBProgressEvent &progress = {}, const QString &languages = QStringLiteral("ENG;ITA"))
    {
        QList<TDictModule *> modules;
        for (const auto &module : Modules)
            modules << module.Get();
        QList<TDictTable *> tables;
        for (const auto &table : Tables)
            tables << table.Get();
        // The driver writes through these four members, so they hold the outcome after Execute
        // returns. The driver object itself lives for this one run.
        TVOUnitsDriver driver(Dictionary.Connector(), {Log, Errors, Warnings, FilesWritten});
        return driver.Execute(modules, tables, progress, QStringLiteral("HV"), Folder(), languages);
    }

    // HV_TEST_FIXTURES is a string literal joined to the path at compile time. A file that cannot
    // be opened gives empty bytes, which makes the comparison fail against a unit with any
    // content.
    static QByteArray Golden(const QString &unitName)
    {
        QFile file(QStringLiteral(HV_TEST_FIXTURES "/generators/units/") + unitName + QStringLiteral(".pas"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The metadata line of an attribute in the unit, trimmed; empty when none.
    QString MetadataLine(const QString &unitName, const QString &attributeName) const
    {
        // The first match in the unit wins, whatever its class. "Code" stands in both TCustomer
        // and TCountry, so cases should ask for a name that only one class has.
        for (const QString &line : UnitLines(unitName + QStringLiteral(".pas"))) {
            // The opening "{VOMETADATA " is 12 characters long and shares its line with the first
            // attribute, while " }" closes the last one. Taking both off lets the same check serve
            // first, middle and last lines.
            QString text = line.trimmed();
            if (text.startsWith(QStringLiteral("{VOMETADATA ")))
                text = text.mid(12);
            // The colon and space after the name keep a longer name from matching: "Descr" does
            // not find "Description: ...". As the match starts at the beginning of the text, it
            // does not find "ITA_Descr: ..." either.
            if (text.startsWith(attributeName + QStringLiteral(": ")))
                return text.endsWith(QStringLiteral(" }")) ? text.chopped(2) : text;
        }
        return QString();
    }

    // Declared before the two lists of references, so it is destroyed after them.
    TDictionaryFolder Dictionary;
    std::vector<TVorantRef<TDictModule>> Modules;
    std::vector<TVorantRef<TDictTable>> Tables;
    TStringList Log;
    int Errors = 0;
    int Warnings = 0;
    int FilesWritten = 0;
};

TEST_F(VOUnitsDriverTest, SalesDictionaryGivesTheGoldenUnitsAndLogsTheUnknownType)
{
    SalesDictionary();
    // The run succeeds although "Odd" fails: an attribute that cannot be made costs the unit that
    // attribute, not the whole generation.
    ASSERT_TRUE(Run());
    for (const QString &unit : SalesUnitNames())
        EXPECT_EQ(UnitBytes(unit + QStringLiteral(".pas")), Golden(unit)) << unit.toStdString();
    EXPECT_EQ(Log.Text(), QStringLiteral("Error generating attribute \"Odd\" of class \"TCustomer\":\r\n"
                                         "Unknown attribute type.\r\n"));
    // One entry, though its text spans two lines: the line break inside the message does not split
    // it.
    EXPECT_EQ(Log.Count(), 1);
    EXPECT_EQ(Errors, 1);
    EXPECT_EQ(Warnings, 0);
    EXPECT_EQ(FilesWritten, SalesUnitNames().size());
}

// The main and constants units are written again on every run, a child unit only while it
// is missing: the count says which were.
TEST_F(VOUnitsDriverTest, TheCountOfFilesWrittenLeavesOutTheChildUnitsThatExist)
{
    SalesDictionary();
    ASSERT_TRUE(Run());
    ASSERT_EQ(FilesWritten, SalesUnitNames().size());
    // With one child unit gone, the second run has exactly one to write again, while the other
    // three stay as they are.
    ASSERT_TRUE(QFile::remove(Folder() + QStringLiteral("UOrder.pas")));
    ASSERT_TRUE(Run());
    // Sales, SalesConsts and the removed UOrder. The count starts again with each run; if it added
    // up, it would be 6 + 3 = 9 here.
    EXPECT_EQ(FilesWritten, 3);
    EXPECT_TRUE(FileExists(Folder() + QStringLiteral("UOrder.pas")));
}

TEST_F(VOUnitsDriverTest, ASingleDataLanguageGivesOnePlainAttribute)
{
    SalesDictionary();
    // Changed only after the dictionary is made, so the sample itself is built under both
    // languages as in the other cases. The data language passed to Run has to agree with this one.
    PvxGlobals().LANGUAGES = QStringLiteral("ITA");
    PvxGlobals().GUI_LANGUAGES = QStringLiteral("ENG");
    ASSERT_TRUE(Run({}, QStringLiteral("ITA")));
    // The field is still marked as localized, but with a single language it keeps its plain name
    // and column, and no copy stands beside it.
    EXPECT_EQ(MetadataLine(QStringLiteral("Sales"), QStringLiteral("Descr")),
              QStringLiteral("Descr: String(60) stored 'DESCR' width 60;"));
    EXPECT_TRUE(MetadataLine(QStringLiteral("Sales"), QStringLiteral("ITA_Descr")).isEmpty());
    EXPECT_FALSE(UnitText(QStringLiteral("Sales.pas")).contains(QStringLiteral("HasMultiLanguageAttributes")));
}

TEST_F(VOUnitsDriverTest, TranslationCopiesFollowTheDataLanguagesPassed)
{
    SalesDictionary();
    // PvxGlobals still holds "ENG;ITA" here. Only the list passed to Run is shorter, so the
    // absence of ITA_Descr shows that the copies come from that list.
    ASSERT_TRUE(Run({}, QStringLiteral("ENG")));
    EXPECT_TRUE(MetadataLine(QStringLiteral("Sales"), QStringLiteral("ITA_Descr")).isEmpty());
    // The language code is put before both the attribute name and the column: Descr in DESCR
    // becomes ENG_Descr in ENG_DESCR. Length and width stay those of the field.
    EXPECT_EQ(MetadataLine(QStringLiteral("Sales"), QStringLiteral("ENG_Descr")),
              QStringLiteral("ENG_Descr: String(60) stored 'ENG_DESCR' width 60;"));
    // The copy is hidden and translates into English.
    const QString consts = UnitText(QStringLiteral("SalesConsts.pas"));
    EXPECT_TRUE(consts.contains(QStringLiteral("'Description (English)'"))) << consts.toStdString();
    EXPECT_TRUE(UnitText(QStringLiteral("Sales.pas")).contains(QStringLiteral("_ENG_Descr.Visible := False;")));
}

TEST_F(VOUnitsDriverTest, DefaultsAndNullUseFollowTheField)
{
    Module(QStringLiteral("Sales"));
    TDictTable *table = Table(QStringLiteral("TItem"), QStringLiteral("ITEM"), QStringLiteral("Item"), QStringLiteral("Articolo"));
    Field(table, QStringLiteral("Born"), QStringLiteral("BORN"), 9, QStringLiteral("Born"), QStringLiteral("Nato"))
        ->SetFldDflVal(QStringLiteral("=Now"));
    Field(table, QStringLiteral("Due"), QStringLiteral("DUE"), 9, QStringLiteral("Due"), QStringLiteral("Scadenza"))
        ->SetFldRqd(true);
    Field(table, QStringLiteral("Qty"), QStringLiteral("QTY"), 3, QStringLiteral("Qty"), QStringLiteral("Qta"))
        ->SetFldDflVal(QStringLiteral("1"));
    table->Store();
    ASSERT_TRUE(Run());
    // The default "=Now" leaves no default clause in the metadata line. The date is not required,
    // so it may be empty and gets usenull.
    EXPECT_EQ(MetadataLine(QStringLiteral("Sales"), QStringLiteral("Born")),
              QStringLiteral("Born: DateTime stored 'BORN' mask '!99/99/9999;1; ' width 10 usenull;"));
    // The same type as Born, but required takes the place of usenull: the two do not appear
    // together. The width of 10 is the length of a date typed as 99/99/9999.
    EXPECT_EQ(MetadataLine(QStringLiteral("Sales"), QStringLiteral("Due")),
              QStringLiteral("Due: DateTime stored 'DUE' mask '!99/99/9999;1; ' width 10 required;"));
    // A literal default does reach the metadata, in double quotes. The field is not required
    // either, yet it gets no usenull, unlike the date. No display width was set, so the 10 is the
    // driver's own.
    EXPECT_EQ(MetadataLine(QStringLiteral("Sales"), QStringLiteral("Qty")),
              QStringLiteral("Qty: Integer stored 'QTY' width 10 default \"1\";"));
    EXPECT_EQ(Errors, 0);
}

TEST_F(VOUnitsDriverTest, ReferencesToEmbeddedAndStoredClasses)
{
    Module(QStringLiteral("Sales"));
    TDictTable *address =
        Table(QStringLiteral("TAddress"), QStringLiteral("ADDRESS"), QStringLiteral("Address"), QStringLiteral("Indirizzo"));
    // This flag is what makes TAddress an embedded class. TNote is built in the same way without
    // it, so the differences checked below come from the flag.
    address->SetTabCache(true);
    Field(address, QStringLiteral("Street"), QStringLiteral("STREET"), 1, QStringLiteral("Street"), QStringLiteral("Via"), 40);
    address->Store();
    TDictTable *note = Table(QStringLiteral("TNote"), QStringLiteral("NOTE"), QStringLiteral("Note"), QStringLiteral("Nota"));
    Field(note, QStringLiteral("Text"), QStringLiteral("TEXT_"), 1, QStringLiteral("Text"), QStringLiteral("Testo"), 40);
    note->Store();
    TDictTable *person =
        Table(QStringLiteral("TPerson"), QStringLiteral("PERSON"), QStringLiteral("Person"), QStringLiteral("Persona"));
    Reference(person, QStringLiteral("Home"), QStringLiteral("HOME"), QStringLiteral("TAddress"), QStringLiteral("Home"),
              QStringLiteral("Casa"));
    Reference(person, QStringLiteral("Places"), QStringLiteral("PLACES"), QStringLiteral("TAddress"),
              QStringLiteral("Places"), QStringLiteral("Luoghi"), 29);
    // Neither TAddress nor TNote refers back to TPerson. A container without a reference back is
    // accepted, and Errors stays 0.
    Reference(person, QStringLiteral("Notes"), QStringLiteral("NOTES"), QStringLiteral("TNote"), QStringLiteral("Notes"),
              QStringLiteral("Note"), 29);
    person->Store();
    ASSERT_TRUE(Run());
    // The kind of link follows from two things, the target class and the field type: one embedded
    // object gives Part, many give Parts, and many stored ones give References.
    EXPECT_TRUE(MetadataLine(QStringLiteral("Sales"), QStringLiteral("Home")).startsWith(QStringLiteral("Home: Part(")));
    EXPECT_TRUE(MetadataLine(QStringLiteral("Sales"), QStringLiteral("Places")).startsWith(QStringLiteral("Places: Parts(")));
    EXPECT_TRUE(MetadataLine(QStringLiteral("Sales"), QStringLiteral("Notes")).startsWith(QStringLiteral("Notes: References(")));
    // An embedded class stores nothing of its own.
    EXPECT_EQ(MetadataLine(QStringLiteral("Sales"), QStringLiteral("Street")),
              QStringLiteral("Street: String(40) width 40;"));
    EXPECT_EQ(Errors, 0) << Log.Text().toStdString();
}

TEST_F(VOUnitsDriverTest, FailedFieldsAreLoggedAndLeftOut)
{
    Module(QStringLiteral("Sales"));
    // The class has no fields on purpose. "Owner" can then find its target class but not the
    // container "Items" in it, so that is the error it meets.
    TDictTable *other = Table(QStringLiteral("TOther"), QStringLiteral("OTHER"), QStringLiteral("Other"), QStringLiteral("Altro"));
    other->Store();
    TDictTable *table = Table(QStringLiteral("TItem"), QStringLiteral("ITEM"), QStringLiteral("Item"), QStringLiteral("Articolo"));
    // "Type" is a reserved word in Pascal, so it cannot name an attribute.
    Field(table, QStringLiteral("Type"), QStringLiteral("TYPE_"), 1, QStringLiteral("Type"), QStringLiteral("Tipo"), 5);
    // Metadata stands inside a Pascal comment in braces, so a closing brace in the mask would end
    // that comment early and leave the rest of the line as code.
    Field(table, QStringLiteral("Mask"), QStringLiteral("MASK"), 1, QStringLiteral("Mask"), QStringLiteral("Maschera"), 5)
        ->SetFldEdtMask(QStringLiteral("a}b"));
    TDictField *owner = Reference(table, QStringLiteral("Owner"), QStringLiteral("OWNER_ID"), QStringLiteral("TOther"),
                                  QStringLiteral("Owner"), QStringLiteral("Proprietario"));
    owner->SetFldContainer(QStringLiteral("Items"));
    // A good field between bad ones, which shows that a failure does not stop the fields after it.
    // Its apostrophe is allowed, but makes the driver put the mask in double quotes.
    Field(table, QStringLiteral("Kept"), QStringLiteral("KEPT"), 1, QStringLiteral("Kept"), QStringLiteral("Tenuto"), 5)
        ->SetFldEdtMask(QStringLiteral("a'b"));
    // Differs from "Kept" only in case. Pascal does not tell the two apart, so the second would
    // declare the same name twice; the first one made keeps it.
    Field(table, QStringLiteral("kept"), QStringLiteral("KEPT2"), 1, QStringLiteral("Again"), QStringLiteral("Ancora"), 5);
    table->Store();
    ASSERT_TRUE(Run());

    const QString format = PvxGlobal::ERR_GENERAZIONE_ATTRIBUTO_FALLITA();
    // In the order in which the fields were added, as the log is compared entry by entry. The
    // texts come from the same message functions that the driver's messages do, so they follow any
    // change of wording.
    QStringList expected = {
        Format(format, {QStringLiteral("Type"), QStringLiteral("TItem"), PvxGlobal::ERR_NOME_ATTRIBUTO_NON_VALIDO()}),
        Format(format, {QStringLiteral("Mask"), QStringLiteral("TItem"),
                        Format(PvxGlobal::ERR_VALORE_METADATA_NON_VALIDO(), {QStringLiteral("a}b")})}),
        Format(format, {QStringLiteral("Owner"), QStringLiteral("TItem"),
                        Format(PvxGlobal::ERR_RIFERIMENTO_CONTENITORE(),
                               {QStringLiteral("TItem"), QStringLiteral("OWNER_ID"), QStringLiteral("Items"),
                                QStringLiteral("TOther")})}),
        Format(format, {QStringLiteral("kept"), QStringLiteral("TItem"), PvxGlobal::ERR_NOME_ATTRIBUTO_NON_VALIDO()}),
    };
    EXPECT_EQ(Log.Count(), expected.size());
    // The check on the count does not end the test when it fails, so the loop stops at the shorter
    // list and reads past the end of neither.
    for (int i = 0; i < std::min(Log.Count(), int(expected.size())); ++i)
        EXPECT_EQ(Log[i], expected[i]) << i;
    EXPECT_EQ(Errors, 4);
    // Only the good attribute stands, and no half-filled one.
    const QString text = UnitText(QStringLiteral("Sales.pas"));
    EXPECT_EQ(MetadataLine(QStringLiteral("Sales"), QStringLiteral("Kept")),
              QStringLiteral("Kept: String(5) stored 'KEPT' mask \"a'b\" width 5;"));
    // An attribute that failed halfway could leave its declaration behind. The unit declares
    // attributes with a leading underscore, so those names must not be found at all.
    EXPECT_FALSE(text.contains(QStringLiteral("TZBVorantUnknown")));
    EXPECT_FALSE(text.contains(QStringLiteral("_Owner")));
    EXPECT_FALSE(text.contains(QStringLiteral("_Mask")));
    EXPECT_FALSE(text.contains(QStringLiteral("_Type")));
}

// A class that inherits a dictionary class names the class the main unit declares (the
// child class lives in a unit that uses the main one), declared after its base, and a
// base of another module brings that module's unit.
TEST_F(VOUnitsDriverTest, BaseClassesFromTheParentClassName)
{
    Module(QStringLiteral("Sales"));
    Module(QStringLiteral("Basics"));
    Table(QStringLiteral("TPlain"), QStringLiteral("PLAIN"), QStringLiteral("Plain"), QStringLiteral("Semplice"));
    TDictTable *derived =
        Table(QStringLiteral("TDerived"), QStringLiteral("DERIVED"), QStringLiteral("Derived"), QStringLiteral("Derivata"));
    // The parent is given by the dictionary's class name, TPlain. The swap below then puts the
    // derived class before its base, so the driver has to sort them itself.
    derived->SetParentClassName(QStringLiteral("TPlain"));
    derived->Store();
    // The derived class comes first in the module's list.
    std::swap(Tables[0], Tables[1]);
    TDictTable *select =
        Table(QStringLiteral("TPick"), QStringLiteral("PICK"), QStringLiteral("Pick"), QStringLiteral("Scelta"));
    // TZBSelectObject is not a table of this dictionary, so its name is written straight into the
    // attribute, past SetParentClassName. The driver has to take it as it stands.
    select->_ParentClassName->SetValue(QStringLiteral("TZBSelectObject"));
    select->Store();
    Table(QStringLiteral("TRoot"), QStringLiteral("ROOT"), QStringLiteral("Root"), QStringLiteral("Radice"),
          QStringLiteral("Basics"));
    TDictTable *leaf =
        Table(QStringLiteral("TLeaf"), QStringLiteral("LEAF"), QStringLiteral("Leaf"), QStringLiteral("Foglia"));
    leaf->SetParentClassName(QStringLiteral("TRoot"));
    leaf->Store();
    ASSERT_TRUE(Run());
    const QStringList lines = UnitLines(QStringLiteral("Sales.pas"));
    EXPECT_TRUE(lines.contains(QStringLiteral("  TPlain = class(TZBVorantObject)")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  TPick = class(TZBSelectObject)")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  TDerived = class(TPlain)")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  TLeaf = class(TRoot)")));
    // Pascal needs the whole base class before a class can derive from it. If either line were
    // absent, its index would be -1 and could mislead this comparison, but the checks above report
    // that case.
    EXPECT_LT(lines.indexOf(QStringLiteral("  TPlain = class(TZBVorantObject)")),
              lines.indexOf(QStringLiteral("  TDerived = class(TPlain)")));
    // The first "uses" in a unit is that of the interface part, where a base class has to be
    // known. TRoot is declared in Basics, so that unit has to be named there.
    EXPECT_EQ(lines.value(lines.indexOf(QStringLiteral("uses")) + 1), QStringLiteral("  Basics"));
    // By now the checks on the text have run; without the compiler only the compilation is left
    // out.
    if (!FreePascalAvailable())
        GTEST_SKIP() << "fpc is not installed (scripts/setup.sh installs it)";
    // The main unit alone, and the child units that use it.
    EXPECT_EQ(CompileWithFreePascal(Folder(), {QStringLiteral("Sales")}), QString());
    // UDerived and ULeaf cover the two kinds of base: one from the same module and one from
    // another.
    EXPECT_EQ(CompileWithFreePascal(Folder(), {QStringLiteral("Sales"), QStringLiteral("Basics"), QStringLiteral("UDerived"),
                                               QStringLiteral("ULeaf")}),
              QString());
}

TEST_F(VOUnitsDriverTest, ProgressStopAtTheSecondModuleKeepsTheFirstUnit)
{
    Module(QStringLiteral("First"));
    Module(QStringLiteral("Second"));
    Table(QStringLiteral("TOne"), QStringLiteral("ONE"), QStringLiteral("One"), QStringLiteral("Uno"), QStringLiteral("First"));
    Table(QStringLiteral("TTwo"), QStringLiteral("TWO"), QStringLiteral("Two"), QStringLiteral("Due"), QStringLiteral("Second"));
    QStringList asked;
    // The progress is asked once for each table with its class name and a step of 1. Returning
    // false at "TTwo" stops the run when the first module is done and the second has nothing on
    // disk yet.
    EXPECT_FALSE(Run([&asked](const QString &operation, int step) {
        EXPECT_EQ(step, 1);
        asked << operation;
        return operation != QLatin1String("TTwo");
    }));
    EXPECT_EQ(asked, QStringList({QStringLiteral("TOne"), QStringLiteral("TTwo")}));
    EXPECT_TRUE(FileExists(Folder() + QStringLiteral("First.pas")));
    // The count stays right for a stopped run too: it equals the number of units found in the
    // folder.
    EXPECT_EQ(FilesWritten, QDir(Folder()).entryList({QStringLiteral("*.pas")}, QDir::Files).size());
    EXPECT_FALSE(FileExists(Folder() + QStringLiteral("Second.pas")));
    EXPECT_FALSE(FileExists(Folder() + QStringLiteral("SecondConsts.pas")));
}

TEST_F(VOUnitsDriverTest, ABadModuleNameIsLoggedAndTheRestCompiles)
{
    SalesDictionary();
    // Both values are written straight into the attributes, past the setters. Used as they are,
    // "../x" would put the main unit outside the output folder, and the "/" prefix would spoil the
    // child unit names.
    Module(QStringLiteral("Bad"))->_ModName->SetValue(QStringLiteral("../x"));
    Module(QStringLiteral("Other"))->_ChildUnitPrefix->SetValue(QStringLiteral("/"));
    // Another table of the good module, with one field that fails and one that stands, so the bad
    // modules are met together with an ordinary field error.
    TDictTable *item = Table(QStringLiteral("TItem"), QStringLiteral("ITEM"), QStringLiteral("Item"),
                             QStringLiteral("Articolo"));
    Field(item, QStringLiteral("Type"), QStringLiteral("TYPE_"), 1, QStringLiteral("Type"), QStringLiteral("Tipo"), 5);
    Field(item, QStringLiteral("Name"), QStringLiteral("NAME"), 1, QStringLiteral("Name"), QStringLiteral("Nome"), 5);
    item->Store();
    ASSERT_TRUE(Run());
    // Looked up anywhere in the log, since this case does not fix the order of module errors and
    // field errors.
    EXPECT_TRUE(Log.IndexOf(Format(PvxGlobal::ERR_NOME_MODULO_NON_VALIDO(), {QStringLiteral("../x"), QStringLiteral("U")})) >= 0)
        << Log.Text().toStdString();
    EXPECT_TRUE(Log.IndexOf(Format(PvxGlobal::ERR_NOME_MODULO_NON_VALIDO(), {QStringLiteral("Other"), QStringLiteral("/")})) >= 0);
    EXPECT_EQ(Errors, 4); // the two modules, "Odd" and "Type"
    EXPECT_FALSE(FileExists(Folder() + QStringLiteral("../x.pas")));
    EXPECT_FALSE(FileExists(Folder() + QStringLiteral("Other.pas")));
    if (!FreePascalAvailable())
        GTEST_SKIP() << "fpc is not installed";
    EXPECT_EQ(CompileWithFreePascal(Folder(), SalesUnitNames()), QString());
}

TEST_F(VOUnitsDriverTest, SourcePathsBelowTheDictionaryFolder)
{
    SalesDictionary();
    // Relative to the dictionary folder and written with Windows separators. From Folder()/dict/
    // it leads to Folder()/src/. The module need not be stored again, as the driver gets this same
    // object.
    Modules.front()->SetSourcePath(QStringLiteral("..\\src\\"));
    const QString dictionary = Folder() + QStringLiteral("dict/");
    ASSERT_TRUE(QDir().mkpath(dictionary));
    ASSERT_TRUE(QDir().mkpath(Folder() + QStringLiteral("src")));
    QList<TDictModule *> modules = {Modules.front().Get()};
    QList<TDictTable *> tables;
    for (const auto &table : Tables)
        tables << table.Get();
    // Run cannot serve here because it passes Folder() itself as the dictionary folder; this case
    // needs the folder one level below.
    TVOUnitsDriver driver(Dictionary.Connector(), {Log, Errors, Warnings, FilesWritten});
    ASSERT_TRUE(driver.Execute(modules, tables, {}, QStringLiteral("HV"), dictionary, QStringLiteral("ENG;ITA")));
    EXPECT_EQ(UnitBytes(QStringLiteral("src/Sales.pas")), Golden(QStringLiteral("Sales")));
    EXPECT_FALSE(FileExists(dictionary + QStringLiteral("Sales.pas")));
}

TEST_F(VOUnitsDriverTest, AMissingSourceFolderIsMade)
{
    SalesDictionary();
    Modules.front()->SetSourcePath(QStringLiteral("..\\src\\"));
    const QString dictionary = Folder() + QStringLiteral("dict/");
    // Only the dictionary folder is made. The src folder beside it is left for the driver to
    // create, which is the one difference from the case before.
    ASSERT_TRUE(QDir().mkpath(dictionary));
    QList<TDictTable *> tables;
    for (const auto &table : Tables)
        tables << table.Get();
    TVOUnitsDriver driver(Dictionary.Connector(), {Log, Errors, Warnings, FilesWritten});
    ASSERT_TRUE(driver.Execute({Modules.front().Get()}, tables, {}, QStringLiteral("HV"), dictionary,
                               QStringLiteral("ENG;ITA")));
    EXPECT_EQ(UnitBytes(QStringLiteral("src/Sales.pas")), Golden(QStringLiteral("Sales")));
}

TEST(VOUnitsDriverFileNameTest, SourcePathCases)
{
    // Relative paths are put after the dictionary folder and absolute ones replace it. Backslashes
    // become slashes, and a closing slash is added only where there is none, so "..\src" and
    // "..\src\" give the same name. The "." and ".." parts stay in the result unresolved.
    const struct
    {
        const char *SourcePath;
        const char *FileName;
    } cases[] = {
        {"", "/d/dict/Sales.pas"},
        {".\\units\\", "/d/dict/./units/Sales.pas"},
        {"..\\src\\", "/d/dict/../src/Sales.pas"},
        {"..\\src", "/d/dict/../src/Sales.pas"},
        {"/abs/units", "/abs/units/Sales.pas"},
        {"/abs/units/", "/abs/units/Sales.pas"},
        {"units", "/d/dict/units/Sales.pas"},
    };
    for (const auto &entry : cases)
        EXPECT_EQ(TVOUnitsDriver::ModuleUnitFileName(QStringLiteral("/d/dict/"), QLatin1String(entry.SourcePath),
                                                     QStringLiteral("Sales")),
                  QLatin1String(entry.FileName))
            << entry.SourcePath;
}

// The central data module runs the driver the generators library registered.
class WorkbenchGeneratorsTest : public VOUnitsDriverTest
{
protected:
    void SetUp() override
    {
        VOUnitsDriverTest::SetUp();
        InitializeZBWin32();
    }
    // The workbench is closed first, while everything it was opened on still stands; the rest
    // follows SetUp in reverse.
    void TearDown() override
    {
        Workbench.reset();
        FinalizeZBWin32();
        VOUnitsDriverTest::TearDown();
    }
    // Opens the workbench on the folder of the test's dictionary. It reads what was stored there
    // rather than the Tables and Modules lists, so a case has to fill and store its dictionary
    // before calling this.
    TdmHVWorkbench &Open()
    {
        Dictionary.WriteSettings({QStringLiteral("[SENDRIX]"), QStringLiteral("NAME=Test")});
        Workbench = std::make_unique<TdmHVWorkbench>();
        Workbench->SetDictionaryDir(Dictionary.Root());
        Workbench->OpenXMLRepository(Dictionary.Root());
        // Set again after the repository is opened, so the case runs with both languages whatever
        // the opening did to them.
        PvxGlobals().LANGUAGES = QStringLiteral("ENG;ITA");
        PvxGlobals().GUI_LANGUAGES = QStringLiteral("ENG;ITA");
        return *Workbench;
    }
    QMap<QString, QByteArray> Units() const
    {
        QMap<QString, QByteArray> units;
        for (const QString &name : SalesUnitNames())
            units.insert(name, UnitBytes(name + QStringLiteral(".pas")));
        return units;
    }

    std::unique_ptr<TdmHVWorkbench> Workbench;
};

TEST_F(WorkbenchGeneratorsTest, FiltersOfTheTableListChangeNoUnitAndComeBack)
{
    SalesDictionary();
    TdmHVWorkbench &module = Open();
    ASSERT_TRUE(module.GeneraVOUnits({}, QStringLiteral("HV"), Folder(), QStringLiteral("ENG;ITA")));
    const QMap<QString, QByteArray> unfiltered = Units();
    // The error about "Odd" and the closing line with the count of files.
    EXPECT_EQ(module.LogResult().Count(), 2);
    EXPECT_EQ(module.Errors(), 1);

    module.SetTableFilter(QStringLiteral("CUST"));
    module.SetModuleFilterEnabled(true);
    // Taken with both filters on. The run has to see all tables and then bring the list back to
    // this number.
    const int visible = module.tbTables->RecordCount();
    ASSERT_TRUE(module.GeneraVOUnits({}, QStringLiteral("HV"), Folder(), QStringLiteral("ENG;ITA")));
    // The main and constants units have just been written again, so a table hidden by a filter
    // would show here as a class gone from Sales.pas.
    EXPECT_EQ(Units(), unfiltered);
    EXPECT_EQ(module.TableFilter(), QStringLiteral("CUST"));
    EXPECT_TRUE(module.ModuleFilterEnabled());
    EXPECT_EQ(module.tbTables->RecordCount(), visible);
    // Still 2 and not 4: the log starts afresh with each run.
    EXPECT_EQ(module.LogResult().Count(), 2);
    EXPECT_EQ(module.Errors(), 1);
}

// The log of a run ends with how many files it wrote, under the operation's name, whatever
// else the run logged.
TEST_F(WorkbenchGeneratorsTest, TheLogEndsWithTheCountOfFilesWritten)
{
    SalesDictionary();
    TdmHVWorkbench &module = Open();
    ASSERT_TRUE(module.GeneraVOUnits({}, QStringLiteral("HV"), Folder(), QStringLiteral("ENG;ITA")));
    EXPECT_EQ(module.LogResult().Strings(module.LogResult().Count() - 1),
              QStringLiteral("VorantObjects sources generation: files written: 6"));
    // The four child units now exist, so only Sales and SalesConsts are written, 2 files in place
    // of 6.
    ASSERT_TRUE(module.GeneraVOUnits({}, QStringLiteral("HV"), Folder(), QStringLiteral("ENG;ITA")));
    EXPECT_EQ(module.LogResult().Strings(module.LogResult().Count() - 1),
              QStringLiteral("VorantObjects sources generation: files written: 2"));

    // The model driver's own count is its tests' business: here it only has to arrive.
    TWorkbenchGenerators generators;
    // Replaces the real model driver with one that logs a line and reports 4 files. The log is
    // passed as const, but its members refer to the workbench's own log and counts, so writing
    // through them works.
    generators.ModelsBrantle = [](TVorantConnector *, const TGeneratorLogResult &log, const TZBProgressEvent &,
                                  const QString &) {
        log.Lines.Clear();
        log.Lines.Add(QStringLiteral("Modifying model Customer."));
        log.FilesWritten = 4;
        return true;
    };
    SetWorkbenchGenerators(std::move(generators));
    // The result is kept and the real drivers are registered again before anything is checked, so
    // the cases that follow do not meet this one.
    const bool modelsDone = module.GeneraModelsBrantle({}, Folder());
    GeneratorsInitialize();
    EXPECT_TRUE(modelsDone);
    // The driver's own line comes first, and the workbench adds the count after it.
    EXPECT_EQ(module.LogResult().ToStringList(),
              (QStringList{QStringLiteral("Modifying model Customer."),
                           QStringLiteral("Brantle models generation: files written: 4")}));
}

TEST_F(WorkbenchGeneratorsTest, TheStopOfTheProgressReachesTheCaller)
{
    SalesDictionary();
    TdmHVWorkbench &module = Open();
    // Refuses at the first question, before any file of the module is written.
    EXPECT_FALSE(module.GeneraVOUnits([](const QString &, int) { return false; }, QStringLiteral("HV"), Folder(),
                                      QStringLiteral("ENG;ITA")));
    EXPECT_FALSE(FileExists(Folder() + QStringLiteral("Sales.pas")));
}

TEST_F(WorkbenchGeneratorsTest, WithoutRegisteredDriversTheCommandsRaise)
{
    TdmHVWorkbench &module = Open();
    // Takes the registered drivers away for the whole process. EXPECT_THROW does not leave the
    // test when it fails, so the call at the end is reached and puts them back for later cases.
    GeneratorsFinalize();
    bool allow = true;
    EXPECT_THROW(module.GeneraVOUnits({}, QStringLiteral("HV"), Folder(), QString()), EDictionaryError);
    EXPECT_THROW(module.GeneraModelsBrantle({}, Folder()), EDictionaryError);
    EXPECT_THROW(module.AllowModelForTable(QStringLiteral("TCustomer"), allow), EDictionaryError);
    GeneratorsInitialize();
}

TEST_F(WorkbenchGeneratorsTest, ModelCommandsReachTheModelDriver)
{
    Module(QStringLiteral("Sales"));
    TDictTable *part = Table(QStringLiteral("TPart"), QStringLiteral("PART"), QStringLiteral("Part"), QStringLiteral("Parte"));
    // Makes TPart an embedded class, which the model driver answers with a refusal.
    part->SetTabCache(true);
    part->Store();
    TdmHVWorkbench &module = Open();
    bool allow = true;
    module.AllowModelForTable(QStringLiteral("TPart"), allow);
    EXPECT_FALSE(allow);
    // The flag is still false from the call before, so finding it true shows that the driver sets
    // it both ways. A class the dictionary does not know is not refused.
    module.AllowModelForTable(QStringLiteral("TNowhere"), allow);
    EXPECT_TRUE(allow);
    module.LogResult().Add(QStringLiteral("old"));
    // Caught by hand rather than with EXPECT_THROW, because the text of the message is checked
    // too: it has to name the folder that was refused.
    try {
        module.GeneraModelsBrantle({}, QStringLiteral("relative"));
        ADD_FAILURE() << "a relative project folder was taken";
    } catch (const EDictionaryError &error) {
        EXPECT_EQ(error.Message(), Format(PvxGlobal::ERR_HOMEFOLDER_NON_VALIDO(), {QStringLiteral("relative")}));
    }
}

} // namespace
