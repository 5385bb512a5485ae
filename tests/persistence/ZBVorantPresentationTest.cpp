/*
 * Runs exposer and selector datasets over a small invoice model whose objects are stored as files
 * below a test folder. The classes build their attributes in hooks, get their Qt registration and
 * class texts once per process, and receive their model metadata anew for each test from the
 * fixture. A typical test stores objects through the shared connector, shows them in a dataset,
 * acts on fields or records, and then compares fields, model objects and files. Languages, the
 * class prefix, the failing store id and two global procedures are process-wide, so the fixture
 * sets them up or puts them back around each test. Datasets are configured before a subject is set
 * or the selector is opened, because opening builds the fields.
 */
#include "ModelFixtures.h"
#include "ZBVorantMessages.h"
#include "ZBVorantPersistence.h"
#include "ZBVorantPresentation.h"

#include "VorantXML.h"

#include "DataSource.h"
#include "FieldsNumeric.h"
#include "StringList.h"
#include "SysUtils.h"
#include "TestSupport.h"
#include "ZBCommonMessages.h"
#include "ZBDictionary.h"
#include "ZBFields.h"
#include "ZBMultiLanguage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

// ---------------------------------------------------------------------------------------
// The model: an invoice with a code, an amount, notes in two languages, a customer and a
// list of contacts; a customer with a name, an English description and an address.

class TAddress : public TZBVorantObject
{
    Q_OBJECT
    Q_PROPERTY(TZBVorantString *_City MEMBER _City)
    Q_PROPERTY(QString City READ City WRITE SetCity)

public:
    // Q_INVOKABLE lets QMetaObject::newInstance() reach this constructor, so an object can be made
    // from a class known only by its meta-object.
    Q_INVOKABLE explicit TAddress(TVorantConnector *connector = nullptr) : TZBVorantObject(connector) {}
    // Null until BeforeCreateAttributes() has run MakeAttribute(). City() and SetCity()
    // dereference it without a check, so they need a fully created object.
    TZBVorantString *_City = nullptr;
    QString City() const { return _City->Value(); }
    void SetCity(const QString &value) { _City->SetValue(value); }

protected:
    void BeforeCreateAttributes() override
    {
        TZBVorantObject::BeforeCreateAttributes();
        MakeAttribute(_City);
    }
};

// Adds no attributes of its own. The model declares its references against the T classes, while
// the tests create and name the THV ones, which carry the prefix "HV" set by the fixture. A
// reference declared to TCustomer, for example, is expected to look up THVCustomer.
class THVAddress : public TAddress
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit THVAddress(TVorantConnector *connector = nullptr) : TAddress(connector) {}
};

// Each attribute shows up as two properties: "_Name" exposes the attribute object, "Name" its
// plain value. The same pairing is used in the other model classes, so a new attribute needs the
// member, both properties and a MakeAttribute() call.
class TCustomer : public TZBVorantObject
{
    Q_OBJECT
    Q_PROPERTY(TZBVorantString *_Name MEMBER _Name)
    Q_PROPERTY(TZBVorantString *_ENG_Description MEMBER _ENG_Description)
    Q_PROPERTY(TZBVorantReference *_Address MEMBER _Address)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(QString ENG_Description READ EngDescription WRITE SetEngDescription)
    Q_PROPERTY(TAddress *Address READ Address WRITE SetAddress)

public:
    Q_INVOKABLE explicit TCustomer(TVorantConnector *connector = nullptr) : TZBVorantObject(connector) {}
    TZBVorantString *_Name = nullptr;
    TZBVorantString *_ENG_Description = nullptr;
    TZBVorantReference *_Address = nullptr;
    QString Name() const { return _Name->Value(); }
    void SetName(const QString &value) { _Name->SetValue(value); }
    QString EngDescription() const { return _ENG_Description->Value(); }
    void SetEngDescription(const QString &value) { _ENG_Description->SetValue(value); }
    // The cast gives null when the referenced object is not a TAddress.
    TAddress *Address() const { return qobject_cast<TAddress *>(_Address->Value()); }
    void SetAddress(TAddress *value) { _Address->SetValue(value); }

    // The id whose store fails; empty for none.
    static QString &FailStore()
    {
        // One id shared by all customers and handed out by reference, so that a test can assign or
        // clear it. It outlives a test, which is why the fixture clears it at the start of the
        // next one.
        static QString id;
        return id;
    }

protected:
    void BeforeCreateAttributes() override
    {
        TZBVorantObject::BeforeCreateAttributes();
        MakeAttribute(_Name);
        MakeAttribute(_ENG_Description);
        MakeAttribute(_Address);
    }
    // Refuses only the store of the customer whose id equals FailStore(); other operations and
    // other customers take the inherited verdict. With FailStore() at "C02", storing C01 goes on
    // as usual and storing C02 gets ovFail.
    TVorantOperationVerdict CheckOperation(TVorantOperationType operationType) override
    {
        // The isEmpty() test keeps a customer without an id from matching the empty value that
        // stands for no failure.
        if (operationType == otStore && !FailStore().isEmpty() && Id() == FailStore())
            return ovFail;
        return TZBVorantObject::CheckOperation(operationType);
    }
};

class THVCustomer : public TCustomer
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit THVCustomer(TVorantConnector *connector = nullptr) : TCustomer(connector) {}
};

class TInvoice : public TZBVorantObject
{
    Q_OBJECT
    Q_PROPERTY(TZBVorantString *_Code MEMBER _Code)
    Q_PROPERTY(TZBVorantFloat *_Amount MEMBER _Amount)
    Q_PROPERTY(TZBVorantReference *_Customer MEMBER _Customer)
    Q_PROPERTY(TZBVorantReferences *_Contacts MEMBER _Contacts)
    Q_PROPERTY(TZBVorantMemo *_Notes MEMBER _Notes)
    Q_PROPERTY(TZBVorantMemo *_ENG_Notes MEMBER _ENG_Notes)
    Q_PROPERTY(QString Code READ Code WRITE SetCode)
    Q_PROPERTY(double Amount READ Amount WRITE SetAmount)
    Q_PROPERTY(TCustomer *Customer READ Customer WRITE SetCustomer)
    Q_PROPERTY(QString Notes READ Notes WRITE SetNotes)

public:
    Q_INVOKABLE explicit TInvoice(TVorantConnector *connector = nullptr) : TZBVorantObject(connector) {}
    TZBVorantString *_Code = nullptr;
    TZBVorantFloat *_Amount = nullptr;
    TZBVorantReference *_Customer = nullptr;
    TZBVorantReferences *_Contacts = nullptr;
    TZBVorantMemo *_Notes = nullptr;
    TZBVorantMemo *_ENG_Notes = nullptr;
    QString Code() const { return _Code->Value(); }
    void SetCode(const QString &value) { _Code->SetValue(value); }
    double Amount() const { return _Amount->Value(); }
    void SetAmount(double value) { _Amount->SetValue(value); }
    TCustomer *Customer() const { return qobject_cast<TCustomer *>(_Customer->Value()); }
    void SetCustomer(TCustomer *value) { _Customer->SetValue(value); }
    QString Notes() const { return _Notes->Value(); }
    void SetNotes(const QString &value) { _Notes->SetValue(value); }

    // Looks through five of the class's attributes by name, ignoring case, and leaves other names,
    // "ENG_Notes" among them, to the inherited lookup. The attributes must exist already, since
    // each one is asked for its name. The casts give the braced list a single element type.
    TVorantAttribute *GetAttribute(const QString &propertyName) override
    {
        for (TVorantAttribute *attribute :
             {static_cast<TVorantAttribute *>(_Code), static_cast<TVorantAttribute *>(_Amount),
              static_cast<TVorantAttribute *>(_Customer), static_cast<TVorantAttribute *>(_Contacts),
              static_cast<TVorantAttribute *>(_Notes)})
            if (SameText(attribute->Name(), propertyName))
                return attribute;
        return TZBVorantObject::GetAttribute(propertyName);
    }

protected:
    void BeforeCreateAttributes() override
    {
        TZBVorantObject::BeforeCreateAttributes();
        MakeAttribute(_Code);
        MakeAttribute(_Amount);
        MakeAttribute(_Customer);
        MakeAttribute(_Contacts);
        MakeAttribute(_Notes);
        MakeAttribute(_ENG_Notes);
    }
    // Settings go here and not in BeforeCreateAttributes() because they need the attribute
    // objects, the inherited _Description included. The field tests compare against these values,
    // so changing one here changes what they expect.
    void AfterCreateAttributes() override
    {
        TZBVorantObject::AfterCreateAttributes();
        // Makes a post without a description fail; tests that store an invoice therefore set the
        // description first.
        _Description->SetRequired(true);
        // Differs from the width a field starts with, so the first field update has something to
        // change and raises a layout event.
        _Code->SetDisplaySize(8);
        _Code->SetCharCase(ccUpperCase);
        _Amount->SetDisplayFormat(QStringLiteral("#,##0.00"));
        // The two memos are linked in both directions: _ENG_Notes names _Notes as its owner, and
        // _Notes names _ENG_Notes as its English text. The blob test relies on this to have a
        // write to the field "Notes" land in _ENG_Notes while the application language is English.
        _Notes->SetIsMultiLanguage(true);
        _ENG_Notes->SetIsTranslation(true);
        _ENG_Notes->SetOwnerMultiLangAttr(_Notes);
        _Notes->SetMultiLangTrxAttributes(mlEnglish, _ENG_Notes);
    }
};

class THVInvoice : public TInvoice
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit THVInvoice(TVorantConnector *connector = nullptr) : TInvoice(connector) {}
};

// A class known only by name, for the command texts.
class THVTable : public TZBVorantObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name)

public:
    Q_INVOKABLE explicit THVTable(TVorantConnector *connector = nullptr) : TZBVorantObject(connector) {}
    // The command test uses the property name in a condition and an order and does not read the
    // value.
    QString Name() const { return QString(); }
};

// A dictionary that knows the invoice's Code.
class TInvoiceResolver : public TZBDictionaryResolver
{
public:
    using TZBDictionaryResolver::TZBDictionaryResolver;

    // This and the next four overrides do nothing and report success where they return a value;
    // ResolveClassName() leaves the name as it was passed. What the resolver knows is all in
    // FindProperties().
    bool ConnectDictionary(const QString &, bool) override { return true; }
    bool DisconnectDictionary() override { return true; }
    void InitResolver() override {}
    void DoneResolver() override {}
    bool ResolveClassName(QString &) override { return true; }
    // Returns true only for the three names it fills in, and sets just the properties shown for
    // each. The class name is ignored, so a property called "Code" in another class would match
    // too.
    bool FindProperties(TAttributeAndFieldProperties &properties, const QString &, const QString &name, TNameType,
                        TNameType, int, int) override
    {
        if (name == QLatin1String("Code")) {
            // The class registration has its own label for Code, "Codice fattura", and the test
            // expects that one to replace this text.
            properties.DisplayLabel = QStringLiteral("Dal dizionario");
            properties.ExtFieldType = xftComboBox;
            return true;
        }
        if (name == QLatin1String("Amount")) {
            properties.DisplayWidth = 17;
            return true;
        }
        if (name == QLatin1String("Description")) {
            // No dialog filter is given with the file name type; the test expects the field to end
            // up with the filter for all files.
            properties.ExtFieldType = xftFileName;
            return true;
        }
        return false;
    }
};

// Counts the notices a data source passes on, so that a test can tell one event from several or
// none.
class TCountingLink : public TDataLink
{
public:
    int Layouts = 0;
    int Changes = 0;

protected:
    void LayoutChanged() override { ++Layouts; }
    void DataSetChanged() override { ++Changes; }
};

// Called by the fixture for every test, but the initializer of the local static runs once per
// process. The overrides thus stay in force for all later tests and must not depend on the state
// of a single one.
void RegisterPresentationClasses()
{
    static const bool registered = [] {
        VorantRegisterClasses({&TAddress::staticMetaObject, &THVAddress::staticMetaObject,
                               &TCustomer::staticMetaObject, &THVCustomer::staticMetaObject,
                               &TInvoice::staticMetaObject, &THVInvoice::staticMetaObject,
                               &THVTable::staticMetaObject});
        TZBVorantClassMethods &methods = ZBVorantClassMethods();
        // Registered on TCustomer while the stored objects are THVCustomer, so the text has to be
        // found through the superclass. It supplies the word "Cliente" in the lookup error for an
        // unknown id.
        methods.GetClassDescription.Override(&TCustomer::staticMetaObject,
                                             [](TClass) { return QStringLiteral("Cliente"); });
        // Adds choices for Code alone and leaves the list untouched for other names. The test
        // reads them back as "A\r\nB\r\n".
        methods.GetAllowedValues.Override(&TInvoice::staticMetaObject,
                                          [](TClass, const QString &name, TStrings *values) {
                                              if (name == QLatin1String("Code")) {
                                                  values->Add(QStringLiteral("A"));
                                                  values->Add(QStringLiteral("B"));
                                              }
                                          });
        // Names without a text of their own are passed to the superclass of aClass, which moves
        // the question one step up and keeps inherited texts available. Passing aClass itself
        // would lead back to this function without end. The edit caption and column title below
        // follow the same pattern.
        methods.GetDisplayLabel.Override(&TInvoice::staticMetaObject, [](TClass aClass, const QString &name) {
            if (name == QLatin1String("Code"))
                return QStringLiteral("Codice fattura");
            if (name == QLatin1String("Customer"))
                return QStringLiteral("Cliente");
            return ZBVorantClassMethods().GetDisplayLabel(aClass->superClass(), name);
        });
        methods.GetEditCaption.Override(&TInvoice::staticMetaObject, [](TClass aClass, const QString &name) {
            if (name == QLatin1String("Code"))
                return QStringLiteral("Codice:");
            return ZBVorantClassMethods().GetEditCaption(aClass->superClass(), name);
        });
        methods.GetColumnTitle.Override(&TInvoice::staticMetaObject, [](TClass aClass, const QString &name) {
            if (name == QLatin1String("Code"))
                return QStringLiteral("Cod.");
            return ZBVorantClassMethods().GetColumnTitle(aClass->superClass(), name);
        });
        return true;
    }();
    // The variable exists only for the side effect of its initializer.
    Q_UNUSED(registered);
}

// Builds the metadata of one model class: its name and attributes, its parent and the storage its
// objects go to. The caller owns the result and holds it for as long as the class is in use; the
// fixture does so in Scopes.
std::unique_ptr<TModelClassScope> ClassScope(const char *name, const char *parent,
                                             std::initializer_list<TTestAttributeSpec> attributes,
                                             const char *storage)
{
    auto scope = std::make_unique<TModelClassScope>(name, attributes);
    scope->Metadata()->SetParentName(QString::fromLatin1(parent));
    // A T class and its THV class are given the same storage, so the files of THVCustomer objects
    // are looked for under "CUSTOMER".
    scope->Metadata()->SetStorageName(QString::fromLatin1(storage));
    return scope;
}

// Lists paths, not contents: a rewritten file under the same name goes unnoticed. A folder that
// does not exist gives an empty list, which lets a test check that nothing was stored before any
// folder was made.
QStringList FilesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // QDirIterator promises no order, and the tests compare whole lists for equality.
    files.sort();
    return files;
}

} // namespace

class ZBVorantPresentationTest : public ::testing::Test
{
protected:
    // The setup is done in the constructor and not in SetUp(), so that the derived fixtures can
    // already store objects in their own constructors.
    ZBVorantPresentationTest()
    {
        InitializeMultiLanguage();
        VorantXMLInitialize();
        RegisterPresentationClasses();
        SetVOClassPrefix(QStringLiteral("HV"));
        TCustomer::FailStore().clear();
        // Each class comes after its parent and after the classes its references name: TAddress
        // before TCustomer, TCustomer before TInvoice. The THV scopes list no attributes because
        // they only inherit.
        Scopes.push_back(ClassScope("TAddress", "TZBVorantObject", {{"City", atString}}, "ADDRESS"));
        Scopes.push_back(ClassScope("THVAddress", "TAddress", {}, "ADDRESS"));
        Scopes.push_back(ClassScope("TCustomer", "TZBVorantObject",
                                    {{"Name", atString},
                                     {"ENG_Description", atString},
                                     {"Address", atReference, "", false, "", false, "TAddress"}},
                                    "CUSTOMER"));
        Scopes.push_back(ClassScope("THVCustomer", "TCustomer", {}, "CUSTOMER"));
        Scopes.push_back(ClassScope("TInvoice", "TZBVorantObject",
                                    {{"Code", atString},
                                     {"Amount", atFloat},
                                     {"Customer", atReference, "", false, "", false, "TCustomer"},
                                     {"Contacts", atReferences, "", false, "", false, "TCustomer"},
                                     {"Notes", atMemo},
                                     {"ENG_Notes", atMemo}},
                                    "INVOICE"));
        Scopes.push_back(ClassScope("THVInvoice", "TInvoice", {}, "INVOICE"));
        Accessor.SetRootFolder(Root());
        Connector.SetConnection(&Accessor);
    }
    // Runs after the members of a derived fixture are gone but before those of this class, so the
    // connector, the accessor and the scopes still exist while the global state is put back.
    ~ZBVorantPresentationTest() override
    {
        // The installed procedures capture local variables of a test by reference; left in place,
        // they would refer to variables that no longer exist.
        SetZBFieldSecurityProc({});
        SetZBSelectorActivationProc({});
        SetVOClassPrefix(QString());
        SetVOAppLanguage(mlItalian);
        SetDataLanguageList(QString());
        FinalizeMultiLanguage();
    }

    // One level below the test folder, so that listing Folder.Path() also catches a file written
    // beside the root instead of inside it.
    QString Root() const { return Folder.Path() + QStringLiteral("/root"); }

    // The store passes through TCustomer::CheckOperation(), so FailStore() must not hold this id
    // yet. Callers that drop the returned reference are left with the stored file, which a
    // selector can load; callers that keep it can compare object identity.
    TVorantRef<THVCustomer> StoredCustomer(const QString &id, const QString &name)
    {
        TVorantRef<THVCustomer> customer = VorantCreate<THVCustomer>(&Connector);
        customer->SetId(id);
        customer->SetDescription(QStringLiteral("Cliente ") + id);
        customer->SetName(name);
        customer->Store();
        return customer;
    }
    // The invoice is neither stored nor given its required description; a caller that wants to
    // store it sets the description first.
    TVorantRef<THVInvoice> NewInvoice(const QString &id)
    {
        TVorantRef<THVInvoice> invoice = VorantCreate<THVInvoice>(&Connector);
        invoice->SetId(id);
        return invoice;
    }
    // An exposer over one object, without the dictionary step.
    static void Show(TZBVorantExposer &exposer, QObject *object)
    {
        // Must come before SetSubject(), which opens the dataset: with the dictionary step on and
        // no default dictionary, opening throws.
        exposer.SetGetDictionaryAttributes(false);
        exposer.SetSubject(object);
    }
    // A selector over the stored customers in name order.
    void SelectCustomers(TZBVorantSelector &selector)
    {
        // The selector is left closed, so a caller can still add a condition, options or a
        // direction before Open(). Names decide the record order: C02 "Bianchi" comes before C01
        // "Rossi".
        selector.SetGetDictionaryAttributes(false);
        selector.SetConnector(&Connector);
        selector.SetObjectClassName(QStringLiteral("THVCustomer"));
        selector.SetOrderByClause(QStringLiteral("Name"));
    }

    // Members are destroyed in reverse order, so the connector and the accessor go first, then the
    // scopes, and the folder last. Keep this order when adding members that use the folder or the
    // metadata.
    TTestFolder Folder;
    std::vector<std::unique_ptr<TModelClassScope>> Scopes;
    TXMLFilesAccessor Accessor;
    TVorantXMLConnector Connector;
};

// ---------------------------------------------------------------------------------------
// Field settings

TEST_F(ZBVorantPresentationTest, FieldSettingsFollowTheAttributesAndTheClassTexts)
{
    TVorantRef<THVCustomer> customer = StoredCustomer(QStringLiteral("C01"), QStringLiteral("Rossi"));
    TVorantRef<THVInvoice> invoice = NewInvoice(QStringLiteral("F1"));
    invoice->SetCustomer(customer.Get());
    TZBVorantExposer exposer;
    // Customer.Address.City lies two references away from the invoice. It needs both this stop
    // level and the detail fields option; with that option alone, the fields stop after one level.
    exposer.IncludeFieldOptions()->SetReferenceStopLevel(2);
    exposer.IncludeFieldOptions()->SetAllDetailFields(true);
    Show(exposer, invoice.Get());
    exposer.ExposerFieldsUpdate();

    TField *description = exposer.FieldByName(QStringLiteral("Description"));
    EXPECT_TRUE(description->Required());
    TField *code = exposer.FieldByName(QStringLiteral("Code"));
    EXPECT_EQ(code->DisplayWidth(), 8);
    EXPECT_FALSE(code->Required());
    ASSERT_TRUE(ZBTextSettingsOf(code));
    EXPECT_EQ(ZBTextSettingsOf(code)->CharCase(), ccUpperCase);
    auto *amount = qobject_cast<TNumericField *>(exposer.FieldByName(QStringLiteral("Amount")));
    ASSERT_TRUE(amount);
    EXPECT_EQ(amount->DisplayFormat(), QStringLiteral("#,##0.00"));
    TField *id = exposer.FieldByName(QStringLiteral("Id"));
    EXPECT_EQ(id->Size(), 32);
    // The invoice has not been stored yet, so its id may still be typed. The end of the test
    // checks the opposite for the stored invoice.
    EXPECT_FALSE(id->ReadOnly());
    TField *city = exposer.FindField(QStringLiteral("Customer.Address.City"));
    ASSERT_TRUE(city);
    EXPECT_TRUE(city->ReadOnly());

    // The class texts are fetched by a step of their own. The label is a field setting, while the
    // edit caption and column title are read through QObject::property().
    exposer.UpdateFieldsDescriptions();
    EXPECT_EQ(code->DisplayLabel(), QStringLiteral("Codice fattura"));
    EXPECT_EQ(code->property("EditCaption").toString(), QStringLiteral("Codice:"));
    EXPECT_EQ(code->property("ColumnTitle").toString(), QStringLiteral("Cod."));

    invoice->SetDescription(QStringLiteral("Fattura"));
    invoice->Store();
    // Storing alone is not what the test relies on: the settings are computed again here, and that
    // is when the id of the now stored invoice becomes read-only.
    exposer.ExposerFieldsUpdate();
    EXPECT_TRUE(id->ReadOnly());
}

TEST_F(ZBVorantPresentationTest, OneLayoutEventWhenSomethingChangedAndDataEventsWaitMeanwhile)
{
    TVorantRef<THVInvoice> invoice = NewInvoice(QStringLiteral("F1"));
    TZBVorantExposer exposer;
    Show(exposer, invoice.Get());
    TDataSource source;
    source.SetDataSet(&exposer);
    TCountingLink link;
    link.SetDataSource(&source);
    // The field starts at the platform's width; the attribute says 8.
    exposer.ExposerFieldsUpdate();
    // The update changes several settings, such as the width and character case of Code and the
    // format of Amount, yet a single notice is expected. The repeated update finds nothing to
    // change, so the count stays at 1.
    EXPECT_EQ(link.Layouts, 1);
    exposer.ExposerFieldsUpdate();
    EXPECT_EQ(link.Layouts, 1);

    // Attaching the link and opening may already have counted, so the checks compare with this
    // starting value and not with zero.
    const int changes = link.Changes;
    // Sets the flag by hand to stand in for the middle of a field update. A Resync() in that state
    // must not reach the link; the same call after the flag is cleared must.
    exposer.Steps().UpdatingFieldsAttributes = true;
    exposer.Resync(TResyncMode());
    exposer.Steps().UpdatingFieldsAttributes = false;
    EXPECT_EQ(link.Changes, changes);
    exposer.Resync(TResyncMode());
    EXPECT_GT(link.Changes, changes);
    link.SetDataSource(nullptr);
}

TEST_F(ZBVorantPresentationTest, TheDefaultDictionaryFillsTheFieldsFirstAndChoicesComeFromTheClass)
{
    TVorantRef<THVInvoice> invoice = NewInvoice(QStringLiteral("F1"));
    {
        // This exposer keeps its dictionary step on while no default dictionary exists, so setting
        // the subject has to fail with the message checked below. The block ends its life before
        // the dictionary is created.
        TZBVorantExposer exposer;
        try {
            exposer.SetSubject(invoice.Get());
            ADD_FAILURE() << "opened without a dictionary";
        } catch (const EComponentError &error) {
            EXPECT_EQ(error.Message(), ZBCommonMessages::ERR_DEFAULT_DICT_NOT_FOUND());
        }
    }
    TZBDictionary dictionary;
    auto *resolver = TZBDictionaryResolver::Create<TInvoiceResolver>();
    dictionary.SetDictionaryResolver(resolver);
    dictionary.SetIsDefault(true);
    TZBVorantExposer exposer;
    exposer.SetSubject(invoice.Get());
    ASSERT_TRUE(exposer.Active());
    // The model sets no width for Amount, so 17 shows that the resolver's value reached the field.
    EXPECT_EQ(exposer.FieldByName(QStringLiteral("Amount"))->DisplayWidth(), 17);
    TField *code = exposer.FieldByName(QStringLiteral("Code"));
    // The class texts come after the dictionary's.
    EXPECT_EQ(code->DisplayLabel(), QStringLiteral("Codice fattura"));
    ASSERT_TRUE(GetFieldAllowedValues(code));
    EXPECT_EQ(GetFieldAllowedValues(code)->Text(), QStringLiteral("A\r\nB\r\n"));
    EXPECT_EQ(GetFieldDialogFilter(exposer.FieldByName(QStringLiteral("Description"))),
              ZBCommonMessages::ALL_FILES_FILTER());
    // The test frees the resolver itself, while the dictionary lives on to the end of the test.
    // Detaching first keeps the dictionary from holding a pointer to a freed object.
    dictionary.SetIsDefault(false);
    dictionary.SetDictionaryResolver(nullptr);
    resolver->Free();
}

TEST_F(ZBVorantPresentationTest, TheFieldSecurityProcedureSeesEveryFieldOfAModelClassWhenAsked)
{
    TVorantRef<THVInvoice> invoice = NewInvoice(QStringLiteral("F1"));
    QStringList seen;
    // Notes each call as class and field, for example "THVInvoice.Code", which also shows that the
    // procedure gets the real class of the object and not the one declaring the attribute.
    SetZBFieldSecurityProc([&seen](TClass aClass, TField *field) {
        seen << QString::fromLatin1(aClass->className()) + QLatin1Char('.') + field->FieldName();
    });
    {
        TZBVorantExposer exposer;
        // Switched off before the subject is set, since the fields are built and their security
        // applied on opening. The list stays empty, so the count for the second exposer starts
        // from zero.
        exposer.SetApplyFieldSecurityAttributes(false);
        Show(exposer, invoice.Get());
        EXPECT_TRUE(seen.isEmpty());
    }
    TZBVorantExposer exposer;
    Show(exposer, invoice.Get());
    // Equal sizes mean one call per field: a skipped field or a repeated call would upset the
    // comparison.
    EXPECT_EQ(seen.size(), exposer.FieldCount());
    EXPECT_TRUE(seen.contains(QStringLiteral("THVInvoice.Code")));
}

// ---------------------------------------------------------------------------------------
// Inclusion

TEST_F(ZBVorantPresentationTest, OnlyIdAndDescriptionOfReferencesAppearUnlessAllDetailFieldsAsks)
{
    // The invoice has no customer. The fields of the reference must therefore come from the
    // declared class and not from an object.
    TVorantRef<THVInvoice> invoice = NewInvoice(QStringLiteral("F1"));
    {
        TZBVorantExposer exposer;
        Show(exposer, invoice.Get());
        const QStringList names = exposer.GetFieldNames();
        EXPECT_TRUE(names.contains(QStringLiteral("Customer.Id"))) << names.join(QLatin1Char(',')).toStdString();
        EXPECT_TRUE(names.contains(QStringLiteral("Customer.Description")));
        EXPECT_FALSE(names.contains(QStringLiteral("Customer.Name")));
        EXPECT_FALSE(names.contains(QStringLiteral("Customer.ENG_Description")));
        EXPECT_FALSE(names.contains(QStringLiteral("Customer.Address.City")));
        EXPECT_FALSE(names.contains(QStringLiteral("Self")));
    }
    // With a data language in the list, the translated description of a reference appears beside
    // the plain one. The setting is global; a new exposer is needed to see it because fields are
    // built on opening, and the fixture's destructor resets it.
    SetDataLanguageList(QStringLiteral("ENG"));
    {
        TZBVorantExposer exposer;
        Show(exposer, invoice.Get());
        EXPECT_TRUE(exposer.FindField(QStringLiteral("Customer.ENG_Description")));
    }
    TZBVorantExposer exposer;
    exposer.IncludeFieldOptions()->SetAllDetailFields(true);
    Show(exposer, invoice.Get());
    EXPECT_TRUE(exposer.FindField(QStringLiteral("Customer.Name")));
    // The name is one reference away and appears; the city is two away and stays out, in line with
    // the single level checked next.
    EXPECT_FALSE(exposer.FindField(QStringLiteral("Customer.Address.City")));
    EXPECT_EQ(exposer.ThoroughLevels(), 1);
}

// ---------------------------------------------------------------------------------------
// References

class ZBVorantPresentationReferenceTest : public ZBVorantPresentationTest
{
protected:
    // The customers are stored before the invoice refers to them, and the invoice is shown last,
    // so that the field for the customer's id exists when it is fetched.
    ZBVorantPresentationReferenceTest()
    {
        C01 = StoredCustomer(QStringLiteral("C01"), QStringLiteral("Rossi"));
        C02 = StoredCustomer(QStringLiteral("C02"), QStringLiteral("Bianchi"));
        Invoice = NewInvoice(QStringLiteral("F1"));
        Invoice->SetDescription(QStringLiteral("Fattura"));
        Invoice->SetCustomer(C01.Get());
        Invoice->Store();
        Show(Exposer, Invoice.Get());
        CustomerId = Exposer.FieldByName(QStringLiteral("Customer.Id"));
    }

    // The references keep the customers in memory, so a test can compare them by pointer with
    // Invoice->Customer(). Exposer is declared after them and is thus destroyed while they still
    // exist.
    TVorantRef<THVCustomer> C01, C02;
    TVorantRef<THVInvoice> Invoice;
    TZBVorantExposer Exposer;
    // Belongs to Exposer and is not freed here.
    TField *CustomerId = nullptr;
};

TEST_F(ZBVorantPresentationReferenceTest, AReferenceShowsAsTheIdTheUserTypes)
{
    // The field for the reference itself is hidden; the user works with Customer.Id, whose key
    // fields hold the class to look in.
    EXPECT_FALSE(Exposer.FieldByName(QStringLiteral("Customer"))->Visible());
    EXPECT_EQ(CustomerId->KeyFields(), QStringLiteral("THVCustomer"));
    EXPECT_TRUE(IsReferenceField(CustomerId));
    EXPECT_EQ(CustomerId->AsString(), QStringLiteral("C01"));

    Exposer.Edit();
    // Typed in lower case on purpose: the lookup finds C02, and the field then shows the id as the
    // customer has it. Writing to this field replaces the invoice's reference and must not rename
    // the customer it pointed to.
    CustomerId->SetAsString(QStringLiteral("c02"));
    // Compares pointers, so the lookup has to return the instance already in memory and not a
    // second copy read from the file.
    EXPECT_EQ(Invoice->Customer(), C02.Get());
    EXPECT_EQ(CustomerId->AsString(), QStringLiteral("C02"));
    // The customer kept its own id.
    EXPECT_EQ(C02->Id(), QStringLiteral("C02"));
    EXPECT_EQ(C01->Id(), QStringLiteral("C01"));
    Exposer.Cancel();
    EXPECT_EQ(Invoice->Customer(), C01.Get());
    EXPECT_EQ(C02->Id(), QStringLiteral("C02"));
}

TEST_F(ZBVorantPresentationReferenceTest, AnUnknownOrUnsafeIdIsRefusedAndTheFieldKeepsIt)
{
    // Takes in the whole test folder, not only the root, so that a file created next to the root
    // by the id "../X" would show in the comparison at the end.
    const QStringList before = FilesUnder(Folder.Path());
    Exposer.Edit();
    try {
        CustomerId->SetAsString(QStringLiteral("X9"));
        ADD_FAILURE() << "no error";
    } catch (const EZBLookupException &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Non esiste Cliente avente codice \"X9\""));
    }
    // The refused text stays in the field while the invoice still points to C01, so field and
    // object differ until Cancel().
    EXPECT_EQ(CustomerId->AsString(), QStringLiteral("X9"));
    EXPECT_EQ(Invoice->Customer(), C01.Get());
    EXPECT_THROW(CustomerId->SetAsString(QStringLiteral("../X")), Exception);
    EXPECT_EQ(Invoice->Customer(), C01.Get());
    Exposer.Cancel();
    EXPECT_EQ(Invoice->Customer(), C01.Get());
    EXPECT_EQ(FilesUnder(Folder.Path()), before);
}

// ---------------------------------------------------------------------------------------
// Post

TEST_F(ZBVorantPresentationTest, AnObjectIsValidatedBeforeEachPost)
{
    TVorantRef<THVInvoice> invoice = NewInvoice(QStringLiteral("F1"));
    TZBVorantExposer exposer;
    Show(exposer, invoice.Get());
    exposer.Edit();
    exposer.FieldByName(QStringLiteral("Code"))->SetAsString(QStringLiteral("A1"));
    try {
        exposer.Post();
        ADD_FAILURE() << "posted";
    } catch (const EVorantError &error) {
        // The message names the field by its Italian label and ends each complaint with a line
        // break.
        EXPECT_EQ(error.Message(), QStringLiteral("Il campo \"Descrizione\" è obbligatorio!\r\n"));
    }
    // Validation comes before the store, so a refused post leaves no file behind.
    EXPECT_TRUE(FilesUnder(Root() + QStringLiteral("/INVOICE")).isEmpty());
    // The failed Post() leaves the dataset in edit state, so the missing value is filled in
    // without a second Edit(), and the code typed earlier is still there.
    exposer.FieldByName(QStringLiteral("Description"))->SetAsString(QStringLiteral("Fattura"));
    exposer.Post();
    EXPECT_EQ(FilesUnder(Root() + QStringLiteral("/INVOICE")).size(), 1);
}

// ---------------------------------------------------------------------------------------
// Selector

TEST_F(ZBVorantPresentationTest, ASelectorBuildsItsCommandFromClassConditionAndOrder)
{
    // The scope needs a named variable although it is not used again: a temporary would be
    // destroyed at the end of the statement and take the class's metadata with it.
    const auto table = ClassScope("THVTable", "TZBVorantObject", {{"Name", atString}}, "TABLE");
    TZBVorantSelector selector;
    selector.SetGetDictionaryAttributes(false);
    selector.SetConnector(&Connector);
    selector.SetObjectClassName(QStringLiteral("THVTable"));
    selector.SetWhereCondition(QStringLiteral("Name = 'X'"));
    selector.SetOrderByClause(QStringLiteral("Name DESC"));
    EXPECT_EQ(selector.Command()->Text(),
              QStringLiteral("SELECT * FROM ANY THVTable\r\n WHERE Name = 'X'\r\n ORDER BY Name DESC\r\n"));
    // The property name is taken out of the order clause without its direction: "Name DESC" gives
    // "Name" and a descending order.
    EXPECT_EQ(selector.OrderPropName(), QStringLiteral("Name"));
    EXPECT_TRUE(selector.IsOrderDescending());

    // A text set by hand ends the automatic building of the command, so the condition set next
    // must leave it unchanged.
    selector.Command()->SetText(QStringLiteral("SELECT * FROM THVTable"));
    selector.SetWhereCondition(QStringLiteral("Name = 'X'"));
    EXPECT_EQ(selector.Command()->Text(), QStringLiteral("SELECT * FROM THVTable\r\n"));

    selector.SetRequestedLoadMode(lmPartialBurst);
    // Brings the automatic command back. The empty condition yields no WHERE line, and the line
    // break in the description is turned into " - ".
    selector.SetAutoCommand(QString(), QStringLiteral("Description"), QStringLiteral("Tabelle\r\nTutte"));
    EXPECT_EQ(selector.Command()->Text(), QStringLiteral("SELECT * FROM THVTable\r\n ORDER BY Description\r\n"));
    EXPECT_EQ(selector.OrderPropName(), QStringLiteral("Description"));
    EXPECT_FALSE(selector.IsOrderDescending());
    EXPECT_EQ(selector.ContentDescription(), QStringLiteral("Tabelle - Tutte"));
}

TEST_F(ZBVorantPresentationTest, AMasterScrollFillsLikeNamedParametersAndReopens)
{
    StoredCustomer(QStringLiteral("C01"), QStringLiteral("Rossi"));
    StoredCustomer(QStringLiteral("C02"), QStringLiteral("Bianchi"));
    TZBVorantSelector master;
    SelectCustomers(master);
    master.Open();
    TDataSource source;
    source.SetDataSet(&master);

    TZBVorantSelector detail;
    SelectCustomers(detail);
    detail.SetWhereCondition(QStringLiteral("Name = :Name"));
    // No customer has this name, so the detail opens empty. A record found later must therefore
    // come from a value taken from the master.
    detail.Params()->ParamByName(QStringLiteral("Name"))->SetValue(QStringLiteral("none"));
    detail.Open();
    EXPECT_EQ(detail.RecordCount(), 0);
    // From here on the parameter :Name is filled from the master's field of the same name. Ordered
    // by name, the master gives "Bianchi" first and "Rossi" after Next().
    detail.SetDataSource(&source);
    master.First();
    detail.Open();
    EXPECT_EQ(detail.Params()->ParamByName(QStringLiteral("Name"))->Value().toString(), QStringLiteral("Bianchi"));
    master.Next();
    // The test does not open the detail again after the master moved; the scroll itself has to do
    // that and load C01.
    EXPECT_TRUE(detail.Active());
    EXPECT_EQ(detail.Params()->ParamByName(QStringLiteral("Name"))->Value().toString(), QStringLiteral("Rossi"));
    ASSERT_EQ(detail.RecordCount(), 1);
    EXPECT_EQ(detail.FieldByName(QStringLiteral("Id"))->AsString(), QStringLiteral("C01"));
    detail.SetDataSource(nullptr);
}

TEST_F(ZBVorantPresentationTest, AUniDirectionalSelectorRefusesMovingBackAndLetsPassedObjectsGo)
{
    StoredCustomer(QStringLiteral("C01"), QStringLiteral("A"));
    StoredCustomer(QStringLiteral("C02"), QStringLiteral("B"));
    StoredCustomer(QStringLiteral("C03"), QStringLiteral("C"));
    TZBVorantSelector selector;
    SelectCustomers(selector);
    selector.SetUniDirectional(true);
    selector.Open();
    // A QPointer does not keep its object alive and turns null when the object is deleted. The
    // references from StoredCustomer() were dropped above, so nothing in the test holds the object
    // either.
    QPointer<QObject> first = selector.CurrentObject();
    ASSERT_TRUE(first);
    selector.Next();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(selector.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("B"));
    try {
        selector.Prior();
        ADD_FAILURE() << "moved back";
    } catch (const EDatabaseError &error) {
        // The exception was raised under Italian and keeps that text after the switch, while the
        // message function answers in the language current at the call.
        SetCurrentLanguage(mlEnglish);
        EXPECT_EQ(error.Message(), QStringLiteral("Operazione non disponibile su un selector unidirezionale"));
        EXPECT_EQ(ZBVorantMessages::ERR_UNIDIR_DATASET(), QStringLiteral("Operation not allowed on an unidirectional selector"));
        SetCurrentLanguage(mlItalian);
    }
    // Starts at 2 because the cursor is on B, and the refused Prior() must not have moved it. The
    // next step reaches C and makes 3; the one after that hits the end and is not counted.
    int walked = 2;
    while (!selector.Eof()) {
        selector.Next();
        if (!selector.Eof())
            ++walked;
    }
    EXPECT_EQ(walked, 3);
}

TEST_F(ZBVorantPresentationTest, TheActivationProcedureBracketsEveryOpeningAlsoAFailedOne)
{
    QList<bool> calls;
    SetZBSelectorActivationProc([&calls](bool starting) { calls << starting; });
    int paramAsks = 0;
    TZBVorantSelector selector;
    SelectCustomers(selector);
    // Asked for values only when the command has parameters: the first opening has none and leaves
    // the counter at 0, the one with :Name raises it to 1.
    selector.OnGetParamValues = [&paramAsks](TDataSet *) { ++paramAsks; };
    selector.Open();
    EXPECT_EQ(calls, (QList<bool>{true, false}));
    EXPECT_EQ(paramAsks, 0);
    selector.Close();
    calls.clear();
    selector.SetWhereCondition(QStringLiteral("Name = :Name"));
    selector.Open();
    EXPECT_EQ(paramAsks, 1);
    selector.Close();
    calls.clear();
    // The handler throws in the middle of the opening, and the closing call with false is still
    // expected, so whatever the procedure switched on at the start is switched off again.
    selector.OnGetParamValues = [](TDataSet *) { throw EVorantError(QStringLiteral("no values")); };
    EXPECT_THROW(selector.Open(), EVorantError);
    EXPECT_EQ(calls, (QList<bool>{true, false}));
}

// ---------------------------------------------------------------------------------------
// Mends

TEST_F(ZBVorantPresentationTest, DeletingAReferencesRowWithTheDefaultsKeepsTheTarget)
{
    TVorantRef<THVCustomer> customer = StoredCustomer(QStringLiteral("C01"), QStringLiteral("Rossi"));
    // Compared with a second listing after the delete, to show that only the row went and not the
    // stored customer.
    const QStringList customerFiles = FilesUnder(Root() + QStringLiteral("/CUSTOMER"));
    ASSERT_EQ(customerFiles.size(), 1);
    TVorantRef<THVInvoice> invoice = NewInvoice(QStringLiteral("F1"));
    invoice->SetDescription(QStringLiteral("Fattura"));
    invoice->_Contacts->Add(customer.Get());
    invoice->Store();
    TZBVorantExposer exposer;
    EXPECT_EQ(exposer.Options(), TVorantExposerOptions(eoAutoApply | eoSyncEdit | eoNotDisposeReferences));
    EXPECT_EQ(TZBVorantSelector().Options(), exposer.Options());
    exposer.SetGetDictionaryAttributes(false);
    // In this mode the records are the items of the named container and not the subject itself.
    // Mode and container are set first because setting the subject opens the dataset.
    exposer.SetMode(amContent);
    exposer.SetContainerName(QStringLiteral("Contacts"));
    exposer.SetSubject(invoice.Get());
    ASSERT_EQ(exposer.RecordCount(), 1);
    // Takes the customer out of the invoice's contacts. eoNotDisposeReferences, among the
    // defaults, spares the customer itself, and eoAutoApply leaves no change pending, hence the
    // change count of 0.
    exposer.Delete();
    EXPECT_EQ(invoice->_Contacts->Count(), 0);
    EXPECT_EQ(exposer.ChangeCount(), 0);
    EXPECT_EQ(FilesUnder(Root() + QStringLiteral("/CUSTOMER")), customerFiles);
}

TEST_F(ZBVorantPresentationTest, StoringAllWithoutATransactionStopsAtTheFirstFailureAndSaysSo)
{
    StoredCustomer(QStringLiteral("C01"), QStringLiteral("A"));
    StoredCustomer(QStringLiteral("C02"), QStringLiteral("B"));
    StoredCustomer(QStringLiteral("C03"), QStringLiteral("C"));
    TZBVorantSelector selector;
    SelectCustomers(selector);
    // Leaves out eoAutoApply, so the changes pile up until StoreAllObjects() is called.
    selector.SetOptions(TVorantExposerOptions(eoSyncEdit | eoNotDisposeReferences));
    selector.Open();
    ASSERT_EQ(selector.RecordCount(), 3);
    QList<TCustomer *> customers;
    for (int i = 0; i < 3; ++i) {
        // The names are changed on the objects directly, past the dataset's edit state, and the
        // selector still has to count them. The pointers are valid only while the selector holds
        // its records.
        customers << qobject_cast<TCustomer *>(selector.GetObjects(i));
        customers.last()->SetName(customers.last()->Name() + QStringLiteral("2"));
    }
    EXPECT_EQ(selector.ChangeCount(), 3);
    EXPECT_TRUE(selector.UpdatesPending());
    TCustomer::FailStore() = QStringLiteral("C02");
    SetCurrentLanguage(mlEnglish);
    try {
        // Goes through the records in name order: C01 is stored, C02 is refused by
        // CheckOperation(), and C03 is not tried. This gives "1 of 3" and leaves two changes
        // pending.
        selector.StoreAllObjects();
        ADD_FAILURE() << "no error";
    } catch (const EVorantError &error) {
        EXPECT_TRUE(error.Message().startsWith(QStringLiteral("Incomplete storage (objects stored: 1 of 3): ")))
            << error.Message().toStdString();
        // The message only sums up the run; the cause of the failure travels along as the inner
        // exception.
        EXPECT_TRUE(error.InnerException());
    }
    SetCurrentLanguage(mlItalian);
    EXPECT_FALSE(customers[0]->IsChanged());
    EXPECT_TRUE(customers[1]->IsChanged());
    EXPECT_TRUE(customers[2]->IsChanged());
    EXPECT_EQ(selector.ChangeCount(), 2);
    const QStringList files = FilesUnder(Root() + QStringLiteral("/CUSTOMER"));
    // The id is part of the file name between dots, and this picks the file of C01. Its content
    // must hold the new name "A2", so the store before the failure really reached the disk.
    const auto firstFile = std::find_if(files.begin(), files.end(),
                                        [](const QString &file) { return file.contains(QStringLiteral(".C01.")); });
    ASSERT_NE(firstFile, files.end());
    QFile file(*firstFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("A2"));
    TCustomer::FailStore().clear();
}

// ---------------------------------------------------------------------------------------
// Moving and editing through the presentation datasets

// Two stored customers and an invoice holding both as contacts, shown in container and
// selector datasets.
class ZBVorantPresentationCursorTest : public ZBVorantPresentationTest
{
protected:
    // Contacts are shown in the order they are added, so "Rossi" is record 1 and "Bianchi" record
    // 2. A selector ordered by name gives the reverse.
    ZBVorantPresentationCursorTest()
    {
        C01 = StoredCustomer(QStringLiteral("C01"), QStringLiteral("Rossi"));
        C02 = StoredCustomer(QStringLiteral("C02"), QStringLiteral("Bianchi"));
        Invoice = NewInvoice(QStringLiteral("F1"));
        Invoice->SetDescription(QStringLiteral("Fattura"));
        Invoice->_Contacts->Add(C01.Get());
        Invoice->_Contacts->Add(C02.Get());
        Invoice->Store();
    }
    void ShowContacts(TZBVorantExposer &exposer)
    {
        exposer.SetGetDictionaryAttributes(false);
        exposer.SetMode(amContent);
        exposer.SetContainerName(QStringLiteral("Contacts"));
        exposer.SetSubject(Invoice.Get());
    }
    static QString Name(TDataSet &dataSet) { return dataSet.FieldByName(QStringLiteral("Name"))->AsString(); }

    TVorantRef<THVCustomer> C01, C02;
    TVorantRef<THVInvoice> Invoice;
};

// Reading a record may change the subject (a text brought up to date as it is read); the
// change notice refreshed the dataset in the middle of the fetch, and Last kept showing the
// record it started from.
TEST_F(ZBVorantPresentationCursorTest, LastShowsTheLastRecordAlsoWhenReadingChangesTheSubject)
{
    TZBVorantExposer exposer;
    // The invoice's code follows the name last read, as a text kept up to date would.
    int changes = 0;
    // Called when a field value is read or written. It skips writes, other fields and a code that
    // already matches; the last check matters because SetCode() changes the subject and may cause
    // the name to be read again.
    exposer.OnTranslate = [this, &changes](QObject *, TField *field, QVariant &value, bool write) {
        if (write || field->FieldName() != QLatin1String("Name") || Invoice->Code() == value.toString())
            return;
        Invoice->SetCode(value.toString());
        ++changes;
    };
    ShowContacts(exposer);
    ASSERT_EQ(exposer.RecordCount(), 2);
    exposer.First();
    ASSERT_EQ(Name(exposer), QStringLiteral("Rossi"));
    QString seen;
    // Moves the dataset from inside its own insert and reads a field there, so the name seen must
    // already be that of the last record.
    exposer.BeforeInsert = [&seen](TDataSet *dataSet) {
        dataSet->Last();
        seen = Name(*dataSet);
    };
    exposer.Last();
    EXPECT_EQ(exposer.RecNo(), 2);
    EXPECT_EQ(exposer.CurrentObject(), C02.Get());
    EXPECT_EQ(Name(exposer), QStringLiteral("Bianchi"));
    EXPECT_TRUE(exposer.Eof());
    exposer.First();
    ASSERT_EQ(Name(exposer), QStringLiteral("Rossi"));
    // As a handler before an insert takes the last record's values.
    exposer.Append();
    EXPECT_EQ(seen, QStringLiteral("Bianchi"));
    exposer.Cancel();
    EXPECT_EQ(exposer.RecordCount(), 2);
    // Makes sure that reading did change the subject; without such a change the checks above would
    // pass without testing anything.
    EXPECT_GT(changes, 0);
}

TEST_F(ZBVorantPresentationCursorTest, ASecondAppendCancelledAfterAPostedOneLeavesTheRecordsWhole)
{
    TZBVorantSelector selector;
    SelectCustomers(selector);
    selector.Open();
    ASSERT_EQ(selector.RecordCount(), 2);
    selector.Append();
    // Watches the object without owning it, so the test can tell later whether Cancel() freed the
    // right one.
    QPointer<QObject> posted = selector.CurrentObject();
    selector.FieldByName(QStringLiteral("Id"))->SetAsString(QStringLiteral("C03"));
    selector.FieldByName(QStringLiteral("Description"))->SetAsString(QStringLiteral("Cliente C03"));
    selector.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Verdi"));
    selector.Post();
    ASSERT_EQ(selector.RecordCount(), 3);
    EXPECT_EQ(Name(selector), QStringLiteral("Verdi"));

    selector.Append();
    QPointer<QObject> cancelled = selector.CurrentObject();
    ASSERT_TRUE(cancelled);
    ASSERT_NE(cancelled, posted);
    // Must drop only the object of the second append and return to the one posted before, with the
    // count back at 3.
    selector.Cancel();
    EXPECT_EQ(selector.State(), dsBrowse);
    EXPECT_EQ(selector.RecordCount(), 3);
    EXPECT_TRUE(cancelled.isNull());
    EXPECT_EQ(selector.CurrentObject(), posted.data());
    EXPECT_EQ(Name(selector), QStringLiteral("Verdi"));
    QStringList names;
    // A full walk shows a lost or doubled record that the count alone could hide. "Verdi" was
    // appended last and also sorts last, so the order holds either way.
    for (selector.First(); !selector.Eof(); selector.Next())
        names << Name(selector);
    EXPECT_EQ(names, QStringList({"Bianchi", "Rossi", "Verdi"}));
}

TEST_F(ZBVorantPresentationCursorTest, AnObjectAppendedAndPostedIsFreedWithTheSelector)
{
    // Declared outside the block so that it can be checked after the selector is gone.
    QPointer<QObject> posted;
    {
        TZBVorantSelector selector;
        SelectCustomers(selector);
        selector.Open();
        selector.Append();
        posted = selector.CurrentObject();
        selector.FieldByName(QStringLiteral("Id"))->SetAsString(QStringLiteral("C03"));
        selector.FieldByName(QStringLiteral("Description"))->SetAsString(QStringLiteral("Cliente C03"));
        selector.Post();
        // Posting must not free the object: it stays with the selector as a stored record and goes
        // only when the selector is destroyed.
        ASSERT_TRUE(posted);
        EXPECT_TRUE(qobject_cast<TVorantObject *>(posted.data())->IsPersistent());
    }
    EXPECT_TRUE(posted.isNull());
}

// ---------------------------------------------------------------------------------------
// Memo in another language

TEST_F(ZBVorantPresentationTest, AMemoBlobWritesTheTranslationOfTheInterfaceLanguage)
{
    TVorantRef<THVInvoice> invoice = NewInvoice(QStringLiteral("F1"));
    invoice->_Notes->SetValue(QStringLiteral("Ciao"));
    TZBVorantExposer exposer;
    Show(exposer, invoice.Get());
    TField *notes = exposer.FieldByName(QStringLiteral("Notes"));
    ASSERT_TRUE(notes->IsBlob());

    // The field stays "Notes", but writes now go to the attribute linked for English, and the
    // Italian "Ciao" must remain untouched.
    SetVOAppLanguage(mlEnglish);
    exposer.Edit();
    {
        // The block destroys the stream before the values are checked, so text that is handed over
        // only on release is included.
        std::unique_ptr<TStream> stream = exposer.CreateBlobStream(notes, bmWrite);
        const QByteArray text("Hello");
        stream->Write(text.constData(), text.size());
    }
    EXPECT_EQ(invoice->_ENG_Notes->Value(), QStringLiteral("Hello"));
    EXPECT_EQ(invoice->_Notes->Value(), QStringLiteral("Ciao"));
    exposer.Cancel();

    // Back in Italian, the language of the owning attribute, the same write goes to _Notes itself.
    // The edit begun under English was cancelled first, so the two do not mix.
    SetVOAppLanguage(mlItalian);
    exposer.Edit();
    {
        std::unique_ptr<TStream> stream = exposer.CreateBlobStream(notes, bmWrite);
        const QByteArray text("Salve");
        stream->Write(text.constData(), text.size());
    }
    EXPECT_EQ(invoice->_Notes->Value(), QStringLiteral("Salve"));
}

#include "ZBVorantPresentationTest.moc"
