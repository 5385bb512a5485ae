/*
 * Exercises the PDF signature check, the replaceable show and print hooks and the debug trace
 * functions through their visible effects. The hook cases register lambdas that record their
 * arguments in locals of the test body, then call the show or print function and compare the
 * record. Registered handlers outlive a case, so the fixture empties both slots around each one.
 * The trace case has no fixture: it swaps the Qt message handler and the logging rules and puts
 * them back itself.
 */
#include "HVPDFUtils.h"
#include "Streams.h"
#include "ZBDebug.h"

#include <QLoggingCategory>
#include <QObject>

#include <gtest/gtest.h>

namespace {

// Each case starts and ends with both slots empty.
class DocumentHooksTest : public ::testing::Test
{
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear()
    {
        // Forced, because an unforced registration leaves a handler that is already there in
        // place. A leftover lambda would hold references to locals of a finished test.
        RegisterShowDocumentHandler({}, true);
        RegisterPrintDocumentHandler({});
    }
};

TEST_F(DocumentHooksTest, OnlyTheFourByteSignatureIsAPdfAndThePositionReturnsToTheStart)
{
    struct Case
    {
        QByteArray Bytes;
        bool IsPdf;
    };
    const Case cases[] = {{"%PD", false}, {"%PDF", true}, {"%PDF-1.4\n...", true}, {"%pdf-1.4", false}, {"", false}};
    for (const Case &c : cases) {
        TMemoryStream stream(c.Bytes);
        // Starting at the end, at 4 for "%PDF", shows that the check goes back to the start by
        // itself before it reads.
        stream.SetPosition(c.Bytes.size());
        EXPECT_EQ(IsPDFStream(&stream), c.IsPdf) << c.Bytes.constData();
        EXPECT_EQ(stream.Position(), 0) << c.Bytes.constData();
    }
    EXPECT_FALSE(IsPDFStream(nullptr));
}

TEST_F(DocumentHooksTest, TheFirstShowHandlerStaysUnlessAnotherIsForced)
{
    QStringList calls;
    ShowPDFDocument(QStringLiteral("none.pdf")); // no handler: nothing happens
    RegisterShowDocumentHandler([&](const QString &file) { calls << QStringLiteral("first ") + file; }, false);
    RegisterShowDocumentHandler([&](const QString &file) { calls << QStringLiteral("second ") + file; }, false);
    ShowPDFDocument(QStringLiteral("a.pdf"));
    RegisterShowDocumentHandler([&](const QString &file) { calls << QStringLiteral("forced ") + file; }, true);
    ShowPDFDocument(QStringLiteral("b.pdf"));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("first a.pdf"), QStringLiteral("forced b.pdf")}));
}

TEST_F(DocumentHooksTest, PrintingReachesOnlyARegisteredHandler)
{
    EXPECT_FALSE(HasPrintPDFHandler());
    PrintPDFDocument(QStringLiteral("a.pdf"), QStringLiteral("P"), 2, 0, 0); // nothing happens
    QString seen;
    RegisterPrintDocumentHandler([&](const QString &file, const QString &printer, int copies, int a, int b) {
        // The two-string arg fills %1 and %2 in one pass; each later arg takes the lowest number
        // left, so 3, 0, 0 become %3, %4, %5.
        seen = QStringLiteral("%1|%2|%3|%4|%5").arg(file, printer).arg(copies).arg(a).arg(b);
    });
    EXPECT_TRUE(HasPrintPDFHandler());
    PrintPDFDocument(QStringLiteral("a.pdf"), QStringLiteral("Office"), 3, 0, 0);
    EXPECT_EQ(seen, QStringLiteral("a.pdf|Office|3|0|0"));
}

// The trace hooks write only when the "hv.trace" category is turned on.
TEST(DebugTrace, WritesToItsCategoryOnlyWhenTurnedOn)
{
    // A message handler is a plain function pointer, so the lambda can't capture; it reaches this
    // list only because it is static. Being static, it also has to be cleared.
    static QStringList lines;
    lines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &context, const QString &message) {
            if (QLatin1String(context.category) == QLatin1String("hv.trace"))
                lines << message;
        });
    QObject object;
    object.setObjectName(QStringLiteral("dsTables"));
    DebugTrace(QStringLiteral("Open"), &object);
    EXPECT_TRUE(lines.isEmpty());
    QLoggingCategory::setFilterRules(QStringLiteral("hv.trace.debug=true"));
    DebugTrace(QStringLiteral("Open"), &object);
    DebugTraceValue(QStringLiteral("Id"), QStringLiteral("X1"));
    DebugTraceEnter(QStringLiteral("actPost"));
    DebugTraceExit(QStringLiteral("actPost"));
    // Rules and handler are global to the process, so both are put back before the comparison and
    // later tests log as usual.
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Open dsTables:QObject"), QStringLiteral("Id = X1"),
                                  QStringLiteral("enter actPost"), QStringLiteral("exit actPost")}));
}

} // namespace
