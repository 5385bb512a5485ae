/*
 * Checks how TCDSTranslator keeps a translation file: the XML it writes, the statistics it reads
 * back, how a record's status and translation affect each other, and how records marked as deleted
 * are revived or dropped. Most cases switch update mode on, open a translator on the same English
 * file and append messages to it. Results are read from the current record, from the raw text of
 * the saved file, or through a second translator that reads only the statistics. Update mode is
 * set outside the translator and can change while one is open, so the order of these calls
 * matters.
 */
#include "MultiLanguageFixture.h"

#include "CDSTranslator.h"
#include "Fields.h"
#include "TrxMemoField.h"

#include <QFileInfo>

#include <memory>

namespace {

const QString Crlf = QStringLiteral("\r\n");

class TranslatorTest : public TMultiLanguageTest
{
protected:
    QString FileName() const { return m_folder.File(QStringLiteral("ENG/Units/Test.xml")); }

    // Creates the translator with a null first argument and leaves its deletion to the unique_ptr.
    // Cases that must not open the dataset call CreateCDSTranslator themselves.
    std::unique_ptr<TCDSTranslator> Open()
    {
        std::unique_ptr<TCDSTranslator> translator(TCDSTranslator::CreateCDSTranslator(nullptr, FileName(), mlEnglish));
        translator->OpenCDS();
        return translator;
    }

    // Relies on AppendMessage leaving the new record current, since SetRecordStatus works on the
    // current one. The status is set last and may change the translation: tsTradotto fills an
    // empty one with the original, and tsDaTradurre empties it.
    static void AddMessage(TCDSTranslator &translator, const QString &key, const QString &original,
                           const QString &translation, TAppTrxStatus status)
    {
        translator.AppendMessage(key, original, translation);
        translator.SetRecordStatus(status);
    }

    void UpdateMode(bool on) { SetupMultiLanguage(m_folder.Path(), mlEnglish, on); }
};

TEST_F(TranslatorTest, ThreeStatusesSaveAsTheStatisticsHeadAndOneElementPerLine)
{
    UpdateMode(true);
    {
        // The inner block destroys the translator before the file is read, so the text checked is
        // what the save itself left on disk.
        auto translator = Open();
        AddMessage(*translator, QStringLiteral("A"), QStringLiteral("Uno"), QStringLiteral("One"), tsTradotto);
        AddMessage(*translator, QStringLiteral("B"), QStringLiteral("Due"), QStringLiteral("Two"), tsAutoTradotto);
        AddMessage(*translator, QStringLiteral("C"), QStringLiteral("Tre"), QString(), tsDaTradurre);
        translator->SaveReformatXMLUTF8(false);
    }
    const QString text = QString::fromUtf8(m_folder.Read(FileName()));
    ASSERT_TRUE(text.endsWith(Crlf));
    // The closing line break is cut off first, two characters, or the split would end with an
    // empty line that fails the checks below.
    const QStringList lines = text.left(text.size() - 2).split(Crlf);
    ASSERT_GT(lines.size(), 8);
    EXPECT_EQ(lines[0], QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"));
    const QStringList head = lines.mid(1, 6);
    EXPECT_EQ(head, QStringList({QStringLiteral("<!--stat:#=3"), QStringLiteral("*=1"), QStringLiteral("@=1"),
                                 QStringLiteral("?=0"), QStringLiteral("0=0"), QStringLiteral(":stat-->")}));
    for (const QString &line : lines.mid(7)) {
        EXPECT_TRUE(line.startsWith(QLatin1Char('<')) && line.endsWith(QLatin1Char('>'))) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')));
    }
    EXPECT_EQ(text.count(QLatin1String("<ROW ")), 3);
    // Equal counts mean that no line feed stands without its carriage return.
    EXPECT_EQ(text.count(Crlf), text.count(QLatin1Char('\n')));
}

TEST_F(TranslatorTest, StatisticsAreReadFromTheClosedFile)
{
    UpdateMode(true);
    {
        auto translator = Open();
        AddMessage(*translator, QStringLiteral("A"), QStringLiteral("Uno"), QStringLiteral("One"), tsTradotto);
        AddMessage(*translator, QStringLiteral("B"), QStringLiteral("Due"), QStringLiteral("Two"), tsAutoTradotto);
        AddMessage(*translator, QStringLiteral("C"), QStringLiteral("Tre"), QString(), tsDaVerificare);
        AddMessage(*translator, QStringLiteral("D"), QStringLiteral("Quattro"), QString(), tsDaIgnorare);
        AddMessage(*translator, QStringLiteral("E"), QStringLiteral("Cinque"), QString(), tsDaTradurre);
        translator->SaveReformatXMLUTF8(false);
    }
    // This translator is never opened: the counters must come from the file's comment alone, with
    // the dataset still inactive afterwards.
    std::unique_ptr<TCDSTranslator> closed(TCDSTranslator::CreateCDSTranslator(nullptr, FileName(), mlEnglish));
    closed->ReadStatistics();
    EXPECT_FALSE(closed->Active());
    EXPECT_EQ(closed->TotMessages, 5);
    EXPECT_EQ(closed->MsgTranslated, 1);
    EXPECT_EQ(closed->MsgAutoTranslated, 1);
    EXPECT_EQ(closed->MsgToVerify, 1);
    EXPECT_EQ(closed->MsgToIgnore, 1);
    // Each of the five statuses occurs once. Three of them count as translated, which gives 3 / 5
    // = 60 percent, and one as untranslated, so the two totals do not add up to all the messages.
    EXPECT_EQ(closed->TotMsgTranslated(), 3);
    EXPECT_EQ(closed->TotMsgUntranslated(), 1);
    EXPECT_DOUBLE_EQ(closed->PercTranslated(), 60.0);
}

TEST_F(TranslatorTest, StatisticsWithoutCommentAreZeroAndAWrongNumberRaises)
{
    m_folder.Write(QStringLiteral("ENG/Units/Test.xml"), "<?xml version=\"1.0\"?>\r\n<DATAPACKET/>\r\n");
    std::unique_ptr<TCDSTranslator> plain(TCDSTranslator::CreateCDSTranslator(nullptr, FileName(), mlEnglish));
    // A value left from before must be reset when the file has no statistics comment. The
    // percentage of zero messages must then be 0 rather than a division by zero.
    plain->TotMessages = 7;
    plain->ReadStatistics();
    EXPECT_EQ(plain->TotMessages, 0);
    EXPECT_DOUBLE_EQ(plain->PercTranslated(), 0.0);

    // The same object reads the file again, so the new content counts. A counter that is not a
    // number raises instead of being taken as 0.
    m_folder.Write(QStringLiteral("ENG/Units/Test.xml"), "<?xml version=\"1.0\"?>\r\n<!--stat:#=x\r\n:stat-->\r\n");
    EXPECT_THROW(plain->ReadStatistics(), EConvertError);
}

TEST_F(TranslatorTest, OlderEscapedFileLoads)
{
    // This form has no statistics comment and keeps its rows on one line. Line breaks inside the
    // values are written as &#13;&#10;, because an XML parser turns a literal line break in an
    // attribute into a space. Accented letters are character references too: &#232; must come back
    // as "è".
    m_folder.Write(
        QStringLiteral("ENG/Units/Test.xml"),
        "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"Type\" fieldtype=\"string\" WIDTH=\"2\" required=\"true\"/>"
        "<FIELD attrname=\"ComponentName\" fieldtype=\"string\" WIDTH=\"100\" required=\"true\"/>"
        "<FIELD attrname=\"PropertyName\" fieldtype=\"string\" WIDTH=\"100\" required=\"true\"/>"
        "<FIELD attrname=\"OriginalValue\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\" required=\"true\"/>"
        "<FIELD attrname=\"Translation\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/>"
        "<FIELD attrname=\"Status\" fieldtype=\"string\" WIDTH=\"1\" required=\"true\"/>"
        "<FIELD attrname=\"Deleted\" fieldtype=\"boolean\" required=\"true\"/>"
        "<FIELD attrname=\"ClassName\" fieldtype=\"string\" WIDTH=\"50\"/>"
        "<FIELD attrname=\"OriginalStr\" fieldtype=\"string\" WIDTH=\"30\"/>"
        "<FIELD attrname=\"TranslationStr\" fieldtype=\"string\" WIDTH=\"30\"/>"
        "</FIELDS><PARAMS/></METADATA><ROWDATA>"
        "<ROW Type=\"M\" ComponentName=\"Message\" PropertyName=\"PERCHE\" OriginalValue=\"Perch&#232;?&#13;&#10;Cos&#236;\" "
        "Translation=\"Why?&#13;&#10;So\" Status=\"*\" Deleted=\"FALSE\" OriginalStr=\"Perch&#232;?\" TranslationStr=\"Why?\"/>"
        "</ROWDATA></DATAPACKET>");
    auto translator = Open();
    QString translation;
    ASSERT_TRUE(translator->FindTranslation(QStringLiteral("Message"), QStringLiteral("PERCHE"), translation));
    EXPECT_EQ(translation, QStringLiteral("Why?\r\nSo"));
    // FindTranslation leaves the dataset on the record it found, so the other fields can be read
    // without a second search.
    EXPECT_EQ(translator->OrigValueField()->AsString(), QStringLiteral("Perchè?\r\nCosì"));
    EXPECT_EQ(translator->RecordStatus(), tsTradotto);
}

TEST_F(TranslatorTest, TranslationSetsTheStatus)
{
    UpdateMode(true);
    auto translator = Open();
    translator->AppendMessage(QStringLiteral("K"), QStringLiteral("Ciao"), QString());
    // A message appended without a translation starts as "!", to be translated.
    EXPECT_EQ(translator->StatusField()->AsString(), QStringLiteral("!"));
    // The appended record is already posted, so it needs Edit before its fields can be written.
    // The status then follows each change of the translation at once, before Post.
    translator->Edit();
    translator->TrxField()->SetAsString(QStringLiteral("Hello"));
    EXPECT_EQ(translator->StatusField()->AsString(), QStringLiteral("*"));
    translator->TrxField()->SetAsString(QString());
    EXPECT_EQ(translator->StatusField()->AsString(), QStringLiteral("!"));
    translator->Post();
    EXPECT_EQ(translator->RecordStatus(), tsDaTradurre);
}

TEST_F(TranslatorTest, RecordStatusFillsOrEmptiesTheTranslation)
{
    UpdateMode(true);
    auto translator = Open();
    translator->AppendMessage(QStringLiteral("K"), QStringLiteral("Ciao"), QString());
    // Marking an empty translation as done copies the original into it, here "Ciao"; marking it as
    // to be translated empties it again.
    translator->SetRecordStatus(tsTradotto);
    EXPECT_EQ(translator->TrxField()->AsString(), QStringLiteral("Ciao"));
    EXPECT_EQ(translator->RecordStatus(), tsTradotto);
    translator->SetRecordStatus(tsDaTradurre);
    EXPECT_TRUE(translator->TrxField()->AsString().isEmpty());
    EXPECT_EQ(translator->RecordStatus(), tsDaTradurre);

    // The status given here must win: writing a text into the translation field alone would have
    // set "*".
    translator->SetRecordValues(tsDaVerificare, QStringLiteral("Salve"), QStringLiteral("Hi"));
    EXPECT_EQ(translator->OrigValueField()->AsString(), QStringLiteral("Salve"));
    EXPECT_EQ(translator->TrxField()->AsString(), QStringLiteral("Hi"));
    EXPECT_EQ(translator->RecordStatus(), tsDaVerificare);

    translator->Edit();
    translator->StatusField()->SetAsString(QStringLiteral("x"));
    translator->Post();
    // An unknown status letter gives the number of statuses instead of an error. That value is
    // outside any array sized by AppTrxStatusCount, so it must be checked before being used as an
    // index.
    EXPECT_EQ(int(translator->RecordStatus()), AppTrxStatusCount);
}

TEST_F(TranslatorTest, KeyIsCaseSensitiveAndUnique)
{
    UpdateMode(true);
    auto translator = Open();
    // Fills the six columns that the layout in OlderEscapedFileLoads marks as required. Only the
    // component name varies, so it alone decides whether two keys are equal.
    const auto add = [&](const QString &component) {
        translator->Append();
        translator->TypeField()->SetAsString(QStringLiteral("F"));
        translator->CompNameField()->SetAsString(component);
        translator->PropNameField()->SetAsString(QStringLiteral("Caption"));
        translator->OrigValueField()->SetAsString(QStringLiteral("Titolo"));
        translator->StatusField()->SetAsString(QStringLiteral("!"));
        translator->DeletedField()->SetAsBoolean(false);
        translator->Post();
    };
    add(QStringLiteral("self"));
    add(QStringLiteral("Self"));
    EXPECT_EQ(translator->RecordCount(), 2);
    EXPECT_THROW(add(QStringLiteral("Self")), EDatabaseError);
    // The refused record is still being inserted and has to be cancelled before the records are
    // counted.
    translator->Cancel();
    EXPECT_EQ(translator->RecordCount(), 2);
}

TEST_F(TranslatorTest, ShortColumnsFollowTheTexts)
{
    UpdateMode(true);
    auto translator = Open();
    // The text is cut to the column's 30 characters first and trimmed afterwards: 2 spaces and 28
    // letters remain, then 28 letters. Trimming first would give 30.
    const QString longText = QStringLiteral("  ") + QString(40, QLatin1Char('x'));
    translator->AppendMessage(QStringLiteral("K"), longText, QStringLiteral("Short "));
    EXPECT_EQ(translator->OrigStrField()->AsString(), QString(28, QLatin1Char('x')));
    EXPECT_EQ(translator->TrxStrField()->AsString(), QStringLiteral("Short"));
    // The short copies and the status are hidden columns, while the full translation stays
    // visible.
    EXPECT_FALSE(translator->OrigStrField()->Visible());
    EXPECT_FALSE(translator->StatusField()->Visible());
    EXPECT_TRUE(translator->TrxField()->Visible());
}

TEST_F(TranslatorTest, FindMessageRevivesRefreshesAndMarksChangedSources)
{
    UpdateMode(true);
    auto translator = Open();
    // AUTO keeps the automatic status that a message appended with a translation gets, and DONE is
    // set to translated. Both are then marked as deleted, so that each search below has something
    // to revive.
    translator->AppendMessage(QStringLiteral("AUTO"), QStringLiteral("Uno"), QStringLiteral("One"));
    translator->AppendMessage(QStringLiteral("DONE"), QStringLiteral("Due"), QStringLiteral("Two"));
    translator->SetRecordStatus(tsTradotto);
    translator->MarkAllDeleted();

    QString translation;
    // The original is unchanged and the translation is an automatic one, so the new text "One!"
    // replaces "One" and the deleted mark is removed.
    ASSERT_TRUE(translator->FindMessage(QStringLiteral("AUTO"), QStringLiteral("Uno"), QStringLiteral("One!"), translation));
    EXPECT_EQ(translation, QStringLiteral("One!"));
    EXPECT_EQ(translator->RecordStatus(), tsAutoTradotto);
    EXPECT_FALSE(translator->DeletedField()->AsBoolean());

    // The original of a finished translation has changed: the new original is stored, and the
    // record goes to tsDaVerificare so that someone checks whether "Two" still fits.
    ASSERT_TRUE(translator->FindMessage(QStringLiteral("DONE"), QStringLiteral("Due bis"), QStringLiteral("Two"), translation));
    EXPECT_EQ(translation, QStringLiteral("Two"));
    EXPECT_EQ(translator->RecordStatus(), tsDaVerificare);
    EXPECT_EQ(translator->OrigValueField()->AsString(), QStringLiteral("Due bis"));

    // A key that is not found must also empty the output, which still holds "Two" from the call
    // before.
    EXPECT_FALSE(translator->FindMessage(QStringLiteral("NONE"), QStringLiteral("x"), QString(), translation));
    EXPECT_TRUE(translation.isEmpty());
}

TEST_F(TranslatorTest, SaveInUpdateModeDropsRecordsStillMarkedDeleted)
{
    UpdateMode(true);
    auto translator = Open();
    translator->AppendMessage(QStringLiteral("KEEP"), QStringLiteral("Uno"), QStringLiteral("One"));
    translator->AppendMessage(QStringLiteral("DROP"), QStringLiteral("Due"), QStringLiteral("Two"));
    // This is the update cycle: mark every record, let FindMessage unmark those still in use, then
    // save, which drops the rest. Saving right after the marking would lose KEEP as well.
    translator->MarkAllDeleted();
    QString translation;
    translator->FindMessage(QStringLiteral("KEEP"), QStringLiteral("Uno"), QStringLiteral("One"), translation);
    translator->SaveReformatXMLUTF8(false);
    EXPECT_EQ(translator->RecordCount(), 1);
    // Reopening shows that the record is gone from the file and not just from memory.
    translator->Close();
    translator->OpenCDS();
    EXPECT_EQ(translator->RecordCount(), 1);
    EXPECT_TRUE(translator->FindTranslation(QStringLiteral("Message"), QStringLiteral("KEEP"), translation));
}

TEST_F(TranslatorTest, MarkAllDeletedOutsideUpdateModeMarksNothing)
{
    UpdateMode(true);
    auto translator = Open();
    translator->AppendMessage(QStringLiteral("K"), QStringLiteral("Uno"), QStringLiteral("One"));
    // The mode is switched off while the translator is open, so MarkAllDeleted must look at it
    // when called and not when the file was opened.
    SetupMultiLanguage(m_folder.Path(), mlEnglish, false);
    translator->MarkAllDeleted();
    EXPECT_FALSE(translator->DeletedField()->AsBoolean());
}

TEST_F(TranslatorTest, ActiveFilterShowsTheChosenStatuses)
{
    UpdateMode(true);
    auto translator = Open();
    AddMessage(*translator, QStringLiteral("A"), QStringLiteral("Uno"), QString(), tsDaTradurre);
    AddMessage(*translator, QStringLiteral("B"), QStringLiteral("Due"), QString(), tsDaVerificare);
    AddMessage(*translator, QStringLiteral("C"), QStringLiteral("Tre"), QStringLiteral("Three"), tsTradotto);
    translator->SetActiveFilter({tsDaVerificare, tsDaTradurre});
    // The filter lists "!" before "?" although the statuses were given the other way round.
    EXPECT_EQ(translator->Filter(), QStringLiteral("Status='!' or Status='?'"));
    EXPECT_TRUE(translator->Filtered());
    EXPECT_EQ(translator->RecordCount(), 2);
    // An empty set removes the filter and shows all 3 records; it does not mean that no status is
    // wanted.
    translator->SetActiveFilter({});
    EXPECT_FALSE(translator->Filtered());
    EXPECT_EQ(translator->RecordCount(), 3);
}

TEST_F(TranslatorTest, SaveWhileFilteredCoversEveryRecordAndKeepsTheFilter)
{
    UpdateMode(true);
    auto translator = Open();
    AddMessage(*translator, QStringLiteral("A"), QStringLiteral("Uno"), QString(), tsDaTradurre);
    AddMessage(*translator, QStringLiteral("B"), QStringLiteral("Due"), QStringLiteral("Two"), tsTradotto);
    AddMessage(*translator, QStringLiteral("C"), QStringLiteral("Tre"), QStringLiteral("Three"), tsTradotto);
    // Only A and B are found again, so C stays marked. The filter then hides both B and C, yet the
    // save must keep the one and drop the other.
    translator->MarkAllDeleted();
    QString translation;
    translator->FindMessage(QStringLiteral("A"), QStringLiteral("Uno"), QString(), translation);
    translator->FindMessage(QStringLiteral("B"), QStringLiteral("Due"), QStringLiteral("Two"), translation);
    translator->SetActiveFilter({tsDaTradurre});
    translator->SaveReformatXMLUTF8(false);
    EXPECT_TRUE(translator->Filtered());
    // Only A passes the filter, which is still in force after the save.
    EXPECT_EQ(translator->RecordCount(), 1);
    std::unique_ptr<TCDSTranslator> saved(TCDSTranslator::CreateCDSTranslator(nullptr, FileName(), mlEnglish));
    saved->ReadStatistics();
    // A and B were saved, with B as the translated one. A save limited to the visible records
    // would count a single message and none translated.
    EXPECT_EQ(saved->TotMessages, 2);
    EXPECT_EQ(saved->MsgTranslated, 1);
}

TEST_F(TranslatorTest, IgnoringAndRestoringUntranslatedRecords)
{
    UpdateMode(true);
    auto translator = Open();
    AddMessage(*translator, QStringLiteral("A"), QStringLiteral("Uno"), QString(), tsDaTradurre);
    AddMessage(*translator, QStringLiteral("B"), QStringLiteral("Due"), QStringLiteral("Two"), tsTradotto);
    translator->IgnoreAllUntranslated(true);
    // Recounts from the records in memory, so that this check does not depend on the file.
    translator->CountStatistics();
    EXPECT_EQ(translator->MsgToIgnore, 1);
    EXPECT_TRUE(translator->LogChanges());
    std::unique_ptr<TCDSTranslator> saved(TCDSTranslator::CreateCDSTranslator(nullptr, FileName(), mlEnglish));
    // The case itself never calls a save, so the ignored record is in the file because
    // IgnoreAllUntranslated(true) wrote it.
    saved->ReadStatistics();
    EXPECT_EQ(saved->MsgToIgnore, 1);

    translator->UntranslateAllIgnored(false);
    translator->CountStatistics();
    EXPECT_EQ(translator->MsgToIgnore, 0);
    // Only ignored records are reset: B was translated and must keep its status.
    EXPECT_EQ(translator->MsgTranslated, 1);
}

TEST_F(TranslatorTest, MemoFieldsShowAPreviewAndEditTheWholeText)
{
    UpdateMode(true);
    auto translator = Open();
    const QString longText = QString(300, QLatin1Char('a'));
    translator->AppendMessage(QStringLiteral("K"), longText, QStringLiteral("a\r\nb"));
    ASSERT_NE(qobject_cast<TTrxMemoField *>(translator->OrigValueField()), nullptr);
    // The preview stops at 250 characters and adds "...", while Text gives all 300, so editing
    // never starts from a shortened value.
    EXPECT_EQ(translator->OrigValueField()->DisplayText(), QString(250, QLatin1Char('a')) + QStringLiteral("..."));
    EXPECT_EQ(translator->OrigValueField()->Text(), longText);
    // A line break is shown as " | " to keep the preview on one line; the text for editing keeps
    // its real line break.
    EXPECT_EQ(translator->TrxField()->DisplayText(), QStringLiteral("a | b"));
    EXPECT_EQ(translator->TrxField()->Text(), QStringLiteral("a\r\nb"));
}

TEST_F(TranslatorTest, PropertyTextIsLeftToTheWindowLayer)
{
    auto translator = Open();
    QObject component;
    // The old content shows that the output is emptied even though the answer is false. The
    // property asked for does exist on every QObject, so the refusal is not due to an unknown
    // name.
    QString text = QStringLiteral("stale");
    EXPECT_FALSE(translator->GetPropertyText(&component, QStringLiteral("objectName"), text));
    EXPECT_TRUE(text.isEmpty());
}

} // namespace
