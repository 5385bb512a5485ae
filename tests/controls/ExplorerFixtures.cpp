#include "ExplorerFixtures.h"

#include "VorantContainers.h"

namespace {

// Persistence starts with the first explorer test and ends with the test program.
class TPersistenceEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { FinishExplorerPersistence(); }
};

[[maybe_unused]] ::testing::Environment *const PersistenceEnvironment =
    ::testing::AddGlobalTestEnvironment(new TPersistenceEnvironment);

} // namespace

ExplorerTest::ExplorerTest()
{
    StartExplorerPersistence();
    Model = std::make_unique<TExplorerModelScope>();
    Accessor.SetRootFolder(Folder.Path() + QStringLiteral("/root"));
    Connector.SetConnection(&Accessor);
}

ExplorerTest::~ExplorerTest() = default;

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
    root->Store();
    return root;
}
