// The whole program on the small fixture dictionary: a unit generation from the operations
// menu, a verification of a database that differs from the dictionary, and a verification
// the user stops.

#include "E2EProgram.h"

#include "FParvixEnt.h"
#include "FProgressForm.h"

#include "FDConnection.h"
#include "FirebirdTestDatabase.h"
#include "Forms.h"

#include <QRegularExpression>
#include <QTest>
#include <QTimer>

namespace {

// The program is run on a copy of this folder made for each case, so the units it generates land
// in the copy and not in the committed files.
const QString CommittedFixture = QStringLiteral(HV_TEST_FIXTURES "/e2e/Dict/");

class FixtureCase : public E2ETest
{
protected:
    void SetUp() override
    {
        // gtest calls only the overriding SetUp, so the base set-up has to be run explicitly here.
        E2ETest::SetUp();
        Dictionary = CopyDictionary(CommittedFixture, QStringLiteral("Dict"));
    }

    // The database the connection "E2E" names, made by the test: CUSTOMER with the columns
    // the dictionary gives it (the framework's first), but a NAME of 30 characters, and no
    // ORDERS.
    QString DatabaseFile() const { return Folder.Path() + QStringLiteral("/db/E2E.FDB"); }
    // NAME has 30 characters against the dictionary's 50, and ORDERS is left out. VerifyDatabase
    // looks for the messages about exactly these two differences, so a change here changes what it
    // must expect.
    static QString CreateCustomer()
    {
        return QStringLiteral("CREATE TABLE CUSTOMER (CLASS VARCHAR(32), ID VARCHAR(32), UPDTIMESTAMP TIMESTAMP,"
                              " DX VARCHAR(200), NAME VARCHAR(30))");
    }

    // Path of the copy, with its trailing "/", so that a file name can be appended directly.
    QString Dictionary;
};

} // namespace

TEST_F(FixtureCase, GenerateUnits)
{
    // Taken before the run and compared at the end: generating units must leave the translation
    // repository as it was.
    const TFolderSnapshot seed = SnapshotOf(Repository());
    const int result = RunProgram(Dictionary, [&] {
        TfmParvixEnt &window = OpenedMainWindow();
        EXPECT_EQ(window.Caption(),
                  QStringLiteral("[E2E] HVWorkbench 7.5 for Halverin Multilanguage 7.5.0 - ") + Dictionary);
        EXPECT_EQ(MenuTitles(), QStringList({"File", "Operations", "Data", "Record", "Settings", "Help"}));
        EXPECT_EQ(window.SelectedView(), TfmParvixEnt::vwModules);
        // Both answers are queued before the click, because the modal windows open while the click
        // is still being handled.
        Driver.ExpectBox(mbYes);
        Driver.ExpectLogViewer(nullptr, true);
        ClickMenuItem(QStringLiteral("mnOperazioni"), QStringLiteral("miVOGenerate"));
        // If the log viewer stayed closed, its answer is still queued and would be given to the
        // next modal window instead.
        Driver.DropUnshown();
        CloseThroughEsci();
    });
    EXPECT_EQ(result, 0);

    // Each class is declared with its metadata block right after the declaration line.
    const QString unit = FileText(Dictionary + QStringLiteral("MSales.pas"));
    const struct
    {
        const char *ClassName;
        const char *Table;
    } classes[] = {{"TCustomer", "CUSTOMER"}, {"TOrder", "ORDERS"}};
    for (const auto &entry : classes) {
        // The pattern ties the metadata block to its class: [^\n]* stays on the declaration line,
        // and only white space may stand before the block. For TOrder it accepts "TOrder =
        // class(...)" followed by "{VOMETADATA stored 'ORDERS'".
        const QRegularExpression declaration(
            QStringLiteral("\\b%1 = class\\([^\n]*\n\\s*\\{VOMETADATA stored '%2'").arg(entry.ClassName, entry.Table));
        EXPECT_TRUE(unit.contains(declaration)) << entry.ClassName << "\n" << unit.toStdString();
    }
    EXPECT_EQ(SnapshotOf(Repository()), seed);
}

namespace {

// Every user table's columns with their sizes, and the counts of the other user objects, read
// on a connection of its own.
QString StructureOf(const TFirebirdTestDatabase &database)
{
    TFDConnection connection;
    database.Connect(connection);
    QStringList parts;
    // Character columns give their length in characters and the others, where that is null, their
    // length in bytes, so NAME reads "CUSTOMER.NAME:30" whatever the character set. The ordering
    // keeps two readings comparable as text.
    parts << connection
                 .ExecSQLScalar(QStringLiteral(
                     "SELECT LIST(S, ', ') FROM (SELECT TRIM(RF.RDB$RELATION_NAME) || '.' || TRIM(RF.RDB$FIELD_NAME)"
                     " || ':' || COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH) AS S"
                     " FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
                     " WHERE COALESCE(RF.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1)"))
                 .toString();
    // Only counts are taken here, which is enough to notice an object added or dropped. A null
    // system flag counts as a user object.
    for (const char *table : {"RDB$RELATIONS", "RDB$INDICES", "RDB$TRIGGERS", "RDB$GENERATORS", "RDB$PROCEDURES"}) {
        const QString count = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")
                                  .arg(QLatin1String(table));
        parts << QLatin1String(table) + QLatin1Char('=') + connection.ExecSQLScalar(count).toString();
    }
    return parts.join(QStringLiteral("; "));
}

} // namespace

TEST_F(FixtureCase, VerifyDatabase)
{
    TFirebirdTestDatabase database(DatabaseFile());
    database.Exec(CreateCustomer());
    const QString created = StructureOf(database);
    // Proves that the reading sees the table before it serves as the reference; two empty readings
    // would also compare equal at the end.
    ASSERT_TRUE(created.contains(QStringLiteral("CUSTOMER.NAME:30"))) << created.toStdString();

    TSeenLog log;
    const int result = RunProgram(Dictionary, [&] {
        OpenedMainWindow();
        InStructureManager([&](TCustomForm &form) {
            ConnectTo(form, QStringLiteral("E2E"));
            WholeDatabase(form);
            Driver.ExpectBox(mbYes);
            // The viewer is required here, not optional, because the differences must be logged.
            // The log is filled while the viewer is open, so it is read only after the run.
            Driver.ExpectLogViewer(&log);
            ClickToolButton(form, QStringLiteral("tbVerifyDB"));
        });
        CloseThroughEsci();
    });

    EXPECT_EQ(result, 0);
    const QString text = log.Lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("ERROR: Check table \"ORDERS\" failed"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Table ORDERS not found into database."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Size of field NAME differs: dictionary:50; Database:30")))
        << text.toStdString();
    // Verifying only reports: the short NAME and the absent ORDERS must still be as they were
    // created.
    EXPECT_EQ(StructureOf(database), created);
}

TEST_F(FixtureCase, Stop)
{
    TFirebirdTestDatabase database(DatabaseFile());
    database.Exec(CreateCustomer());

    TSeenBox error;
    // Starts as true so that the final check also fails when the message box never showed.
    bool progressShownAtTheBox = true;
    const int result = RunProgram(Dictionary, [&] {
        OpenedMainWindow();
        InStructureManager([&](TCustomForm &form) {
            ConnectTo(form, QStringLiteral("E2E"));
            Driver.ExpectBox(mbYes);
            // The user's Esc reaches the progress window at the first step that runs events.
            bool pressed = false;
            // The click on the verify button returns only when the verification is over, so the
            // key has to come from a timer that fires during it. The timer is declared after the
            // flag it captures and is therefore destroyed first.
            QTimer esc;
            QObject::connect(&esc, &QTimer::timeout, [&pressed] {
                if (!pressed && fmProgressForm->isVisible() && fmProgressForm->ActiveProgress) {
                    // Set before the key is sent, because handling the key may run events and
                    // another tick would then send a second Esc.
                    pressed = true;
                    QTest::keyClick(fmProgressForm, Qt::Key_Escape);
                }
            });
            esc.start(1);
            // Queued after the confirmation, so it answers the second box. A plain ExpectBox would
            // not do, since the progress window's visibility has to be read while this box is
            // still open.
            Driver.Expect(QStringLiteral("TMessageForm"), [&](TCustomForm &box) {
                progressShownAtTheBox = fmProgressForm->isVisible();
                error = SeeMessageBox(box);
                ClickMessageBoxButton(box, mbOK);
            });
            ClickToolButton(form, QStringLiteral("tbVerifyDB"));
            EXPECT_TRUE(pressed);
        });
        // Stopping ends the verification only; the main window must still be there to be closed
        // normally.
        EXPECT_TRUE(fmParvixEnt->isVisible());
        CloseThroughEsci();
    });

    EXPECT_EQ(result, 0);
    EXPECT_EQ(error.Text, QStringLiteral("Operation stopped by the user"));
    EXPECT_FALSE(progressShownAtTheBox);
}
