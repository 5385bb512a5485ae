/*
 * Registers two persistent classes when the first explorer test starts, and describes them in the
 * shared model anew for each test. The fixture's constructor starts persistence, adds the model
 * classes, then points the XML accessor at the test's folder and the connector at the accessor;
 * StoredRoot creates its objects through that connector. Attribute names appear both in
 * BeforeCreateAttributes, with an underscore, and in the ModelAttributes table, without one, so
 * the two have to be changed together.
 */
#include "ExplorerFixtures.h"

#include "VorantContainers.h"
#include "VorantMetadata.h"
#include "VorantPersistence.h"

namespace {

// Persistence starts with the first explorer test and ends with the test program.
class TPersistenceEnvironment : public ::testing::Environment
{
public:
    // Called from each explorer test's constructor; the flag makes the calls after the first
    // return at once. A run without explorer tests does not initialise persistence.
    static void Start()
    {
        if (Started())
            return;
        VorantPersistenceInitialize();
        VorantXMLInitialize();
        ZBVorantPersistenceInitialize();
        VorantRegisterClass<TExplorerPart>();
        VorantRegisterClass<TExplorerRoot>();
        // Gives the root class its own caption for "Parts"; other names get an empty string.
        ZBVorantClassMethods().GetEditCaption.Override(&TExplorerRoot::staticMetaObject,
                                                       [](TClass, const QString &name) {
                                                           return name == QLatin1String("Parts")
                                                                      ? QStringLiteral("Le parti")
                                                                      : QString();
                                                       });
        Started() = true;
    }

    // Googletest calls this after the last test even if Start never ran, hence the check. The
    // units are finalised in the reverse of the order in which Start initialised them.
    void TearDown() override
    {
        if (!Started())
            return;
        ZBVorantPersistenceFinalize();
        VorantXMLFinalize();
        VorantPersistenceFinalize();
        // Cleared so that Start can initialise again if the same process repeats the tests.
        Started() = false;
    }

private:
    static bool &Started()
    {
        static bool started = false;
        return started;
    }
};

// The initialiser runs before main and so registers the environment in time. Googletest takes
// ownership of the object, and the variable itself is not read.
[[maybe_unused]] ::testing::Environment *const PersistenceEnvironment =
    ::testing::AddGlobalTestEnvironment(new TPersistenceEnvironment);

struct TAttributeRow
{
    const char *ClassName;
    const char *Name;
    TVorantAttributeType Type;
    // The class of the objects a container holds; empty for plain values.
    const char *ObjectClassName;
};

constexpr TAttributeRow ModelAttributes[] = {
    {"TExplorerPart", "Code", atString, ""},
    {"TExplorerPart", "Active", atBoolean, ""},
    {"TExplorerPart", "Notes", atMemo, ""},
    {"TExplorerRoot", "Parts", atParts, "TExplorerPart"},
    {"TExplorerRoot", "Links", atReferences, "TExplorerRoot"},
    {"TExplorerRoot", "Enabled", atBoolean, ""},
};

// Adds the class, then the table rows that carry its name, in table order: "TExplorerPart" gets
// Code, Active and Notes.
void AddModelClass(const char *name, TVorantPersistence persistence, const char *storage)
{
    TVorantClassMetadata *metadata = VorantModel().ClassMetadatas()->Add();
    metadata->SetName(QString::fromLatin1(name));
    metadata->SetParentName(QStringLiteral("TZBVorantObject"));
    metadata->SetPersistence(persistence);
    metadata->SetStorageName(QString::fromLatin1(storage));
    for (const TAttributeRow &row : ModelAttributes) {
        // Compares the characters, since equal literals need not share an address.
        if (qstrcmp(row.ClassName, name) != 0)
            continue;
        TVorantAttributeMetadata *attribute = metadata->AttributeMetadatas()->Add();
        attribute->SetName(QString::fromLatin1(row.Name));
        attribute->SetAttributeType(row.Type);
        attribute->SetObjectClassName(QString::fromLatin1(row.ObjectClassName));
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// Classes

void TExplorerPart::BeforeCreateAttributes()
{
    TZBVorantObject::BeforeCreateAttributes();
    MakeAttribute(_Code);
    MakeAttribute(_Active);
    MakeAttribute(_Notes);
}

void TExplorerRoot::BeforeCreateAttributes()
{
    TZBVorantObject::BeforeCreateAttributes();
    MakeAttribute(_Parts);
    MakeAttribute(_Links);
    MakeAttribute(_Enabled);
}

TExplorerPart *TExplorerRoot::Favourite() const
{
    return _Parts->Count() > 0 ? Part(0) : nullptr;
}

TExplorerPart *TExplorerRoot::Part(int index) const
{
    // Gives nullptr for an item of another class. The index is passed on unchecked, which is why
    // Favourite looks at the count first.
    return qobject_cast<TExplorerPart *>(_Parts->Items(index));
}

// ---------------------------------------------------------------------------------------
// Model and fixture

TExplorerModelScope::TExplorerModelScope()
{
    // Parts are embedded and have no storage name; the root is stored under its own.
    AddModelClass("TExplorerPart", peEmbedded, "");
    AddModelClass("TExplorerRoot", peStored, "EXPLROOT");
}

TExplorerModelScope::~TExplorerModelScope()
{
    // The model outlives the test, so both classes are taken out again before the next test adds
    // them under the same names.
    TVorantClassMetadatas *classes = VorantModel().ClassMetadatas();
    for (const char *name : {"TExplorerRoot", "TExplorerPart"})
        classes->Remove(classes->Find(QString::fromLatin1(name)));
}

ExplorerTest::ExplorerTest()
{
    // Runs before SetUp, and persistence has to be started before the model classes are added.
    TPersistenceEnvironment::Start();
    Model = std::make_unique<TExplorerModelScope>();
    Accessor.SetRootFolder(Folder.Path() + QStringLiteral("/root"));
    Connector.SetConnection(&Accessor);
}

// Members go in reverse order of declaration: connector and accessor first, then the model, and
// the folder last.
ExplorerTest::~ExplorerTest() = default;

// StoredRoot("R1", {"A"}) gives a root described as "Root R1" with one part described as "Part A".
TVorantRef<TExplorerRoot> ExplorerTest::StoredRoot(const QString &id, const QStringList &partCodes)
{
    TVorantRef<TExplorerRoot> root = VorantCreate<TExplorerRoot>(&Connector);
    root->SetId(id);
    root->SetDescription(QStringLiteral("Root ") + id);
    for (const QString &code : partCodes) {
        TVorantRef<TExplorerPart> part = VorantCreate<TExplorerPart>(&Connector);
        part->SetCode(code);
        part->SetDescription(QStringLiteral("Part ") + code);
        root->_Parts->Add(part.Detach());
    }
    // Called once the parts are in place; they are embedded in the root and are not stored by
    // themselves.
    root->Store();
    return root;
}
