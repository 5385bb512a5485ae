// Dictionary objects in their files: names of files and folders, ids kept as typed, tables
// with their parts read back equal, unsafe ids refused.

#include "DictModelFixture.h"

#include "TDictView.h"

#include "VorantConnector.h"

#include <QDirIterator>
#include <QFile>

namespace {

// Every file under the folder, relative to it.
QStringList FilesUnder(const QString &folder)
{
    QStringList files;
    // Only files are listed, at any depth; a folder without files leaves no trace in the result.
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    // The folder's length is cut from the front of each path, so the folder must be given with its
    // closing slash, or the results would start with one.
    while (it.hasNext())
        files.append(it.next().mid(folder.size()));
    // The iterator promises no order; sorting lets callers compare with a fixed list.
    files.sort();
    return files;
}

// The object's XML text form, as its file holds it.
QByteArray XmlOf(TZBVorantObject *object, const QString &fileName)
{
    // The text takes a detour through a file of the caller's choice. If that file cannot be opened
    // for reading, the result is an empty array.
    object->WriteXMLFile(fileName, true);
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(DictModelTest, ATableWithItsPartsIsOneFileReadBackEqual)
{
    const auto table = Dictionary.TableWithParts(QStringLiteral("TCustomer"), QStringLiteral("Customers"));
    table->Store();
    EXPECT_EQ(table->Id(), QStringLiteral("TCustomer"));
    // The whole list is compared, so a part stored in a file of its own would fail here. The file
    // name is made of class, id and a closing 1.
    EXPECT_EQ(FilesUnder(Dictionary.Root()), QStringList{QStringLiteral("XMLClasses/TDictTable.TCustomer.1.xml")});

    const auto fresh = Dictionary.FreshConnection();
    const auto read = VorantRetrieve<TDictTable>(QStringLiteral("TCustomer"), false, false, fresh->Connector());
    ASSERT_TRUE(read);
    // Another object than the one stored, so the checks below speak of what came from the file.
    EXPECT_NE(read.Get(), table.Get());
    EXPECT_EQ(read->DictFieldCount(), 1);
    EXPECT_EQ(read->DictIndexeCount(), 1);
    EXPECT_EQ(read->DictRelationCount(), 1);
    EXPECT_EQ(read->DictTriggerCount(), 1);
    EXPECT_EQ(read->DictLayoutCount(), 1);
    EXPECT_EQ(read->GetDictFields(0)->FldLgName(), QStringLiteral("Code"));
    EXPECT_EQ(read->GetDictTriggers(0)->TrgIb(), QStringLiteral("BEGIN END"));
    EXPECT_EQ(read->GetDictLayouts(0)->LayCustomLayout(), QStringLiteral("Code=1"));
    // A folder apart from the dictionary's root, so these texts do not land among the stored
    // files.
    TTestFolder scratch;
    // Comparing the full texts also covers the attributes that the checks above do not name.
    EXPECT_EQ(XmlOf(read.Get(), scratch.File(QStringLiteral("read.xml"))),
              XmlOf(table.Get(), scratch.File(QStringLiteral("written.xml"))));
    EXPECT_FALSE(read->IsChanged());
}

// The field's attributes can wait unmade until they are needed, and IsMade tells which are. The
// order matters: the checks that reading and writing out leave them waiting must come before the
// steps that make them.
TEST_F(DictModelTest, AFieldReadFromItsFileMakesOnlyTheValuesItWasGivenAndKeepsEveryOtherAtItsDefault)
{
    const auto table = Dictionary.TableWithParts(QStringLiteral("TCustomer"), QStringLiteral("Customers"));
    table->GetDictFields(0)->SetFldDspFmt(QStringLiteral("#,##0"));
    table->Store();
    TTestFolder scratch;
    // Taken from the table that was filled in memory, as the measure for the one read from the
    // file.
    const QByteArray written = XmlOf(table.Get(), scratch.File(QStringLiteral("written.xml")));

    const auto fresh = Dictionary.FreshConnection();
    const auto read = VorantRetrieve<TDictTable>(QStringLiteral("TCustomer"), false, false, fresh->Connector());
    ASSERT_TRUE(read);
    TDictField *field = read->GetDictFields(0);
    // Reads go through a pointer to const, so they can use only the const side of the field, which
    // must not make a waiting attribute.
    const TDictField *reader = field;
    // What the file set exists; what it left out waits, and reads as a new field's value.
    EXPECT_TRUE(field->_FldLgName.IsMade());
    EXPECT_TRUE(field->_FldDspFmt.IsMade());
    EXPECT_FALSE(field->_FldEdtMask.IsMade());
    EXPECT_FALSE(field->_FldHidden.IsMade());
    EXPECT_EQ(reader->FldDspFmt(), QStringLiteral("#,##0"));
    EXPECT_EQ(reader->FldEdtMask(), QString());
    EXPECT_FALSE(reader->FldHidden());
    // Even the name of a waiting attribute can be asked for without making it, as the check below
    // confirms.
    EXPECT_EQ(reader->_FldEdtMask->Name(), QStringLiteral("FldEdtMask"));
    EXPECT_FALSE(field->_FldEdtMask.IsMade());
    // Waiting values are written as new ones would be: the same bytes, nothing changed.
    EXPECT_EQ(XmlOf(read.Get(), scratch.File(QStringLiteral("read.xml"))), written);
    EXPECT_FALSE(field->_FldEdtMask.IsMade());
    EXPECT_FALSE(read->IsChanged());
    // Some attributes still wait, but the field has its name and display format, so it does not
    // count as default.
    EXPECT_FALSE(field->IsDefault());

    // A write makes the attribute, owned by the field and told to it.
    std::vector<QString> changed;
    // Attached only now, so the list holds changes from here on and nothing from the reading.
    field->Events().OnAttributeChanged = [&changed](TVorantObject *, TVorantAttribute *attribute) {
        changed.push_back(attribute->Name());
    };
    field->SetFldEdtMask(QStringLiteral("!99"));
    ASSERT_TRUE(field->_FldEdtMask.IsMade());
    EXPECT_EQ(field->_FldEdtMask->Owner(), field);
    EXPECT_EQ(field->FldEdtMask(), QStringLiteral("!99"));
    // Exactly one entry: making the attribute and giving it its value are told as a single change.
    EXPECT_EQ(changed, std::vector<QString>{QStringLiteral("FldEdtMask")});
    EXPECT_TRUE(field->IsChanged());
    // Found by name, a waiting attribute is made as the field's own.
    TVorantAttribute *hidden = field->FindAttribute(QStringLiteral("FldHidden"));
    ASSERT_NE(hidden, nullptr);
    EXPECT_TRUE(field->_FldHidden.IsMade());
    // The search by name and the member lead to the same attribute, not to two with the same name.
    EXPECT_EQ(hidden, field->_FldHidden.Get());
    EXPECT_EQ(hidden->Owner(), field);
    // Being made by a search gives the attribute its default value, here as text.
    EXPECT_EQ(hidden->AsString(), QStringLiteral("False"));

    // A copy takes the written values and the waiting ones alike.
    const TVorantRef<TVorantObject> copy = VorantAdoptPersistentObject(field->Clone());
    auto *copied = qobject_cast<TDictField *>(copy.Get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->FldEdtMask(), QStringLiteral("!99"));
    EXPECT_EQ(copied->FldDspFmt(), QStringLiteral("#,##0"));
    // This test never sets the column title, so the copy is compared with its source and not with
    // a fixed text.
    EXPECT_EQ(copied->FldColTit(), field->FldColTit());
}

TEST_F(DictModelTest, AModuleIsStoredUnderItsNameInUpperCase)
{
    const auto module = Dictionary.NewModule(QStringLiteral("Sales"));
    EXPECT_EQ(module->ModName(), QStringLiteral("Sales"));
    // Only the id is put in upper case; ModName keeps what was typed. File name and retrieve below
    // go by the id.
    EXPECT_EQ(module->Id(), QStringLiteral("SALES"));
    module->Store();
    EXPECT_EQ(FilesUnder(Dictionary.Root()), QStringList{QStringLiteral("XMLModules/TDictModule.SALES.1.xml")});
    const auto fresh = Dictionary.FreshConnection();
    const auto read = VorantRetrieve<TDictModule>(QStringLiteral("SALES"), false, false, fresh->Connector());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->ModName(), QStringLiteral("Sales"));
    // Stored texts keep their backslashes.
    EXPECT_EQ(read->SourcePath(), QStringLiteral("..\\src\\"));
}

TEST_F(DictModelTest, AViewKeepsItsNameAsTypedAsIdFileNameAndMemberId)
{
    const auto view = VorantCreate<TDictView>(Dictionary.Connector());
    view->SetViLgName(QStringLiteral("vOrders"));
    view->SetDescription(QStringLiteral("Orders"));
    view->Store();
    // The name is checked in the exact case typed, unlike a module, whose file name is in upper
    // case.
    EXPECT_TRUE(QFile::exists(Dictionary.FileOf(QStringLiteral("XMLViews"), QStringLiteral("TDictView"),
                                                QStringLiteral("vOrders"))));

    const auto module = Dictionary.NewModule(QStringLiteral("Sales"));
    auto member = VorantCreate<TDictObjectIdentifier>(Dictionary.Connector());
    // A member names its object by class and id: the class goes into Description, the id into Id.
    member->SetDescription(QStringLiteral("TDictView"));
    member->SetId(view->Id());
    EXPECT_EQ(module->AddDictClassItem(member.Get()), 0);
    // The module has the member now, so the reference gives it up before going out of scope.
    member.Detach();
    module->Store();
    // The byte search is case-sensitive: the module's own id is in upper case, but the member's id
    // must stay as typed.
    EXPECT_TRUE(Dictionary.ReadFile(QStringLiteral("XMLModules/TDictModule.SALES.1.xml")).contains("vOrders"));

    // The id formatter is asked directly, with the class it is to format for; it must give a
    // view's id back untouched.
    EXPECT_EQ(VorantReformatID()(&TDictView::staticMetaObject, QStringLiteral("vOrders")), QStringLiteral("vOrders"));
    const auto fresh = Dictionary.FreshConnection();
    const auto readView = VorantRetrieve<TDictView>(QStringLiteral("vOrders"), false, false, fresh->Connector());
    ASSERT_TRUE(readView);
    EXPECT_EQ(readView->Id(), QStringLiteral("vOrders"));
    EXPECT_EQ(readView->ViLgName(), QStringLiteral("vOrders"));
    const auto readModule = VorantRetrieve<TDictModule>(QStringLiteral("SALES"), false, false, fresh->Connector());
    ASSERT_TRUE(readModule);
    // Ends the test if the list is not as expected, since the next lines take its first entry.
    ASSERT_EQ(readModule->DictClassListCount(), 1);
    EXPECT_EQ(readModule->GetDictClassList(0)->Id(), QStringLiteral("vOrders"));
    EXPECT_EQ(readModule->GetDictClassList(0)->Caption(), QStringLiteral("TDictView vOrders"));
}

TEST_F(DictModelTest, ALookupIsStoredUnderItsCode)
{
    Dictionary.StoredLookup<TDictFieldType>(QStringLiteral("1"), QStringLiteral("String"));
    Dictionary.StoredLookup<TDictTriggerType>(QStringLiteral("GEN"), QStringLiteral("Generator"));
    // Each look-up class has its own folder. In TDictFieldType.1.1.xml the first 1 is the code and
    // the second the closing 1 that the other files have too.
    EXPECT_EQ(FilesUnder(Dictionary.Root()), (QStringList{QStringLiteral("XMLFieldType/TDictFieldType.1.1.xml"),
                                                          QStringLiteral("XMLTriggerType/TDictTriggerType.GEN.1.xml")}));
}

TEST_F(DictModelTest, AnIdThatLeavesItsFolderIsRefusedAndNothingIsWritten)
{
    const auto view = VorantCreate<TDictView>(Dictionary.Connector());
    // The name writer already refuses such a name; an id set directly meets the store's check.
    EXPECT_THROW(view->SetViLgName(QStringLiteral("../x")), EDictionaryError);
    view->SetId(QStringLiteral("../x"));
    view->SetDescription(QStringLiteral("Escaping"));
    // SetId takes the text as it is, so the store is the place where it is refused.
    EXPECT_EQ(view->Id(), QStringLiteral("../x"));
    // The store raises EVorantError, while the name writer above raises EDictionaryError.
    EXPECT_THROW(view->Store(), EVorantError);
    // A refused store must not leave the object marked as stored.
    EXPECT_FALSE(view->IsPersistent());
    // Nothing anywhere in the temporary folder that holds the root.
    EXPECT_TRUE(FilesUnder(Dictionary.Root() + QStringLiteral("../")).isEmpty());
}

TEST_F(DictModelTest, AQueryOverThreeTableFilesAnswersThreeTables)
{
    // Each table is stored within one statement and its reference dropped at the end of it, so the
    // query has to find the tables by their files.
    for (const char *name : {"TCustomer", "TOrder", "TProduct"})
        Dictionary.NewTable(QString::fromLatin1(name), QStringLiteral("Table"))->Store();
    const auto fresh = Dictionary.FreshConnection();
    // The query is the caller's to delete. Declared after the connection, it is destroyed before
    // the connection it works on.
    std::unique_ptr<TVorantQuery> query(fresh->Connector()->CreateQuery());
    query->SetCommand(QStringLiteral("SELECT * FROM TDictTable"));
    query->Open();
    // The loop below takes objects 0 to 2, so any other count ends the test here.
    ASSERT_EQ(query->ObjectCount(), 3);
    QStringList ids;
    for (int i = 0; i < 3; ++i)
        ids.append(qobject_cast<TDictTable *>(query->Objects(i))->TabLgName());
    // The command names no order, so the ids are sorted before the comparison.
    ids.sort();
    EXPECT_EQ(ids, (QStringList{QStringLiteral("TCustomer"), QStringLiteral("TOrder"), QStringLiteral("TProduct")}));
}
