// The main window finds many of its own controls, pages, grids and commands by name and
// does nothing where a name finds none: every name its code writes must name something of
// the opened window, so that a rename fails here instead of turning a behaviour off.

#include "MainWindowFixture.h"

#include "ActnList.h"
#include "DHVWorkbench.h"
#include "FParvixEntPages.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {

const QString ShellSources = QStringLiteral(HV_TEST_FIXTURES "/../../src/shell/");

QString SourceWithoutComments(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    static const QRegularExpression lineComment(QStringLiteral("//[^\n]*"));
    return QString::fromUtf8(file.readAll()).remove(lineComment);
}

// Whether the literal ending at end goes on with "+" (after a closing parenthesis).
bool NameGoesOn(const QString &source, qsizetype end)
{
    static const QRegularExpression joined(QStringLiteral("\\G\\s*\\)?\\s*\\+"));
    return joined.match(source, end, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption)
        .hasMatch();
}

// The names the window's sources write: every literal shaped like a component name (a short
// lower-case prefix, then a capital: "dgTables", "acRefresh"), every literal a lookup call
// takes, and every literal of a table of names.
QSet<QString> NamesInTheWindowsSources()
{
    static const QRegularExpression prefixed(QStringLiteral("\"([a-z]{1,5}[A-Z0-9]\\w*)\""));
    static const QRegularExpression lookedUp(QStringLiteral(
        "\\b(?:\\w*Named\\w*|NamedComponent<\\w+>|Named<\\w+>|LiteralComponent<\\w+>|Page|Grid|Action|FindComponent)"
        "\\s*\\(\\s*(?:[\\w&*>.-]+\\s*,\\s*)?(?:QStringLiteral|QLatin1String|QString::fromLatin1)?\\(?\\s*\"([A-Za-z_]\\w*)\""));
    static const QRegularExpression nameTable(
        QStringLiteral("const\\s+char\\s*\\*\\s*(?:const\\s+)?\\w+\\[\\]\\s*=\\s*\\{([^}]*)\\}"));
    static const QRegularExpression literal(QStringLiteral("\"([A-Za-z_]\\w*)\""));
    QSet<QString> names;
    const QStringList files = QDir(ShellSources).entryList({QStringLiteral("FParvixEnt*.cpp")}, QDir::Files);
    for (const QString &file : files) {
        const QString source = SourceWithoutComments(ShellSources + file);
        for (const QRegularExpression *pattern : {&prefixed, &lookedUp})
            for (auto it = pattern->globalMatch(source); it.hasNext();) {
                const QRegularExpressionMatch match = it.next();
                // A literal followed by "+" is the start of a name made at run time.
                if (!NameGoesOn(source, match.capturedEnd(0)))
                    names.insert(match.captured(1));
            }
        for (auto tables = nameTable.globalMatch(source); tables.hasNext();) {
            const QString entries = tables.next().captured(1);
            for (auto it = literal.globalMatch(entries); it.hasNext();)
                names.insert(it.next().captured(1));
        }
    }
    return names;
}

class MainWindowNamesTest : public MainWindowTest
{
};

TEST_F(MainWindowNamesTest, EveryNameTheWindowLooksUpNamesOneOfItsComponents)
{
    TfmParvixEnt &window = OpenWindow(DemoFolder());
    const QSet<QString> names = NamesInTheWindowsSources();
    // The lookups of the window's own code alone are more than sixty.
    ASSERT_GT(names.size(), 60) << ShellSources.toStdString();
    QStringList missing;
    for (const QString &name : names) {
        const bool found = name == window.Name() || window.Named(name) || window.Action(name)
                           || Module->FindComponent(name);
        if (!found)
            missing << name;
    }
    missing.sort();
    EXPECT_EQ(missing, QStringList());
}

} // namespace
