/*
 * These tests pin down how an exposer turns ordinary objects into data set records. A subject is
 * set on a closed exposer, Open derives the fields from the subject's class, and the tests then
 * compare field names, values and error texts with the objects behind them. Values travel both
 * ways: reads fill a record buffer from the object, while Post or SaveRecord writes the buffer
 * back. Model settings and the connector's Unicode choice come from the shared fixture, so several
 * tests change them before opening an exposer. The Italian and English messages are compared word
 * for word and belong to the expected behaviour.
 */
#include "PartFixtures.h"
#include "PresentationFixtures.h"
#include "VorantAccessors.h"
#include "VorantBlobStream.h"
#include "VorantCustomExposer.h"

#include "Classes.h"
#include "DataSource.h"
#include "FormatSettings.h"
#include "StringList.h"
#include "TypInfo.h"
#include "Variants.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

QStringList FieldNames(const TDataSet &dataSet)
{
    return dataSet.GetFieldNames();
}

// Three plain objects A, B, C in a list, shown in content mode.
struct TPlainRecords
{
    // The exposer is set up but left closed, so that a test can still change the list or attach a
    // data source before calling Open.
    TPlainRecords()
    {
        for (const char *name : {"A", "B", "C"}) {
            Objects.push_back(std::make_unique<TPresPlain>(QString::fromLatin1(name), 0));
            List.Add(Objects.back().get());
        }
        Exposer.SetSubject(&Subject);
        Exposer.SetMode(amContent);
        Exposer.SetObjectClass(&TPresPlain::staticMetaObject);
    }

    // The order of these members matters. Subject takes the address of List, which must therefore
    // come first, and because destruction runs in reverse, the exposer goes before the subject,
    // the list and the objects. List holds raw pointers; Objects owns what they point to.
    std::vector<std::unique_ptr<TPresPlain>> Objects;
    TList List;
    TVorantListSubject Subject{&List};
    TTestExposer Exposer;
};

// Joins the entries with commas so that one comparison covers both content and order. Nothing is
// quoted, so an entry holding a comma would look like two.
QString TextOf(const TStrings &strings)
{
    QStringList texts;
    for (int i = 0; i < strings.Count(); ++i)
        texts << strings.Strings(i);
    return texts.join(QLatin1Char(','));
}

} // namespace

class VorantCustomExposer : public VorantPresentationFixture
{
protected:
    // Held as a member so that the scope lasts for the whole test body. As a member of the derived
    // class it is destroyed before anything the base fixture holds.
    std::unique_ptr<TModelClassScope> OtherModel = AddOtherModel();
};

// ---------------------------------------------------------------------------------------
// Fields

TEST_F(VorantCustomExposer, FieldsFollowThePublishedPropertiesSortedIgnoringCase)
{
    TPresFields object;
    TPresTitle title;
    object.Owner = &title;
    TTestExposer exposer;
    exposer.SetSubject(&object);
    exposer.Open();
    // With case ignored, "alias" sorts before "Code"; a plain character comparison would put the
    // capitals first. The referenced object shows through its own property as the dotted name
    // Owner.Title, while Owner itself is absent under the default options.
    EXPECT_EQ(FieldNames(exposer), (QStringList{"alias", "Code", "Name", "Owner.Title"}));
    EXPECT_EQ(exposer.FieldByName(QStringLiteral("Code"))->DataType(), ftInteger);
    EXPECT_EQ(exposer.FieldByName(QStringLiteral("Name"))->DataType(), ftString);
    exposer.Close();

    // The options change while the exposer is closed, and the next Open builds the field list from
    // them. Both flags are set together, so this test does not tell which of them brings in Owner
    // and which Self.
    exposer.SetFieldOptions(TVorantExposerFieldOptions(foObjects | foThorough));
    exposer.Open();
    EXPECT_EQ(FieldNames(exposer), (QStringList{"alias", "Code", "Name", "Owner", "Owner.Title", "Self"}));
    EXPECT_EQ(exposer.FieldByName(QStringLiteral("Owner"))->DataType(), ftInteger);
    EXPECT_EQ(exposer.FieldByName(QStringLiteral("Self"))->DataType(), ftInteger);
    QVariant value;
    // The field type says integer, but the value carries an object pointer, which on a 64-bit
    // platform does not fit a 32-bit integer. FieldData has to hand over the variant whole for
    // VarToObject to find the same object again.
    ASSERT_TRUE(exposer.FieldData(exposer.FieldByName(QStringLiteral("Self")), value));
    EXPECT_EQ(VarToObject(value), &object) << "the object itself, never cut to 32 bits";
    ASSERT_TRUE(exposer.FieldData(exposer.FieldByName(QStringLiteral("Owner")), value));
    EXPECT_EQ(VarToObject(value), &title);
    // The fields give the objects on, as a look-up box's keys, and take one back.
    EXPECT_EQ(VarToObject(exposer.FieldByName(QStringLiteral("Self"))->AsVariant()), &object);
    EXPECT_EQ(VarToObject(exposer.FieldByName(QStringLiteral("Owner"))->AsVariant()), &title);
    TPresTitle other;
    exposer.Edit();
    // The way back takes the same kind of variant: the pointer goes into the record in Edit, and
    // Post stores it in the object's Owner property.
    exposer.FieldByName(QStringLiteral("Owner"))->SetAsVariant(VarFromObject(&other));
    exposer.Post();
    EXPECT_EQ(object.Owner, &other);
}

TEST_F(VorantCustomExposer, StringsTakeSizeWidthAndLabelFromTheModelOr255And12)
{
    TPresFields plain;
    TTestExposer exposer;
    exposer.SetSubject(&plain);
    exposer.Open();
    TField *name = exposer.FieldByName(QStringLiteral("Name"));
    // This class gets no size or width from a model, so the defaults 255 and 12 apply. The
    // modelled class further down gets 200, 30 and its own label instead.
    EXPECT_EQ(name->Size(), 255);
    EXPECT_EQ(name->DisplayWidth(), 12);

    TVorantRef<TPresItem> item = Item(QStringLiteral("x"));
    TTestExposer modelled;
    modelled.SetSubject(item.Get());
    modelled.Open();
    name = modelled.FieldByName(QStringLiteral("Name"));
    EXPECT_EQ(name->Size(), 200);
    EXPECT_EQ(name->DisplayWidth(), 30);
    EXPECT_EQ(name->DisplayLabel(), QStringLiteral("Nome"));
}

TEST_F(VorantCustomExposer, MemosAndTextsFollowTheConnectorsUnicodeSetting)
{
    TVorantRef<TPresItem> item = Item(QStringLiteral("x"));
    for (bool unicode : {false, true}) {
        Connector.SetUseUnicode(unicode);
        // A new exposer in each pass makes its fields under the setting just given to the
        // connector, with none left over from the pass before.
        TTestExposer exposer;
        exposer.SetSubject(item.Get());
        exposer.Open();
        EXPECT_EQ(exposer.FieldByName(QStringLiteral("Notes"))->DataType(), unicode ? ftWideMemo : ftMemo);
        EXPECT_EQ(exposer.FieldByName(QStringLiteral("Name"))->DataType(), unicode ? ftWideString : ftString);
    }
}

TEST_F(VorantCustomExposer, UnicodeAgainstTheConnectorIsRefused)
{
    TVorantRef<TPresItem> item = Item(QStringLiteral("x"));
    TTestExposer exposer;
    exposer.SetSubject(item.Get());
    // Called for its effect alone, as the result is dropped. The Unicode check below compares the
    // exposer with the connector in use.
    exposer.Accessor();
    // Turning Unicode off must be accepted: this call stands outside the try block, so an
    // exception here would fail the test. The clash comes from turning it on.
    exposer.SetUseUnicode(false);
    try {
        exposer.SetUseUnicode(true);
        // FAIL leaves the test function at once with a recorded failure. It does not throw, so the
        // catch block cannot mistake it for the expected error.
        FAIL() << "the connector keeps Unicode off";
    } catch (const EVorantError &error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("Errore: Unicode dell'exposer non corrisponde a Unicode del connector in uso."));
    }
}

TEST_F(VorantCustomExposer, ContainersBecomeDataSetFields)
{
    TVorantRef<TPresHolder> holder = Holder();
    TTestExposer exposer;
    exposer.SetSubject(holder.Get());
    exposer.Open();
    ASSERT_TRUE(exposer.FindField(QStringLiteral("Items")));
    EXPECT_EQ(exposer.FieldByName(QStringLiteral("Items"))->DataType(), ftDataSet);
}

TEST_F(VorantCustomExposer, ClassesReferringToEachOtherAddTheirFieldsOnce)
{
    TPresA a;
    TTestExposer exposer;
    exposer.SetSubject(&a);
    exposer.Open();
    // TPresA leads to B, and B leads back to A. The walk goes through B to B.A.Name and stops
    // there: B.A.B would start the circle again, so it is left out unless a handler asks for it.
    EXPECT_EQ(FieldNames(exposer), (QStringList{"B.A.Name", "B.Value", "Name"}));
    exposer.Close();

    // The handler gets the full dotted path and may overrule the decision through its last
    // argument. It answers for B.A.B alone, so that one level opens and gives B.A.B.Value, while
    // B.A.B.A stays shut.
    exposer.OnIncludeField = [](QObject *, const QString &name, bool &include) {
        if (name == QLatin1String("B.A.B"))
            include = true;
    };
    exposer.Open();
    EXPECT_TRUE(exposer.FindField(QStringLiteral("B.A.B.Value"))) << "asked for: one level more";
    EXPECT_FALSE(exposer.FindField(QStringLiteral("B.A.B.A.Name")));
}

TEST_F(VorantCustomExposer, IdAndClassIdKeepIndexedAttributesOutOfTheKey)
{
    TVorantRef<TPresItem> item = Item(QStringLiteral("x"));
    TTestExposer exposer;
    exposer.SetSubject(item.Get());
    exposer.Open();
    // The exposer is captured by reference, and FieldByName looks the field up on each call, so
    // this may be used only while the exposer is open.
    const auto inKey = [&exposer](const char *name) {
        return exposer.FieldByName(QString::fromLatin1(name))->ProviderFlags().testFlag(pfInKey);
    };
    EXPECT_TRUE(inKey("Id"));
    // An indexed attribute joins the key as long as the class has no ClassId field. Name, which is
    // not in the key, shows that being a field is not enough.
    EXPECT_TRUE(inKey("Code")) << "indexed, and ClassId is missing";
    EXPECT_FALSE(inKey("Name"));

    // TPresKeyed takes TPresItem as its parent in the model and has a ClassId field. Id and
    // ClassId then make up the key, and the same Code attribute that was in it above drops out.
    TModelClassScope keyedModel("TPresKeyed", {});
    keyedModel.Metadata()->SetParentName(QStringLiteral("TPresItem"));
    TVorantRef<TPresKeyed> keyed = VorantCreate<TPresKeyed>(&Connector);
    TTestExposer both;
    both.SetSubject(keyed.Get());
    both.Open();
    EXPECT_TRUE(both.FieldByName(QStringLiteral("Id"))->ProviderFlags().testFlag(pfInKey));
    EXPECT_TRUE(both.FieldByName(QStringLiteral("ClassId"))->ProviderFlags().testFlag(pfInKey));
    EXPECT_FALSE(both.FieldByName(QStringLiteral("Code"))->ProviderFlags().testFlag(pfInKey));
}

// ---------------------------------------------------------------------------------------
// Cursor

TEST_F(VorantCustomExposer, ReadingWalksTheRecordsAndStopsAtEitherEnd)
{
    TPlainRecords records;
    TTestExposer &exposer = records.Exposer;
    exposer.Open();
    QStringList names;
    for (; !exposer.Eof(); exposer.Next())
        names << exposer.FieldByName(QStringLiteral("Name"))->AsString();
    EXPECT_EQ(names, (QStringList{"A", "B", "C"}));
    EXPECT_EQ(exposer.RecordCount(), 3);

    // The buffer is fetched once and passed to ReadRecord directly, which moves the exposer's
    // cursor and fills the buffer without going through Next or Prior.
    TRecordBuffer buffer = exposer.Current();
    exposer.First();
    EXPECT_EQ(exposer.CurrentObject(), records.Objects[0].get());
    // First put the cursor on record 1, so two reads reach records 2 and 3, and the third runs
    // past the end.
    EXPECT_EQ(exposer.ReadRecord(buffer, gmNext, false), grOK);
    EXPECT_EQ(exposer.ReadRecord(buffer, gmNext, false), grOK);
    EXPECT_EQ(exposer.ReadRecord(buffer, gmNext, false), grEOF);
    // Past the end the cursor stands at count plus one, here 3 + 1 = 4, and the buffer is marked
    // as holding no record. That position is what lets the gmPrior read below come back to record
    // 3 and not to record 2.
    EXPECT_EQ(exposer.CurrentRecNo(), 4);
    EXPECT_EQ(buffer->RecordNumber, -1);
    EXPECT_EQ(buffer->UpdateStatus, usDeleted);
    EXPECT_EQ(exposer.ReadRecord(buffer, gmPrior, false), grOK);
    EXPECT_EQ(exposer.CurrentRecNo(), 3);
    // The bookmark carries the object's own pointer, so it identifies the object and not just a
    // position in the list.
    EXPECT_EQ(TVorantBookmark::FromBytes(buffer->Bookmark).Instance, records.Objects[2].get());
}

// A grid's window of records leaves the cursor on the last record it read, not on the
// current one: a move to any record, that one included, must land there. The window is as
// long as the list, so that no read past the end moves the cursor off the last record.
TEST_F(VorantCustomExposer, SettingRecNoMovesToThatRecordWhereverTheCursorStands)
{
    TPlainRecords records;
    TTestExposer &exposer = records.Exposer;
    TDataSource source;
    source.SetDataSet(&exposer);
    // Declared after the source and the exposer, so the link is destroyed before the two it
    // depends on.
    TDataLink window;
    window.SetDataSource(&source);
    window.SetBufferCount(3);
    exposer.Open();
    ASSERT_EQ(exposer.RecNo(), 1);
    // Starting from record 1, the sequence covers a jump forward, a jump back, a single step, a
    // move to the record already current, and one more step. RecNo counts from 1 and Objects from
    // 0, hence the recNo - 1 below.
    for (int recNo : {3, 1, 2, 2, 3}) {
        exposer.SetRecNo(recNo);
        EXPECT_EQ(exposer.RecNo(), recNo);
        EXPECT_EQ(exposer.CurrentObject(), records.Objects[recNo - 1].get()) << recNo;
    }
}

TEST_F(VorantCustomExposer, AnEmptyListHasNoCurrentObject)
{
    TList list;
    TVorantListSubject subject(&list);
    TTestExposer exposer;
    exposer.SetSubject(&subject);
    exposer.SetMode(amContent);
    exposer.SetObjectClass(&TPresPlain::staticMetaObject);
    exposer.Open();
    EXPECT_TRUE(exposer.IsEmpty());
    // Records count from 1, so 0 stands for having no record at all.
    EXPECT_EQ(exposer.RecNo(), 0);
    EXPECT_EQ(exposer.CurrentObject(), nullptr);
}

TEST_F(VorantCustomExposer, ObjectModeShowsTheSubjectAndAMissingObjectRaises)
{
    TPresPlain plain(QStringLiteral("P"), 1);
    TTestExposer single;
    // No mode or object class is set here: without them the subject itself is the single record.
    single.SetSubject(&plain);
    single.Open();
    EXPECT_EQ(single.RecordCount(), 1);
    EXPECT_EQ(single.CurrentObject(), &plain);

    TPlainRecords records;
    // The list becomes A, null, B, C. Open has to succeed, since it stands outside the try block
    // and record 1 is still A; Next then meets the gap. The message counts from 1, so list index 1
    // is record 2.
    records.List.Insert(1, nullptr);
    records.Exposer.Open();
    try {
        records.Exposer.Next();
        FAIL() << "record 2 has no object";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Critical error: object not found at record n.2!"));
    }
}

// ---------------------------------------------------------------------------------------
// Record data

TEST_F(VorantCustomExposer, ARecordWrittenBackLeavesTheObjectUnchangedUnderEitherLocale)
{
    // Three characters repeated 100 times make 300, more than the field size of 255 checked below,
    // so a cut at the field size would show. The accented letter and the euro sign also take more
    // than one byte each in UTF-8.
    const QString text = QString(QStringLiteral("è€x")).repeated(100);
    for (const char *locale : {"C", "it_IT"}) {
        // The two locales differ in their decimal separator, a point for C and a comma for it_IT.
        // A value that went through text with mismatched settings would come back altered or fail
        // to convert.
        TFormatSettingsScope scope{QLocale(QString::fromLatin1(locale))};
        TVorantRef<TPresRecordItem> object = VorantCreate<TPresRecordItem>(&Connector);
        object->SetText(text);
        // One third has no exact decimal form, so it comes back equal only if no digits are lost
        // on the way. The time below, with its milliseconds, tests dates in the same manner.
        object->SetRatio(1.0 / 3.0);
        object->SetPrice(Currency::FromRaw(12345));
        object->SetBorn(EncodeDateTime(2024, 2, 29, 13, 45, 7, 891));
        object->SetKind(TPresRecord::pkLarge);
        object->SetFlag(true);
        // Clears the change mark left by the setters above, so that IsChanged after SaveRecord
        // speaks for the write-back alone.
        object->Unchanged();

        TTestExposer exposer;
        exposer.SetSubject(object.Get());
        exposer.Open();
        TField *textField = exposer.FieldByName(QStringLiteral("Text"));
        EXPECT_EQ(textField->Size(), 255);
        EXPECT_EQ(textField->AsString(), text) << "the whole text, not its first 255 characters";
        EXPECT_EQ(exposer.FieldByName(QStringLiteral("Kind"))->AsInteger(), 2);
        EXPECT_EQ(exposer.FieldByName(QStringLiteral("Price"))->AsCurrency(), Currency::FromRaw(12345));
        EXPECT_TRUE(exposer.FieldByName(QStringLiteral("Flag"))->AsBoolean());

        // The record is written straight from the buffer, with no Edit or Post and no value
        // touched. Whatever differs afterwards was caused by reading and writing.
        exposer.SaveRecord(exposer.Current(), object.Get());
        EXPECT_FALSE(object->IsChanged()) << locale;
        EXPECT_EQ(object->Text(), text);
        EXPECT_EQ(object->Ratio(), 1.0 / 3.0);
        EXPECT_EQ(object->Born(), EncodeDateTime(2024, 2, 29, 13, 45, 7, 891));
        EXPECT_EQ(object->Kind(), TPresRecord::pkLarge);
    }
}

TEST_F(VorantCustomExposer, ABooleanFieldWritesTrueOrFalseBack)
{
    TVorantRef<TPresRecordItem> object = VorantCreate<TPresRecordItem>(&Connector);
    TTestExposer exposer;
    exposer.SetSubject(object.Get());
    exposer.Open();
    TField *flag = exposer.FieldByName(QStringLiteral("Flag"));
    EXPECT_EQ(flag->DataType(), ftBoolean);
    // FieldNo counts from 1 while Values is indexed from 0. Setting the slot directly bypasses the
    // field object, so the write-back is tested without editing.
    exposer.Current()->Values[flag->FieldNo() - 1] = true;
    exposer.SaveRecord(exposer.Current(), object.Get());
    EXPECT_TRUE(object->Flag());
}

TEST_F(VorantCustomExposer, MidnightIsAValueOnlyForRequiredTimes)
{
    TPresRecord record;
    TTestExposer exposer;
    exposer.SetSubject(&record);
    exposer.Open();
    // The rows show three rules for a zero value. Hour counts as midnight once it is required.
    // Born, which holds date and time, needs an edit mask for a time as well as being required.
    // Day stays empty even when required.
    const struct {
        const char *Field;
        bool Required;
        const char *EditMask;
        bool HasValue;
    } rows[] = {
        {"Hour", true, "", true},
        {"Hour", false, "", false},
        {"Born", true, "!99:99;1; ", true},
        {"Born", true, "!99:99:99;1; ", true},
        {"Born", false, "!99:99;1; ", false},
        {"Born", true, "", false},
        {"Day", true, "", false},
    };
    for (const auto &row : rows) {
        TField *field = exposer.FieldByName(QString::fromLatin1(row.Field));
        // Both properties are set for each row because the rows share field objects: Born, for
        // instance, would otherwise keep the mask of an earlier row.
        field->SetRequired(row.Required);
        field->SetEditMask(QString::fromLatin1(row.EditMask));
        QVariant value;
        EXPECT_EQ(exposer.FieldData(field, value), row.HasValue) << row.Field << " " << row.Required << " " << row.EditMask;
    }
    record.Day = TDate(EncodeDate(2000, 1, 1));
    // The object was changed behind the exposer's back, so it must be read again before the new
    // date can be expected in the record.
    exposer.Refresh();
    QVariant value;
    EXPECT_TRUE(exposer.FieldData(exposer.FieldByName(QStringLiteral("Day")), value));
    EXPECT_EQ(exposer.FieldByName(QStringLiteral("Day"))->AsDateTime(), EncodeDate(2000, 1, 1));
}

// ---------------------------------------------------------------------------------------
// Errors

TEST_F(VorantCustomExposer, FieldErrorsNameValueAndFieldAndKeepTheirCause)
{
    TPresRecord record;
    TTestExposer exposer;
    exposer.SetSubject(&record);
    exposer.Open();
    TField *code = exposer.FieldByName(QStringLiteral("Code"));
    // Puts a text that is no number into the slot of an integer field. The error then arises in
    // SaveRecord, where the value is converted for the object.
    exposer.Current()->Values[code->FieldNo() - 1] = QStringLiteral("abc");
    try {
        exposer.SaveRecord(exposer.Current(), &record);
        FAIL() << "abc is no integer";
    } catch (const EVorantError &error) {
        // The cause must exist before its message is used below. Taking the last part of the
        // expected text from the cause keeps the test independent of how the conversion words its
        // error.
        ASSERT_TRUE(error.InnerException());
        EXPECT_EQ(error.Message(), QStringLiteral("Errore di scrittura del valore 'abc' nel campo Code: %1")
                                       .arg(error.InnerException()->Message()));
    }

    int handled = 0;
    exposer.OnFieldError = [&handled](QObject *, const Exception &, TField *, const QVariant &, bool write,
                                      bool &isHandled) {
        // Adds 1 for a failed write and 0 for a failed read, so the final count of 1 also proves
        // which direction was reported.
        handled += write;
        isHandled = true;
    };
    // The buffer still holds abc, so the same write fails again. This time the handler marks the
    // error as handled and SaveRecord carries on.
    EXPECT_NO_THROW(exposer.SaveRecord(exposer.Current(), &record));
    EXPECT_EQ(handled, 1);

    // The handler has to go first, or it would swallow the read error that the next part expects
    // to be thrown.
    exposer.OnFieldError = nullptr;
    // Translation runs for reads and writes alike, so the write flag and the field name narrow the
    // failure to reading Code.
    exposer.OnTranslate = [](QObject *, TField *field, QVariant &, bool write) {
        if (!write && field->FieldName() == QLatin1String("Code"))
            throw EConvertError(QStringLiteral("no code"));
    };
    try {
        exposer.Refresh();
        FAIL() << "the read fails";
    } catch (const EVorantError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Errore di lettura del valore del campo 'Code': no code"));
    }
}

TEST_F(VorantCustomExposer, TheSilentAbortIsNeverHandled)
{
    TPresRecord record;
    TTestExposer exposer;
    exposer.SetSubject(&record);
    exposer.Open();
    int asked = 0;
    // This handler would accept whatever it is asked about. A count of 0 therefore shows that
    // EAbort passes it by, and the EAbort expected below shows that it is not wrapped in another
    // error either.
    exposer.OnFieldError = [&asked](QObject *, const Exception &, TField *, const QVariant &, bool, bool &handled) {
        ++asked;
        handled = true;
    };
    exposer.OnTranslate = [](QObject *, TField *, QVariant &, bool write) {
        if (write)
            Abort();
    };
    EXPECT_THROW(exposer.SaveRecord(exposer.Current(), &record), EAbort);
    EXPECT_EQ(asked, 0);
}

TEST_F(VorantCustomExposer, AnObjectOfAnotherClassIsRefused)
{
    TVorantRef<TTestItem> item = NewItem();
    TVorantRef<TOther> other = VorantCreate<TOther>(&Connector);
    TTestExposer exposer;
    exposer.SetSubject(item.Get());
    exposer.Open();
    try {
        // The exposer was opened on a TTestItem, so its record does not fit a TOther. The class
        // check has to come before the values are written.
        exposer.SaveRecord(exposer.Current(), other.Get());
        FAIL() << "TOther is no TTestItem";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Classe TOther inattesa. Prevista classe TTestItem"));
    }
}

TEST_F(VorantCustomExposer, FieldStringsListAnEnumerationsNames)
{
    TPresRecord record;
    record.Kind = TPresRecord::pkSmall;
    TTestExposer exposer;
    exposer.SetSubject(&record);
    exposer.Open();
    TStringList strings;
    // The result is the position of the current value among the names: pkSmall comes second, so 1.
    EXPECT_EQ(exposer.GetFieldStrings(exposer.FieldByName(QStringLiteral("Kind")), strings), 1);
    EXPECT_EQ(TextOf(strings), QStringLiteral("pkNone,pkSmall,pkLarge"));
    // A field without an enumeration gives -1 and also empties the list, which still held the
    // three names from the call before. A null field is accepted and gives -1 too.
    EXPECT_EQ(exposer.GetFieldStrings(exposer.FieldByName(QStringLiteral("Text")), strings), -1);
    EXPECT_EQ(strings.Count(), 0);
    EXPECT_EQ(exposer.GetFieldStrings(nullptr, strings), -1);
}

TEST_F(VorantCustomExposer, ValidCharactersComeFromTheModel)
{
    TVorantRef<TPresItem> item = Item(QStringLiteral("7"));
    // The rows cover a range, single characters, a mix with Chinese characters and a Chinese
    // range. In the first, '/' and ':' are the direct neighbours of '0' and '9', so a bound off by
    // one would show. In the second, plain a and e must not pass for their accented forms.
    const struct {
        const char *Valid;
        const char16_t *Accepted;
        const char16_t *Refused;
    } rows[] = {
        {"0..9", u"059", u"a/:"},
        {"àè", u"è", u"ae"},
        {"a漢", u"a漢", u"b字"},
        {"一..龥", u"漢字", u"a€"},
    };
    for (const auto &row : rows) {
        ItemModel->Attribute("Name")->SetValidCharsString(QString::fromUtf8(row.Valid));
        TTestExposer exposer;
        exposer.SetSubject(item.Get());
        exposer.Open();
        TField *name = exposer.FieldByName(QStringLiteral("Name"));
        for (const QChar ch : QString::fromUtf16(row.Accepted))
            EXPECT_TRUE(name->IsValidChar(ch)) << row.Valid << " " << QString(ch).toStdString();
        for (const QChar ch : QString::fromUtf16(row.Refused))
            EXPECT_FALSE(name->IsValidChar(ch)) << row.Valid << " " << QString(ch).toStdString();
    }
}

// A record's field finds what it reads once for its metadata and its value: records whose
// objects change class on the way, in either direction, each read their own object's values
// with the model's settings of its class.
TEST_F(VorantCustomExposer, RecordsOfAlternatingClassesReadTheirOwnValuesAndSettings)
{
    ItemModel->Attribute("Name")->SetValidCharsString(QStringLiteral("0..9"));
    TModelClassScope keyedModel("TPresKeyed", {});
    keyedModel.Metadata()->SetParentName(QStringLiteral("TPresItem"));
    TVorantRef<TPresHolder> holder = Holder();
    // Odd codes make a TPresItem and even ones a TPresKeyed, so each step between records changes
    // the class. The name is eleven times the code, for example 2 gives "22", so a value read from
    // the wrong object stands out.
    for (int code : {1, 2, 3, 4}) {
        TVorantRef<TPresItem> item = code % 2 ? VorantCreate<TPresItem>(&Connector)
                                              : TVorantRef<TPresItem>(VorantCreate<TPresKeyed>(&Connector));
        item->SetName(QString::number(code * 11));
        item->SetCode(code);
        holder->_Items->Add(item.Detach());
    }
    TTestExposer exposer;
    exposer.SetSubject(holder.Get());
    exposer.SetMode(amContent);
    exposer.SetContainerName(QStringLiteral("Items"));
    // The common base class is named here, which lets the container show objects of both classes
    // side by side.
    exposer.SetObjectClass(&TPresItem::staticMetaObject);
    exposer.Open();
    const auto shown = [&exposer] {
        TField *name = exposer.FieldByName(QStringLiteral("Name"));
        // The valid characters were set on the TPresItem model alone. Checking them at each record
        // shows that TPresKeyed takes them from its parent.
        EXPECT_TRUE(name->IsValidChar(QLatin1Char('5')));
        EXPECT_FALSE(name->IsValidChar(QLatin1Char('b')));
        return name->AsString() + QLatin1Char('/') + exposer.FieldByName(QStringLiteral("Code"))->AsString() + QLatin1Char('/')
            + QString::fromLatin1(exposer.CurrentObject()->metaObject()->className());
    };
    QStringList forward;
    for (exposer.First(); !exposer.Eof(); exposer.Next())
        forward << shown();
    EXPECT_EQ(forward, (QStringList{"11/1/TPresItem", "22/2/TPresKeyed", "33/3/TPresItem", "44/4/TPresKeyed"}));
    QStringList backward;
    for (exposer.Last(); !exposer.Bof(); exposer.Prior())
        backward << shown();
    EXPECT_EQ(backward, (QStringList{"44/4/TPresKeyed", "33/3/TPresItem", "22/2/TPresKeyed", "11/1/TPresItem"}));
}

// What a field reads is found once and kept while its class, name and metadata hold: an
// exposer opened again over another class reads that class's properties at the same field
// numbers, and the model's settings as they are at each record.
TEST_F(VorantCustomExposer, AReopenedExposerReadsTheNewClassAndTheModelsLatestSettings)
{
    TVorantRef<TPresItem> item = Item(QStringLiteral("7"), 3);
    TPresPlain plain(QStringLiteral("P"), 5);
    TPresTitle title;
    title.Title = QStringLiteral("T");
    TTestExposer exposer;
    // Gives name and value of the fields in their order, so one comparison covers which fields
    // exist, where they stand and what they read.
    const auto texts = [&exposer] {
        QStringList shown;
        for (int f = 0; f < exposer.Fields().Count(); ++f)
            shown << exposer.Fields()[f]->FieldName() + QLatin1Char('=') + exposer.Fields()[f]->AsString();
        return shown;
    };
    ItemModel->Attribute("Name")->SetValidCharsString(QStringLiteral("0..9"));
    exposer.SetSubject(item.Get());
    exposer.Open();
    EXPECT_TRUE(exposer.FieldByName(QStringLiteral("Name"))->IsValidChar(QLatin1Char('5')));
    EXPECT_FALSE(exposer.FieldByName(QStringLiteral("Name"))->IsValidChar(QLatin1Char('b')));
    exposer.Close();
    // Class and field names stay the same between the two openings and just the model's setting
    // changes, so a setting kept from the first opening would fail the checks below.
    ItemModel->Attribute("Name")->SetValidCharsString(QStringLiteral("a..z"));
    exposer.Open();
    EXPECT_TRUE(exposer.FieldByName(QStringLiteral("Name"))->IsValidChar(QLatin1Char('b')));
    EXPECT_FALSE(exposer.FieldByName(QStringLiteral("Name"))->IsValidChar(QLatin1Char('5')));
    EXPECT_TRUE(texts().contains(QStringLiteral("Name=7"))) << texts().join(QLatin1Char(' ')).toStdString();
    exposer.Close();

    // Going back to plain at the end matters as much as the first change: the first field is Code,
    // then Title, then Code again, and must read the right property each time.
    for (QObject *subject : std::initializer_list<QObject *>{&plain, &title, &plain}) {
        exposer.SetSubject(subject);
        // Empties the field definitions and marks them as out of date, so that Open builds them
        // from the new subject's class and not from the one before.
        exposer.FieldDefs().Clear();
        exposer.FieldDefs().SetUpdated(false);
        exposer.Open();
        const QStringList expected = subject == &plain ? QStringList{"Code=5", "Name=P"} : QStringList{"Title=T"};
        EXPECT_EQ(texts(), expected);
        exposer.Close();
    }
}

// ---------------------------------------------------------------------------------------
// Blob streams

TEST_F(VorantCustomExposer, MemoStreamsReadTheTextBack)
{
    const QString text = QStringLiteral("Grüße 漢字 €");
    TVorantRef<TPresItem> item = Item(QStringLiteral("x"));
    item->SetNotes(text);
    TTestExposer exposer;
    exposer.SetSubject(item.Get());
    exposer.Open();
    TField *notes = exposer.FieldByName(QStringLiteral("Notes"));
    EXPECT_EQ(notes->AsString(), text);
    std::unique_ptr<TStream> stream = exposer.CreateBlobStream(notes, bmRead);
    QByteArray bytes(64, '\0');
    // Read returns the number of bytes it delivered, and the array is cut to that. The ten
    // characters take 18 bytes in UTF-8, well within the 64 provided; a further read gives 0, the
    // sign of the end.
    bytes.truncate(int(stream->Read(bytes.data(), bytes.size())));
    EXPECT_EQ(QString::fromUtf8(bytes), text);
    EXPECT_EQ(stream->Read(bytes.data(), 1), 0);
}

TEST_F(VorantCustomExposer, SeekingBeforeTheStartStopsAtZero)
{
    TVorantRef<TPresItem> item = Item(QStringLiteral("x"));
    item->SetNotes(QStringLiteral("abcd"));
    TTestExposer exposer;
    exposer.SetSubject(item.Get());
    exposer.Open();
    std::unique_ptr<TStream> stream = exposer.CreateBlobStream(exposer.FieldByName(QStringLiteral("Notes")), bmRead);
    // The text is four bytes long. Ten back from the end would be -6 and is held at 0, and one
    // back gives 3. Going on by 2 from there gives 5, so a position past the end is allowed.
    EXPECT_EQ(stream->Seek(-10, soEnd), 0);
    EXPECT_EQ(stream->Seek(-1, soEnd), 3);
    EXPECT_EQ(stream->Seek(2, soCurrent), 5);
}

TEST_F(VorantCustomExposer, WritingABlobNeedsAWritableFieldInEditing)
{
    TVorantRef<TPresItem> item = Item(QStringLiteral("x"));
    TTestExposer exposer;
    exposer.SetSubject(item.Get());
    exposer.Open();
    TField *notes = exposer.FieldByName(QStringLiteral("Notes"));
    notes->SetReadOnly(true);
    // Returns the message of the refusal, or an empty text if the stream was created after all, so
    // that an unexpected success fails the comparison.
    const auto writeError = [&exposer, notes]() {
        try {
            exposer.CreateBlobStream(notes, bmWrite);
        } catch (const EDatabaseError &error) {
            return error.Message();
        }
        return QString();
    };
    // Both obstacles are present at this point, as the field is read-only and the exposer is not
    // editing. The message shows that the field is checked first; with that lifted, the editing
    // state is reported.
    EXPECT_EQ(writeError(), QStringLiteral("Field 'Notes' cannot be modified"));
    notes->SetReadOnly(false);
    EXPECT_EQ(writeError(), QStringLiteral("Dataset not in edit or insert mode"));
    // Name is a string field and not a blob, so even a stream for reading is refused.
    EXPECT_THROW(exposer.CreateBlobStream(exposer.FieldByName(QStringLiteral("Name")), bmRead), EInvalidCast);
}
TEST_F(VorantCustomExposer, AWriteWhileEditingReplacesTheBlobAndReportsTheFieldChanged)
{
    TVorantRef<TPresItem> item = Item(QStringLiteral("x"));
    item->SetNotes(QStringLiteral("old text"));
    TTestExposer exposer;
    exposer.SetSubject(item.Get());
    exposer.Open();
    TField *notes = exposer.FieldByName(QStringLiteral("Notes"));
    int changes = 0;
    notes->OnChange = [&changes](TField *) { ++changes; };
    exposer.Edit();
    {
        // The inner block sets the stream's lifetime: the change notice is sent when the stream is
        // destroyed, not at each write, which is why the count is checked once inside and once
        // after the block.
        std::unique_ptr<TStream> stream = exposer.CreateBlobStream(notes, bmWrite);
        EXPECT_EQ(item->Notes(), QString()) << "a write starts from an empty blob";
        const QByteArray bytes = QStringLiteral("Perché €").toUtf8();
        EXPECT_EQ(stream->Write(bytes.constData(), bytes.size()), bytes.size());
        EXPECT_EQ(changes, 0) << "the notice comes when the stream is done";
    }
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(exposer.Modified());
    // The text is already in the object although Post has not been called: a blob stream writes
    // through to it, unlike a value set on a field.
    EXPECT_EQ(item->Notes(), QStringLiteral("Perché €"));
    {
        // Opening for reading and writing keeps the present content, whereas bmWrite empties it.
        // The position has to be moved to the end first, or the new byte would not be appended.
        std::unique_ptr<TStream> stream = exposer.CreateBlobStream(notes, bmReadWrite);
        stream->Seek(0, soEnd);
        stream->Write("!", 1);
    }
    EXPECT_EQ(item->Notes(), QStringLiteral("Perché €!"));
    EXPECT_EQ(changes, 2);
    {
        std::unique_ptr<TStream> reader = exposer.CreateBlobStream(notes, bmRead);
        char byte = 0;
        reader->Read(&byte, 1);
    }
    EXPECT_EQ(changes, 2) << "reading reports nothing";
}

TEST_F(VorantCustomExposer, AFailingChangeNoticeGoesToTheApplicationHandler)
{
    TVorantRef<TPresItem> item = Item(QStringLiteral("x"));
    TTestExposer exposer;
    exposer.SetSubject(item.Get());
    exposer.Open();
    TField *notes = exposer.FieldByName(QStringLiteral("Notes"));
    notes->OnChange = [](TField *) { throw Exception(QStringLiteral("notice failed")); };
    QStringList handled;
    // The hook captures a local list by reference, so it must be taken out again before the test
    // ends.
    SetApplicationExceptionHook([&handled](const Exception &error) { handled << error.Message(); });
    exposer.Edit();
    // The stream is a temporary destroyed at the end of this statement, so the failing notice
    // falls inside the check. An exception leaving a destructor would normally end the program,
    // hence the way through the application's handler.
    EXPECT_NO_THROW(exposer.CreateBlobStream(notes, bmWrite)->Write("a", 1));
    SetApplicationExceptionHook({});
    EXPECT_EQ(handled, QStringList{QStringLiteral("notice failed")});
    // The notice failed after the write was done, and the written text stays.
    EXPECT_EQ(item->Notes(), QStringLiteral("a"));
}
