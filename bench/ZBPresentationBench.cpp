// Times the program's selector, workload "scroll-5k": a selector over 5,000 model objects
// of 50 fields, scrolled from the first record to the last with a refresh list set, so
// that the field settings are applied again at each scroll; then walked forward only.
// Baselines, measured in the same run: the framework's selector walked over the same
// objects, and the most records that plain walk holds in memory beside the forward-only one.

#include "BenchTiming.h"
#include "VorantPersistence.h"
#include "VorantXML.h"
#include "ZBVorantPersistence.h"
#include "ZBVorantPresentation.h"

#include "StringList.h"
#include "ZBMultiLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

// A model object of fifty string fields that also counts its own instances. Each field has two
// properties: the attribute object under the underscored name, and its text under the plain name,
// through which WriteRecords sets it. The class name is repeated as text in AddModel and in both
// walks of main, so a rename has to reach those strings too. Adding a field means a property pair,
// a member with its accessors, a MakeAttribute line and a higher FieldCount.
class TBenchRecord : public TZBVorantObject
{
    Q_OBJECT
    Q_PROPERTY(TZBVorantString *_F01 MEMBER _F01)
    Q_PROPERTY(QString F01 READ F01 WRITE SetF01)
    Q_PROPERTY(TZBVorantString *_F02 MEMBER _F02)
    Q_PROPERTY(QString F02 READ F02 WRITE SetF02)
    Q_PROPERTY(TZBVorantString *_F03 MEMBER _F03)
    Q_PROPERTY(QString F03 READ F03 WRITE SetF03)
    Q_PROPERTY(TZBVorantString *_F04 MEMBER _F04)
    Q_PROPERTY(QString F04 READ F04 WRITE SetF04)
    Q_PROPERTY(TZBVorantString *_F05 MEMBER _F05)
    Q_PROPERTY(QString F05 READ F05 WRITE SetF05)
    Q_PROPERTY(TZBVorantString *_F06 MEMBER _F06)
    Q_PROPERTY(QString F06 READ F06 WRITE SetF06)
    Q_PROPERTY(TZBVorantString *_F07 MEMBER _F07)
    Q_PROPERTY(QString F07 READ F07 WRITE SetF07)
    Q_PROPERTY(TZBVorantString *_F08 MEMBER _F08)
    Q_PROPERTY(QString F08 READ F08 WRITE SetF08)
    Q_PROPERTY(TZBVorantString *_F09 MEMBER _F09)
    Q_PROPERTY(QString F09 READ F09 WRITE SetF09)
    Q_PROPERTY(TZBVorantString *_F10 MEMBER _F10)
    Q_PROPERTY(QString F10 READ F10 WRITE SetF10)
    Q_PROPERTY(TZBVorantString *_F11 MEMBER _F11)
    Q_PROPERTY(QString F11 READ F11 WRITE SetF11)
    Q_PROPERTY(TZBVorantString *_F12 MEMBER _F12)
    Q_PROPERTY(QString F12 READ F12 WRITE SetF12)
    Q_PROPERTY(TZBVorantString *_F13 MEMBER _F13)
    Q_PROPERTY(QString F13 READ F13 WRITE SetF13)
    Q_PROPERTY(TZBVorantString *_F14 MEMBER _F14)
    Q_PROPERTY(QString F14 READ F14 WRITE SetF14)
    Q_PROPERTY(TZBVorantString *_F15 MEMBER _F15)
    Q_PROPERTY(QString F15 READ F15 WRITE SetF15)
    Q_PROPERTY(TZBVorantString *_F16 MEMBER _F16)
    Q_PROPERTY(QString F16 READ F16 WRITE SetF16)
    Q_PROPERTY(TZBVorantString *_F17 MEMBER _F17)
    Q_PROPERTY(QString F17 READ F17 WRITE SetF17)
    Q_PROPERTY(TZBVorantString *_F18 MEMBER _F18)
    Q_PROPERTY(QString F18 READ F18 WRITE SetF18)
    Q_PROPERTY(TZBVorantString *_F19 MEMBER _F19)
    Q_PROPERTY(QString F19 READ F19 WRITE SetF19)
    Q_PROPERTY(TZBVorantString *_F20 MEMBER _F20)
    Q_PROPERTY(QString F20 READ F20 WRITE SetF20)
    Q_PROPERTY(TZBVorantString *_F21 MEMBER _F21)
    Q_PROPERTY(QString F21 READ F21 WRITE SetF21)
    Q_PROPERTY(TZBVorantString *_F22 MEMBER _F22)
    Q_PROPERTY(QString F22 READ F22 WRITE SetF22)
    Q_PROPERTY(TZBVorantString *_F23 MEMBER _F23)
    Q_PROPERTY(QString F23 READ F23 WRITE SetF23)
    Q_PROPERTY(TZBVorantString *_F24 MEMBER _F24)
    Q_PROPERTY(QString F24 READ F24 WRITE SetF24)
    Q_PROPERTY(TZBVorantString *_F25 MEMBER _F25)
    Q_PROPERTY(QString F25 READ F25 WRITE SetF25)
    Q_PROPERTY(TZBVorantString *_F26 MEMBER _F26)
    Q_PROPERTY(QString F26 READ F26 WRITE SetF26)
    Q_PROPERTY(TZBVorantString *_F27 MEMBER _F27)
    Q_PROPERTY(QString F27 READ F27 WRITE SetF27)
    Q_PROPERTY(TZBVorantString *_F28 MEMBER _F28)
    Q_PROPERTY(QString F28 READ F28 WRITE SetF28)
    Q_PROPERTY(TZBVorantString *_F29 MEMBER _F29)
    Q_PROPERTY(QString F29 READ F29 WRITE SetF29)
    Q_PROPERTY(TZBVorantString *_F30 MEMBER _F30)
    Q_PROPERTY(QString F30 READ F30 WRITE SetF30)
    Q_PROPERTY(TZBVorantString *_F31 MEMBER _F31)
    Q_PROPERTY(QString F31 READ F31 WRITE SetF31)
    Q_PROPERTY(TZBVorantString *_F32 MEMBER _F32)
    Q_PROPERTY(QString F32 READ F32 WRITE SetF32)
    Q_PROPERTY(TZBVorantString *_F33 MEMBER _F33)
    Q_PROPERTY(QString F33 READ F33 WRITE SetF33)
    Q_PROPERTY(TZBVorantString *_F34 MEMBER _F34)
    Q_PROPERTY(QString F34 READ F34 WRITE SetF34)
    Q_PROPERTY(TZBVorantString *_F35 MEMBER _F35)
    Q_PROPERTY(QString F35 READ F35 WRITE SetF35)
    Q_PROPERTY(TZBVorantString *_F36 MEMBER _F36)
    Q_PROPERTY(QString F36 READ F36 WRITE SetF36)
    Q_PROPERTY(TZBVorantString *_F37 MEMBER _F37)
    Q_PROPERTY(QString F37 READ F37 WRITE SetF37)
    Q_PROPERTY(TZBVorantString *_F38 MEMBER _F38)
    Q_PROPERTY(QString F38 READ F38 WRITE SetF38)
    Q_PROPERTY(TZBVorantString *_F39 MEMBER _F39)
    Q_PROPERTY(QString F39 READ F39 WRITE SetF39)
    Q_PROPERTY(TZBVorantString *_F40 MEMBER _F40)
    Q_PROPERTY(QString F40 READ F40 WRITE SetF40)
    Q_PROPERTY(TZBVorantString *_F41 MEMBER _F41)
    Q_PROPERTY(QString F41 READ F41 WRITE SetF41)
    Q_PROPERTY(TZBVorantString *_F42 MEMBER _F42)
    Q_PROPERTY(QString F42 READ F42 WRITE SetF42)
    Q_PROPERTY(TZBVorantString *_F43 MEMBER _F43)
    Q_PROPERTY(QString F43 READ F43 WRITE SetF43)
    Q_PROPERTY(TZBVorantString *_F44 MEMBER _F44)
    Q_PROPERTY(QString F44 READ F44 WRITE SetF44)
    Q_PROPERTY(TZBVorantString *_F45 MEMBER _F45)
    Q_PROPERTY(QString F45 READ F45 WRITE SetF45)
    Q_PROPERTY(TZBVorantString *_F46 MEMBER _F46)
    Q_PROPERTY(QString F46 READ F46 WRITE SetF46)
    Q_PROPERTY(TZBVorantString *_F47 MEMBER _F47)
    Q_PROPERTY(QString F47 READ F47 WRITE SetF47)
    Q_PROPERTY(TZBVorantString *_F48 MEMBER _F48)
    Q_PROPERTY(QString F48 READ F48 WRITE SetF48)
    Q_PROPERTY(TZBVorantString *_F49 MEMBER _F49)
    Q_PROPERTY(QString F49 READ F49 WRITE SetF49)
    Q_PROPERTY(TZBVorantString *_F50 MEMBER _F50)
    Q_PROPERTY(QString F50 READ F50 WRITE SetF50)

public:
    // Q_INVOKABLE exposes the constructor to Qt's meta-object system, so a record can be created
    // without naming the type in code. The connector goes straight to the base class.
    Q_INVOKABLE explicit TBenchRecord(TVorantConnector *connector = nullptr) : TZBVorantObject(connector)
    {
        // Live is raised first so that the new record counts towards the peak. With Live 3 and
        // Peak 3, a creation makes both 4; destroying one and creating another leaves Peak at 4.
        // The counters are plain integers, so the figures assume that records are created and
        // destroyed on one thread.
        Peak = std::max(Peak, ++Live);
    }
    // Lowers only Live; Peak keeps the highest value until PeakDuringWalk resets it.
    ~TBenchRecord() override { --Live; }
    // The records alive now, and the most alive at once since the last reset.
    static inline int Live = 0;
    // Public because PeakDuringWalk writes it from outside the class.
    static inline int Peak = 0;
    // The pattern for all fifty fields: a pointer that starts null and is handed to MakeAttribute
    // in BeforeCreateAttributes, followed by a getter and a setter for the text.
    TZBVorantString *_F01 = nullptr;
    // Reads through the attribute object with no null test, so the attribute has to exist before
    // the property is read. The same holds for the other getters and setters.
    QString F01() const { return _F01->Value(); }
    // Passes the text to the attribute object; the record keeps no copy of its own beside it.
    void SetF01(const QString &value) { _F01->SetValue(value); }
    TZBVorantString *_F02 = nullptr;
    QString F02() const { return _F02->Value(); }
    void SetF02(const QString &value) { _F02->SetValue(value); }
    TZBVorantString *_F03 = nullptr;
    QString F03() const { return _F03->Value(); }
    void SetF03(const QString &value) { _F03->SetValue(value); }
    TZBVorantString *_F04 = nullptr;
    QString F04() const { return _F04->Value(); }
    void SetF04(const QString &value) { _F04->SetValue(value); }
    TZBVorantString *_F05 = nullptr;
    QString F05() const { return _F05->Value(); }
    void SetF05(const QString &value) { _F05->SetValue(value); }
    TZBVorantString *_F06 = nullptr;
    QString F06() const { return _F06->Value(); }
    void SetF06(const QString &value) { _F06->SetValue(value); }
    TZBVorantString *_F07 = nullptr;
    QString F07() const { return _F07->Value(); }
    void SetF07(const QString &value) { _F07->SetValue(value); }
    TZBVorantString *_F08 = nullptr;
    QString F08() const { return _F08->Value(); }
    void SetF08(const QString &value) { _F08->SetValue(value); }
    TZBVorantString *_F09 = nullptr;
    QString F09() const { return _F09->Value(); }
    void SetF09(const QString &value) { _F09->SetValue(value); }
    TZBVorantString *_F10 = nullptr;
    QString F10() const { return _F10->Value(); }
    void SetF10(const QString &value) { _F10->SetValue(value); }
    TZBVorantString *_F11 = nullptr;
    QString F11() const { return _F11->Value(); }
    void SetF11(const QString &value) { _F11->SetValue(value); }
    TZBVorantString *_F12 = nullptr;
    QString F12() const { return _F12->Value(); }
    void SetF12(const QString &value) { _F12->SetValue(value); }
    TZBVorantString *_F13 = nullptr;
    QString F13() const { return _F13->Value(); }
    void SetF13(const QString &value) { _F13->SetValue(value); }
    TZBVorantString *_F14 = nullptr;
    QString F14() const { return _F14->Value(); }
    void SetF14(const QString &value) { _F14->SetValue(value); }
    TZBVorantString *_F15 = nullptr;
    QString F15() const { return _F15->Value(); }
    void SetF15(const QString &value) { _F15->SetValue(value); }
    TZBVorantString *_F16 = nullptr;
    QString F16() const { return _F16->Value(); }
    void SetF16(const QString &value) { _F16->SetValue(value); }
    TZBVorantString *_F17 = nullptr;
    QString F17() const { return _F17->Value(); }
    void SetF17(const QString &value) { _F17->SetValue(value); }
    TZBVorantString *_F18 = nullptr;
    QString F18() const { return _F18->Value(); }
    void SetF18(const QString &value) { _F18->SetValue(value); }
    TZBVorantString *_F19 = nullptr;
    QString F19() const { return _F19->Value(); }
    void SetF19(const QString &value) { _F19->SetValue(value); }
    TZBVorantString *_F20 = nullptr;
    QString F20() const { return _F20->Value(); }
    void SetF20(const QString &value) { _F20->SetValue(value); }
    TZBVorantString *_F21 = nullptr;
    QString F21() const { return _F21->Value(); }
    void SetF21(const QString &value) { _F21->SetValue(value); }
    TZBVorantString *_F22 = nullptr;
    QString F22() const { return _F22->Value(); }
    void SetF22(const QString &value) { _F22->SetValue(value); }
    TZBVorantString *_F23 = nullptr;
    QString F23() const { return _F23->Value(); }
    void SetF23(const QString &value) { _F23->SetValue(value); }
    TZBVorantString *_F24 = nullptr;
    QString F24() const { return _F24->Value(); }
    void SetF24(const QString &value) { _F24->SetValue(value); }
    TZBVorantString *_F25 = nullptr;
    QString F25() const { return _F25->Value(); }
    void SetF25(const QString &value) { _F25->SetValue(value); }
    TZBVorantString *_F26 = nullptr;
    QString F26() const { return _F26->Value(); }
    void SetF26(const QString &value) { _F26->SetValue(value); }
    TZBVorantString *_F27 = nullptr;
    QString F27() const { return _F27->Value(); }
    void SetF27(const QString &value) { _F27->SetValue(value); }
    TZBVorantString *_F28 = nullptr;
    QString F28() const { return _F28->Value(); }
    void SetF28(const QString &value) { _F28->SetValue(value); }
    TZBVorantString *_F29 = nullptr;
    QString F29() const { return _F29->Value(); }
    void SetF29(const QString &value) { _F29->SetValue(value); }
    TZBVorantString *_F30 = nullptr;
    QString F30() const { return _F30->Value(); }
    void SetF30(const QString &value) { _F30->SetValue(value); }
    TZBVorantString *_F31 = nullptr;
    QString F31() const { return _F31->Value(); }
    void SetF31(const QString &value) { _F31->SetValue(value); }
    TZBVorantString *_F32 = nullptr;
    QString F32() const { return _F32->Value(); }
    void SetF32(const QString &value) { _F32->SetValue(value); }
    TZBVorantString *_F33 = nullptr;
    QString F33() const { return _F33->Value(); }
    void SetF33(const QString &value) { _F33->SetValue(value); }
    TZBVorantString *_F34 = nullptr;
    QString F34() const { return _F34->Value(); }
    void SetF34(const QString &value) { _F34->SetValue(value); }
    TZBVorantString *_F35 = nullptr;
    QString F35() const { return _F35->Value(); }
    void SetF35(const QString &value) { _F35->SetValue(value); }
    TZBVorantString *_F36 = nullptr;
    QString F36() const { return _F36->Value(); }
    void SetF36(const QString &value) { _F36->SetValue(value); }
    TZBVorantString *_F37 = nullptr;
    QString F37() const { return _F37->Value(); }
    void SetF37(const QString &value) { _F37->SetValue(value); }
    TZBVorantString *_F38 = nullptr;
    QString F38() const { return _F38->Value(); }
    void SetF38(const QString &value) { _F38->SetValue(value); }
    TZBVorantString *_F39 = nullptr;
    QString F39() const { return _F39->Value(); }
    void SetF39(const QString &value) { _F39->SetValue(value); }
    TZBVorantString *_F40 = nullptr;
    QString F40() const { return _F40->Value(); }
    void SetF40(const QString &value) { _F40->SetValue(value); }
    TZBVorantString *_F41 = nullptr;
    QString F41() const { return _F41->Value(); }
    void SetF41(const QString &value) { _F41->SetValue(value); }
    TZBVorantString *_F42 = nullptr;
    QString F42() const { return _F42->Value(); }
    void SetF42(const QString &value) { _F42->SetValue(value); }
    TZBVorantString *_F43 = nullptr;
    QString F43() const { return _F43->Value(); }
    void SetF43(const QString &value) { _F43->SetValue(value); }
    TZBVorantString *_F44 = nullptr;
    QString F44() const { return _F44->Value(); }
    void SetF44(const QString &value) { _F44->SetValue(value); }
    TZBVorantString *_F45 = nullptr;
    QString F45() const { return _F45->Value(); }
    void SetF45(const QString &value) { _F45->SetValue(value); }
    TZBVorantString *_F46 = nullptr;
    QString F46() const { return _F46->Value(); }
    void SetF46(const QString &value) { _F46->SetValue(value); }
    TZBVorantString *_F47 = nullptr;
    QString F47() const { return _F47->Value(); }
    void SetF47(const QString &value) { _F47->SetValue(value); }
    TZBVorantString *_F48 = nullptr;
    QString F48() const { return _F48->Value(); }
    void SetF48(const QString &value) { _F48->SetValue(value); }
    TZBVorantString *_F49 = nullptr;
    QString F49() const { return _F49->Value(); }
    void SetF49(const QString &value) { _F49->SetValue(value); }
    TZBVorantString *_F50 = nullptr;
    QString F50() const { return _F50->Value(); }
    void SetF50(const QString &value) { _F50->SetValue(value); }

protected:
    // Hands each of the fifty pointers to MakeAttribute. A field left out here would keep its null
    // pointer, and its accessors would then dereference null.
    void BeforeCreateAttributes() override
    {
        // The base class does its part before the fields of this class are added.
        TZBVorantObject::BeforeCreateAttributes();
        // From here the fields follow in number order, the same order in which AddModel adds their
        // metadata.
        MakeAttribute(_F01);
        MakeAttribute(_F02);
        MakeAttribute(_F03);
        MakeAttribute(_F04);
        MakeAttribute(_F05);
        MakeAttribute(_F06);
        MakeAttribute(_F07);
        MakeAttribute(_F08);
        MakeAttribute(_F09);
        MakeAttribute(_F10);
        MakeAttribute(_F11);
        MakeAttribute(_F12);
        MakeAttribute(_F13);
        MakeAttribute(_F14);
        MakeAttribute(_F15);
        MakeAttribute(_F16);
        MakeAttribute(_F17);
        MakeAttribute(_F18);
        MakeAttribute(_F19);
        MakeAttribute(_F20);
        MakeAttribute(_F21);
        MakeAttribute(_F22);
        MakeAttribute(_F23);
        MakeAttribute(_F24);
        MakeAttribute(_F25);
        MakeAttribute(_F26);
        MakeAttribute(_F27);
        MakeAttribute(_F28);
        MakeAttribute(_F29);
        MakeAttribute(_F30);
        MakeAttribute(_F31);
        MakeAttribute(_F32);
        MakeAttribute(_F33);
        MakeAttribute(_F34);
        MakeAttribute(_F35);
        MakeAttribute(_F36);
        MakeAttribute(_F37);
        MakeAttribute(_F38);
        MakeAttribute(_F39);
        MakeAttribute(_F40);
        MakeAttribute(_F41);
        MakeAttribute(_F42);
        MakeAttribute(_F43);
        MakeAttribute(_F44);
        MakeAttribute(_F45);
        MakeAttribute(_F46);
        MakeAttribute(_F47);
        MakeAttribute(_F48);
        MakeAttribute(_F49);
        MakeAttribute(_F50);
    }
};

namespace {

// Ids run from R00000 to R04999, within the five digits that IdOf pads to.
constexpr int RecordCount = 5000;
// Has to agree with the fields declared in TBenchRecord. With 51, setProperty would find no
// declared F51 and would merely attach a dynamic property of that name to the object, with no
// error raised here.
constexpr int FieldCount = 50;
// Shared by the three timings in main, so each gets the same number of attempts.
constexpr int Rounds = 3;

// Builds the id of a record from its number, padded with zeros: 0 gives "R00000" and 42 gives
// "R00042". The fixed width lets WriteRecords swap one id for another without changing the length
// of the text, and keeps the alphabetical order of the ids equal to the numeric one.
QString IdOf(int i)
{
    return QStringLiteral("R%1").arg(i, 5, 10, QLatin1Char('0'));
}

// Describes TBenchRecord to the shared model: its name, its parent, where it is stored and its
// string attributes. Main calls it before a record is stored or selected, since both work on the
// class described here.
void AddModel()
{
    TVorantClassMetadata *record = VorantModel().ClassMetadatas()->Add();
    record->SetName(QStringLiteral("TBenchRecord"));
    record->SetParentName(QStringLiteral("TZBVorantObject"));
    // WriteRecords looks for the stored file in a folder of this name, so the two strings have to
    // change together.
    record->SetStorageName(QStringLiteral("Records"));
    record->SetPersistence(peStored);
    for (int i = 1; i <= FieldCount; ++i) {
        TVorantAttributeMetadata *attribute = record->AttributeMetadatas()->Add();
        // Two digits with a leading zero, so 7 becomes "F07" and matches the property declared in
        // the class.
        attribute->SetName(QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0')));
        attribute->SetAttributeType(atString);
    }
}

// One stored file, copied under the other ids.
bool WriteRecords(TXMLFilesAccessor &files, TVorantConnector &connector, const QString &root)
{
    {
        // The reference lives only in this block, so it is gone before the folder is listed and
        // the copies are written.
        TVorantRef<TBenchRecord> record = VorantCreate<TBenchRecord>(&connector);
        // The id that the copies replace; it has to be the one IdOf(0) gives, because the
        // replacements below search for exactly that text.
        record->SetId(IdOf(0));
        record->SetDescription(QStringLiteral("Record"));
        // Sets the fields by name through the property system, which ends in the SetF methods: for
        // i = 7, property "F07" receives "Value 7". None of these values contains the id, so
        // replacing the id later leaves them alone.
        for (int i = 1; i <= FieldCount; ++i)
            record->setProperty(qPrintable(QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0'))),
                                QStringLiteral("Value %1").arg(i));
        // Writes the one file that serves as the pattern, so it has to come before the folder is
        // listed.
        record->Store();
    }
    Q_UNUSED(files);
    const QString folder = root + QStringLiteral("/Records/");
    const QStringList stored = QDir(folder).entryList(QDir::Files);
    // Exactly one file is expected in the new folder. With none there is no pattern to copy, and
    // with several it would be unclear which one to use; either way main stops with exit code 1.
    if (stored.size() != 1)
        return false;
    QFile model(folder + stored.first());
    if (!model.open(QIODevice::ReadOnly))
        return false;
    // Read once and kept as text, so each further record costs one replacement and one write
    // instead of a Store through the connector.
    const QString text = QString::fromUtf8(model.readAll());
    // Starts at 1 because record 0 is the stored file itself.
    for (int i = 1; i < RecordCount; ++i) {
        QString copy = text;
        // QString::replace changes every occurrence in place, hence the copy made from the
        // untouched pattern. For i = 42, each "R00000" in the text becomes "R00042".
        copy.replace(IdOf(0), IdOf(i));
        // The file name gets the same replacement, which relies on the stored name containing the
        // id. If it did not, each pass would open the pattern file again and overwrite it. The
        // extra QString is a temporary copy, since replace modifies its string and the list is
        // const.
        QFile file(folder + QString(stored.first()).replace(IdOf(0), IdOf(i)));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        // The QFile is local to the loop body, so its destructor flushes and closes it before the
        // next one opens; the files are not held open together.
        file.write(copy.toUtf8());
    }
    return true;
}

// The most records alive at once during the walk.
int PeakDuringWalk(const std::function<void()> &walk)
{
    // Starts from the records already alive, not from zero, so those count in the result: with 3
    // alive beforehand and 10 more held at once during the walk, it returns 13.
    TBenchRecord::Peak = TBenchRecord::Live;
    walk();
    return TBenchRecord::Peak;
}

} // namespace

// Starts the libraries, registers and describes the record class, writes the 5,000 files, then
// runs the timed walks and after them the walks that measure memory. Registration and model come
// before the connector's first use, and the files before the first walk. Returns 1 if the files
// cannot be written.
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    VorantPersistenceInitialize();
    VorantXMLInitialize();
    InitializeMultiLanguage();
    ZBVorantPersistenceInitialize();
    // Makes the C++ class known to the framework; AddModel then supplies the metadata under the
    // same name.
    VorantRegisterClass<TBenchRecord>();
    AddModel();
    // Declared before the accessor and the connectors, so the temporary folder is removed only
    // after they are destroyed.
    QTemporaryDir folder;
    const QString root = folder.path() + QStringLiteral("/root");
    TXMLFilesAccessor files;
    files.SetRootFolder(root);
    // Used only to write the records. The walks make connectors of their own over the same file
    // accessor, so they do not start with the record stored here in their connector.
    TVorantXMLConnector connector;
    connector.SetConnection(&files);
    if (!WriteRecords(files, connector, root)) {
        std::printf("the records could not be written\n");
        return 1;
    }
    std::printf("scroll-5k\n");
    const QString command = QStringLiteral("SELECT * FROM TBenchRecord");
    // Shared by both walks, each of which sets it back to zero after opening its selector; it
    // therefore holds the count of the latest walk and not a sum.
    int records = 0;
    // The baseline: opens the framework's own selector with a written command and steps through
    // all records. The atEnd callback runs while the selector and its connector still exist, so a
    // caller could inspect them before they are destroyed.
    const auto plainWalk = [&](const std::function<void()> &atEnd) {
        // A new connector for each walk, so that no round profits from what an earlier one left in
        // it. It is declared before the selector and so outlives it.
        TVorantXMLConnector fresh;
        fresh.SetConnection(&files);
        TVorantSelector selector;
        selector.SetConnector(&fresh);
        // The same load mode as in programWalk; a different one would make the two times and the
        // two peaks incomparable.
        selector.SetRequestedLoadMode(lmPartialBurst);
        TStringList lines;
        lines.SetText(command);
        selector.SetCommand(lines);
        // Connector, load mode and command are all in place before opening.
        selector.Open();
        records = 0;
        for (selector.First(); !selector.Eof(); selector.Next())
            ++records;
        atEnd();
    };
    // The same walk with the program's selector, either scrollable with a refresh list or forward
    // only. Connector, load mode and records match plainWalk, so the differences come from the
    // selector and its settings.
    const auto programWalk = [&](bool uniDirectional, const std::function<void()> &atEnd) {
        TVorantXMLConnector fresh;
        fresh.SetConnection(&files);
        TZBVorantSelector selector;
        selector.SetGetDictionaryAttributes(false);
        selector.SetConnector(&fresh);
        // The class is given by name here, and SetAutoCommand below takes the place of the command
        // text that plainWalk writes out.
        selector.SetObjectClassName(QStringLiteral("TBenchRecord"));
        selector.SetRequestedLoadMode(lmPartialBurst);
        selector.SetUniDirectional(uniDirectional);
        // Only the scrollable walk gets a refresh list. The forward-only figure thus differs from
        // it in two ways, the direction setting and the missing list, and the gap between them
        // cannot be put down to one alone.
        if (!uniDirectional)
            selector.SetRefreshLayoutFields(QStringLiteral("F01"));
        selector.SetAutoCommand(QString(), QString(), QString());
        selector.Open();
        records = 0;
        // Unlike plainWalk there is no call to First: counting begins at the record on which Open
        // leaves the selector, so the forward-only case is not asked to reposition.
        for (; !selector.Eof(); selector.Next())
            ++records;
        atEnd();
    };
    // Each round covers the whole walk: building the connector and selector, opening, stepping
    // through the records and destroying both. The callback does nothing, so it adds no work of
    // its own.
    const double plain = BestOfRounds(Rounds, [&] { plainWalk([] {}); });
    const double program = BestOfRounds(Rounds, [&] { programWalk(false, [] {}); });
    // The plain walk is the baseline for both program timings, so the two reported ratios can be
    // compared with each other.
    ReportAgainstBaseline("program selector scrolled, settings at each scroll", program, plain);
    const double forward = BestOfRounds(Rounds, [&] { programWalk(true, [] {}); });
    ReportAgainstBaseline("program selector walked forward only", forward, plain);
    // The count comes from the last walk run, here the forward-only one.
    std::printf("  %d records of %d fields\n", records, FieldCount);
    // Peaks are taken in separate walks after the timings. PeakDuringWalk resets the counter each
    // time, so the larger walk does not hide the smaller one.
    const int plainPeak = PeakDuringWalk([&] { plainWalk([] {}); });
    const int forwardPeak = PeakDuringWalk([&] { programWalk(true, [] {}); });
    // The ratio is forward-only over plain: peaks of 50 and 5000, for example, would print 0.010.
    // A plain peak of zero prints 0 instead of dividing by it.
    std::printf("peak records in memory: forward only %d, plain walk %d (%.3f x)\n", forwardPeak, plainPeak,
                plainPeak > 0 ? double(forwardPeak) / plainPeak : 0.0);
    // Shuts down in the reverse of the start-up order: the program's persistence layer, then the
    // languages, then the framework underneath.
    ZBVorantPersistenceFinalize();
    FinalizeMultiLanguage();
    VorantPersistenceFinalize();
    return 0;
}

#include "ZBPresentationBench.moc"
