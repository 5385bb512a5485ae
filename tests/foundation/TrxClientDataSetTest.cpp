/*
 * Saves, reopens and locks translation repository files through a small two-field dataset class.
 * Cases write below the fixture's temporary folder and judge the outcome by the bytes on disk or
 * by opening another dataset on the same path. An unforced save writes only in update mode, so
 * cases that need an existing file start with SaveTwoRecords, which switches that mode on. The
 * lock cases reuse these helpers and add a session user name, without which editing creates no
 * lock file.
 */
#include "MultiLanguageFixture.h"

#include "Fields.h"
#include "FilePaths.h"
#include "ReadOnlyFolder.h"
#include "TrxClientDataSet.h"

#include <QFileInfo>

#include <memory>

namespace {

const QString Crlf = QStringLiteral("\r\n");

// A repository file with two fields, as the base class sees every kind of such file.
class TTwoFieldFile : public TTrxClientDataSet
{
public:
    explicit TTwoFieldFile(const QString &fileName)
    {
        // A missing file opens as an empty dataset, so its structure can come only from these
        // definitions; they are in place before OpenCDS is called.
        FieldDefs().Add(QStringLiteral("Name"), ftString, 20, true);
        FieldDefs().Add(QStringLiteral("Text"), ftString, 40, false);
        SetFileName(fileName);
    }

    // With a session user set, Append is the step that can raise the lock error, before any value
    // is written.
    void Add(const QString &name, const QString &text)
    {
        Append();
        FieldByName(QStringLiteral("Name"))->SetAsString(name);
        FieldByName(QStringLiteral("Text"))->SetAsString(text);
        Post();
    }

    // Filled only by the read hook, so it shows both that the hook ran and which text it was
    // given.
    QString StatisticsSeen;

protected:
    // The two hooks mirror each other: the payload written here, with its closing CR LF, is what
    // ReadStatisticsHook should extract again.
    void WriteStatisticsHook(QString &text) override { PutStatisticsComment(text, QStringLiteral("n=1\r\n")); }
    void ReadStatisticsHook(const QString &text) override { StatisticsSeen = StatisticsCommentText(text); }
};

class TrxClientDataSetTest : public TMultiLanguageTest
{
protected:
    QString FileName() const { return m_folder.File(QStringLiteral("Units/Test.xml")); }

    // Each call builds a new dataset, so records found after a save can only have come from the
    // file.
    std::unique_ptr<TTwoFieldFile> OpenFile()
    {
        auto file = std::make_unique<TTwoFieldFile>(FileName());
        file->OpenCDS();
        return file;
    }

    // A file saved with two records, update mode on.
    void SaveTwoRecords()
    {
        // Update mode lets the unforced save below write. It stays on after this helper returns,
        // so later unforced saves in the same case write too.
        SetupMultiLanguage(m_folder.Path(), mlEnglish, true);
        auto file = OpenFile();
        file->Add(QStringLiteral("a"), QStringLiteral("first"));
        file->Add(QStringLiteral("b"), QStringLiteral("second"));
        file->SaveReformatXMLUTF8(false);
    }
};

TEST_F(TrxClientDataSetTest, OpenWithoutFileNameRaises)
{
    TTwoFieldFile file{QString()};
    try {
        file.OpenCDS();
        FAIL() << "opened without a file name";
    } catch (const EMultiLanguageException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Translator Error! FileName property not assigned."));
    }
}

TEST_F(TrxClientDataSetTest, MissingFileOpensEmptyAndWritesNothing)
{
    auto file = OpenFile();
    EXPECT_TRUE(file->Active());
    EXPECT_EQ(file->RecordCount(), 0);
    file->Close();
    EXPECT_FALSE(QFileInfo::exists(FileName()));
}

TEST_F(TrxClientDataSetTest, SavedFileHasOneElementPerLineAndTheStatisticsAfterTheDeclaration)
{
    SaveTwoRecords();
    const QString text = QString::fromUtf8(m_folder.Read(FileName()));
    ASSERT_TRUE(text.endsWith(Crlf));
    // The final CR LF is cut off first; otherwise the split would add an empty last entry, which
    // fails the checks for angle brackets below.
    const QStringList lines = text.left(text.size() - 2).split(Crlf);
    // The text is already split at CR LF, so a CR or LF found here would be a stray single one.
    for (const QString &line : lines)
        EXPECT_FALSE(line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')));
    // Fatal on failure, because the entries up to index 3 are read without further checks.
    ASSERT_GE(lines.size(), 6);
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("<?xml ")) && lines[0].endsWith(QLatin1String("?>")));
    EXPECT_TRUE(lines[0].contains(QLatin1String("encoding=\"UTF-8\"")));
    // The comment fills two lines because the payload ends with its own CR LF, which pushes the
    // closing marker onto the next line.
    EXPECT_EQ(lines[1], QStringLiteral("<!--stat:n=1"));
    EXPECT_EQ(lines[2], QStringLiteral(":stat-->"));
    EXPECT_TRUE(lines[3].startsWith(QLatin1String("<DATAPACKET")));
    for (int i = 3; i < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].startsWith(QLatin1Char('<')) && lines[i].endsWith(QLatin1Char('>'))) << i;
        EXPECT_FALSE(lines[i].contains(QLatin1String("><"))) << i;
    }
    EXPECT_EQ(text.count(QLatin1String("<ROW ")), 2);
}

TEST_F(TrxClientDataSetTest, SavedFileLoadsBackWithItsValues)
{
    SaveTwoRecords();
    auto file = OpenFile();
    ASSERT_EQ(file->RecordCount(), 2);
    // Locate also moves to the record it finds, so the next line reads the text of "b" and not
    // that of the first record.
    EXPECT_TRUE(file->Locate(QStringLiteral("Name"), QStringLiteral("b"), {}));
    EXPECT_EQ(file->FieldByName(QStringLiteral("Text"))->AsString(), QStringLiteral("second"));
}

TEST_F(TrxClientDataSetTest, TagsInsideValuesStayWhole)
{
    SetupMultiLanguage(m_folder.Path(), mlEnglish, true);
    // Holds "><", the sequence at which a saved file is broken into lines, along with both kinds
    // of quotes. A line break put inside the value would change what is read back.
    const QString tricky = QStringLiteral("a><b \"q\" 'x' <c>");
    {
        auto file = OpenFile();
        file->Add(QStringLiteral("k"), tricky);
        file->SaveReformatXMLUTF8(false);
    }
    auto file = OpenFile();
    ASSERT_EQ(file->RecordCount(), 1);
    EXPECT_EQ(file->FieldByName(QStringLiteral("Text"))->AsString(), tricky);
}

TEST_F(TrxClientDataSetTest, WithoutUpdateModeOnlyAForcedSaveWrites)
{
    // SetupMultiLanguage is not called here, so update mode is off and the first save must leave
    // no file behind.
    auto file = OpenFile();
    file->Add(QStringLiteral("a"), QStringLiteral("first"));
    file->SaveReformatXMLUTF8(false);
    EXPECT_FALSE(QFileInfo::exists(FileName()));
    file->SaveReformatXMLUTF8(true);
    EXPECT_TRUE(QFileInfo::exists(FileName()));
}

TEST_F(TrxClientDataSetTest, UnforcedSaveOfAnUnchangedTextLeavesTheFile)
{
    SaveTwoRecords();
    // Both time and bytes are kept: writing the same text again would leave the bytes equal and
    // show only in the time.
    const QDateTime before = QFileInfo(FileName()).lastModified();
    const QByteArray bytes = m_folder.Read(FileName());
    auto file = OpenFile();
    // An edit that ends where it began still counts as a logged change.
    file->First();
    file->Edit();
    file->FieldByName(QStringLiteral("Text"))->SetAsString(QStringLiteral("changed"));
    file->Post();
    file->Edit();
    file->FieldByName(QStringLiteral("Text"))->SetAsString(QStringLiteral("first"));
    file->Post();
    // Guards the point of the case: with no logged changes, the save could be skipped without the
    // text ever being compared.
    ASSERT_GT(file->ChangeCount(), 0);
    file->SaveReformatXMLUTF8(false);
    EXPECT_EQ(m_folder.Read(FileName()), bytes);
    EXPECT_EQ(QFileInfo(FileName()).lastModified(), before);
}

TEST_F(TrxClientDataSetTest, ClosingAModifiedFileLeavesItUntouched)
{
    SaveTwoRecords();
    const QByteArray bytes = m_folder.Read(FileName());
    {
        auto file = OpenFile();
        file->Add(QStringLiteral("c"), QStringLiteral("third"));
        // The first record is dropped by an explicit Close, the second by the destructor at the
        // end of the block, so neither way of closing may write.
        file->Close();
        file->OpenCDS();
        file->Add(QStringLiteral("d"), QStringLiteral("fourth"));
    }
    EXPECT_EQ(m_folder.Read(FileName()), bytes);
}

TEST_F(TrxClientDataSetTest, FailedSaveIntoAReadOnlyFolderLeavesTheOldFile)
{
    SaveTwoRecords();
    const QByteArray bytes = m_folder.Read(FileName());
    auto file = OpenFile();
    file->Add(QStringLiteral("c"), QStringLiteral("third"));
    // Applied only after the first save, which needs a writable folder.
    TReadOnlyFolder readOnly(ExtractFileDir(FileName()));
    if (!readOnly.Effective())
        GTEST_SKIP() << "this file system lets every write through";
    // Forced, so the write is attempted whatever the mode; the failure must leave the earlier file
    // whole, not shortened or missing.
    EXPECT_THROW(file->SaveReformatXMLUTF8(true), Exception);
    EXPECT_EQ(m_folder.Read(FileName()), bytes);
}

TEST_F(TrxClientDataSetTest, FolderThatCannotBeCreatedRaisesTheEngineError)
{
    // A plain file takes the place of a parent folder, so creating the path below it fails without
    // depending on access rights.
    m_folder.Write(QStringLiteral("Blocked"), "a file where the folder should be");
    TTwoFieldFile file(m_folder.File(QStringLiteral("Blocked/Units/Test.xml")));
    file.OpenCDS();
    file.Add(QStringLiteral("a"), QStringLiteral("first"));
    try {
        file.SaveReformatXMLUTF8(true);
        FAIL() << "saved below a file";
    } catch (const EMultiLanguageException &e) {
        EXPECT_TRUE(e.Message().startsWith(QLatin1String("Translation Error! Cannot create directory "))) << e.what();
    }
}

TEST_F(TrxClientDataSetTest, StatisticsAreReadFromTheFileHead)
{
    SaveTwoRecords();
    TTwoFieldFile file(FileName());
    // Called without OpenCDS: the statistics reach the read hook although the dataset was never
    // opened.
    file.LoadStatistics();
    EXPECT_EQ(file.StatisticsSeen, QStringLiteral("n=1\r\n"));
    TTwoFieldFile missing(m_folder.File(QStringLiteral("Missing.xml")));
    // Unlike OpenCDS, which treats a missing file as an empty dataset, this call raises.
    EXPECT_THROW(missing.LoadStatistics(), EFOpenError);
}

TEST_F(TrxClientDataSetTest, ReloadReadsTheFileAgain)
{
    SaveTwoRecords();
    auto file = OpenFile();
    file->Add(QStringLiteral("c"), QStringLiteral("third"));
    // The unsaved third record is discarded: three records before the call, the two stored ones
    // after it.
    file->ReloadData();
    EXPECT_EQ(file->RecordCount(), 2);
    EXPECT_EQ(file->StatisticsSeen, QStringLiteral("n=1\r\n"));
}

TEST(TrxStatisticsComment, IsInsertedAfterTheDeclarationOrReplaced)
{
    struct TCase
    {
        const char *Text;
        const char *Expected;
    };
    // The rows cover, in order, insertion on a new line after the declaration, replacement of an
    // existing comment, text without a declaration, and a comment that is never closed. The last
    // two must come back unchanged.
    const TCase cases[] = {
        {"<?xml version=\"1.0\"?>\r\n<A/>", "<?xml version=\"1.0\"?>\r\n<!--stat:x=1\r\n:stat-->\r\n<A/>"},
        {"<?xml?>\r\n<!--stat:x=0\r\n:stat-->\r\n<A/>", "<?xml?>\r\n<!--stat:x=1\r\n:stat-->\r\n<A/>"},
        {"<A/>", "<A/>"},
        {"<?xml?><!--stat:broken", "<?xml?><!--stat:broken"},
    };
    for (const TCase &c : cases) {
        QString text = QString::fromUtf8(c.Text);
        TTrxClientDataSet::PutStatisticsComment(text, QStringLiteral("x=1\r\n"));
        EXPECT_EQ(text, QString::fromUtf8(c.Expected));
    }
    // The result is everything between the two markers, including the CR LF before the closing
    // one.
    EXPECT_EQ(TTrxClientDataSet::StatisticsCommentText(QStringLiteral("<?xml?>\r\n<!--stat:#=2\r\n:stat-->")),
              QStringLiteral("#=2\r\n"));
    EXPECT_TRUE(TTrxClientDataSet::StatisticsCommentText(QStringLiteral("<A/>")).isEmpty());
}

class TrxLockTest : public TrxClientDataSetTest
{
protected:
    QString LockName() const { return m_folder.File(QStringLiteral("Units/Test.lck")); }

    // The user is set after opening, since it is editing, not opening, that takes the lock.
    std::unique_ptr<TTwoFieldFile> OpenAs(const QString &user)
    {
        auto file = OpenFile();
        file->SetSessionUserName(user);
        return file;
    }
};

TEST_F(TrxLockTest, WithoutSessionUserNoLockFileAppears)
{
    SaveTwoRecords();
    auto file = OpenFile();
    file->First();
    file->Edit();
    EXPECT_FALSE(QFileInfo::exists(LockName()));
    EXPECT_FALSE(file->LockedFile());
}

TEST_F(TrxLockTest, SecondEditorIsRefusedWithTheHolderLine)
{
    SaveTwoRecords();
    auto first = OpenAs(QStringLiteral("anna"));
    first->First();
    first->Edit();
    ASSERT_TRUE(first->LockedFile());
    // Read from the lock file because the line contains a date that can't be written into the
    // test; trimmed because the error message ends without a line break.
    const QString holder = QString::fromUtf8(m_folder.Read(LockName())).trimmed();
    EXPECT_TRUE(holder.startsWith(QLatin1String("User: anna; Date: "))) << holder.toStdString();

    auto second = OpenAs(QStringLiteral("bruno"));
    second->First();
    try {
        second->Edit();
        FAIL() << "the second session could edit";
    } catch (const ETranslatorLockException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Lock error: file \"%1\" already in use by another session!\r\n%2")
                                   .arg(FileName(), holder));
        EXPECT_EQ(e.LockFileName(), LockName());
    }
    // A refused edit must not leave the dataset in an editing state. Append and Delete are refused
    // the same way, and the count of 2 shows that nothing was removed first.
    EXPECT_EQ(second->State(), dsBrowse);
    EXPECT_FALSE(second->LockedFile());
    EXPECT_THROW(second->Append(), ETranslatorLockException);
    EXPECT_EQ(second->State(), dsBrowse);
    EXPECT_THROW(second->Delete(), ETranslatorLockException);
    EXPECT_EQ(second->RecordCount(), 2);
    EXPECT_FALSE(second->LockedFile());
}

TEST_F(TrxLockTest, SaveCancelAndCloseReleaseTheLock)
{
    SaveTwoRecords();
    // The unforced save counts as a real save here because SaveTwoRecords left update mode on.
    const std::function<void(TTwoFieldFile &)> releases[] = {
        [](TTwoFieldFile &file) { file.SaveReformatXMLUTF8(false); },
        [](TTwoFieldFile &file) { file.CancelUpdates(); },
        [](TTwoFieldFile &file) { file.Close(); },
    };
    for (const auto &release : releases) {
        auto file = OpenAs(QStringLiteral("anna"));
        file->First();
        file->Edit();
        file->FieldByName(QStringLiteral("Text"))->SetAsString(QStringLiteral("edited"));
        file->Post();
        // Post alone keeps the lock. Without this check, a lock that was never taken would look
        // like one that was released.
        ASSERT_TRUE(QFileInfo::exists(LockName()));
        release(*file);
        EXPECT_FALSE(QFileInfo::exists(LockName()));
        EXPECT_FALSE(file->LockedFile());
    }
}

} // namespace
