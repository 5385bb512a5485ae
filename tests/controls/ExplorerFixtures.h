#pragma once

// The explorer tests' model kept in an XML store inside a temporary folder, with
// persistence started for the test program.

#include "ControlsFixture.h"
#include "ExplorerModel.h"

#include "TestSupport.h"
#include "VorantXML.h"
#include "VorantXMLFiles.h"

#include <memory>

// Persistence and the fixture's model around each test, with an XML store in a temporary
// folder.
class ExplorerTest : public ControlsTest
{
protected:
    ExplorerTest();
    ~ExplorerTest() override;

    // A stored root with parts of the codes given (descriptions "Part <code>").
    TVorantRef<TExplorerRoot> StoredRoot(const QString &id, const QStringList &partCodes);

    TTestFolder Folder;
    std::unique_ptr<TExplorerModelScope> Model;
    TXMLFilesAccessor Accessor;
    TVorantXMLConnector Connector;
};
