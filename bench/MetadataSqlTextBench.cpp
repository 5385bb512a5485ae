// Times the SQL text functions, "sqltext-1000": a statement of about 200 KB with 500 fenced
// sub-selects is stripped and restored, and 1,000 conditions are added to a WHERE clause in a
// row. The baselines are plain replacements of the same markers over the same text, and the
// same conditions appended to a text with one whole case-insensitive search of it (for a
// terminator word it does not hold) per condition. Beside them, 100,000 access decisions of
// the Null controller are written to its log, against the same lines (date and time text,
// six fields) appended and flushed one by one to a plain file.

#include "BenchTiming.h"
#include "BrantleAuth.h"
#include "Metadata.h"
#include "QFSQLUtils.h"
#include "QFUtils.h"

#include "DateText.h"
#include "Variants.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int SubSelectCount = 500;
constexpr int ConditionCount = 1000;
constexpr int Rounds = 5;
constexpr int DecisionCount = 100000;
constexpr int LogRounds = 3;
constexpr const char *Modes[] = {"VIEW", "READ", "MODIFY", "EXPORT"};

QString FencedStatement()
{
    QString text = QStringLiteral("select t.id, t.name from items t where t.kind = 1");
    for (int i = 0; i < SubSelectCount; ++i) {
        text += QStringLiteral(" and exists /**QF_PARSER_SKIP_BEGIN**/(select u.id from units u where u.item = t.id"
                               " and u.code = 'C%1' and u.valid_from <= current_date group by u.id having count(*)"
                               " > %1 order by u.id, u.code, u.name, u.valid_from, u.valid_to, u.owner, u.price, u.cost,"
                               " u.weight, u.height, u.width, u.depth, u.colour, u.created_at, u.changed_at"
                               ")/**QF_PARSER_SKIP_END**/")
                    .arg(i);
    }
    return text + QStringLiteral(" order by t.name");
}

QString ModeOf(int i)
{
    return QString::fromLatin1(Modes[i % 4]);
}

// The decisions through the controller, its log in a new file.
qint64 LogDecisions(const QString &fileName)
{
    QFile::remove(fileName);
    TBNullAccessController controller;
    controller.AfterConstruction();
    controller.Config()->SetString(QStringLiteral("Log/FileName"), fileName);
    controller.Init();
    qint64 granted = 0;
    for (int i = 0; i < DecisionCount; ++i) {
        granted += controller.IsAccessGranted(QStringLiteral("ann"), QStringLiteral("metadata://View/Customers"), ModeOf(i))
                       ? 1
                       : 0;
    }
    return granted;
}

// The same lines appended and flushed one by one.
qint64 AppendLines(const QString &fileName)
{
    QFile::remove(fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return -1;
    for (int i = 0; i < DecisionCount; ++i) {
        const QStringList fields{DateTimeToStr(FrameworkNow(), FrameworkFormatSettings()), QStringLiteral("ann"),
                                 QStringLiteral("metadata://View/Customers"), ModeOf(i), QStringLiteral("<null>"),
                                 i % 4 == 3 ? QStringLiteral("<null>") : QStringLiteral("1")};
        file.write((fields.join(QLatin1Char('\t')) + QStringLiteral("\r\n")).toUtf8());
        file.flush();
    }
    return file.size();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    MetadataInitialize();
    std::printf("workload sqltext-1000\n");
    const QString statement = FencedStatement();
    std::printf("statement of %lld characters\n", static_cast<long long>(statement.size()));

    qsizetype plainSize = 0;
    const double plainReplace = BestOfRounds(Rounds, [&] {
        QString text = statement;
        text.replace(QStringLiteral("/**QF_PARSER_SKIP_BEGIN**/"), QStringLiteral("/**QF_STRIPPED_PART_**/"));
        text.replace(QStringLiteral("/**QF_STRIPPED_PART_**/"), QStringLiteral("/**QF_PARSER_SKIP_BEGIN**/"));
        plainSize = text.size();
    });
    bool restored = false;
    const double stripRestore = BestOfRounds(Rounds, [&] {
        TQFSQLStripper stripper;
        restored = stripper.Unstrip(stripper.Strip(statement)) == statement;
    });

    qsizetype appendedSize = 0;
    const double plainAppend = BestOfRounds(Rounds, [&] {
        QString text = QStringLiteral("select * from t where a = 1 or b = 2 order by b");
        for (int i = 0; i < ConditionCount; ++i) {
            appendedSize += text.indexOf(QStringLiteral("group"), 0, Qt::CaseInsensitive);
            text += QStringLiteral(" and (x%1 = 0 or y = 1)").arg(i);
        }
        appendedSize = text.size();
    });
    qsizetype addedSize = 0;
    const double addConditions = BestOfRounds(Rounds, [&] {
        QString text = QStringLiteral("select * from t where a = 1 or b = 2 order by b");
        for (int i = 0; i < ConditionCount; ++i)
            text = AddToWhereClause(text, QStringLiteral("x%1 = 0 or y = 1").arg(i), QStringLiteral("and"));
        addedSize = text.size();
    });

    ReportAgainstBaseline("plain replace of the markers there and back (baseline)", plainReplace, plainReplace);
    ReportAgainstBaseline("strip and restore 500 fenced parts", stripRestore, plainReplace);
    ReportAgainstBaseline("append 1,000 conditions, one scan each (baseline)", plainAppend, plainAppend);
    ReportAgainstBaseline("AddToWhereClause 1,000 times in a row", addConditions, plainAppend);
    std::printf("restored %s, sizes %lld %lld %lld\n", restored ? "exactly" : "WRONGLY", static_cast<long long>(plainSize),
                static_cast<long long>(appendedSize), static_cast<long long>(addedSize));

    QTemporaryDir folder;
    const QString plainLog = folder.filePath(QStringLiteral("plain.log"));
    const QString accessLog = folder.filePath(QStringLiteral("access.log"));
    qint64 plainLogSize = 0;
    const double appendLines = BestOfRounds(LogRounds, [&] { plainLogSize = AppendLines(plainLog); });
    qint64 granted = 0;
    const double logDecisions = BestOfRounds(LogRounds, [&] { granted = LogDecisions(accessLog); });
    ReportAgainstBaseline("append 100,000 log lines, flushed each (baseline)", appendLines, appendLines);
    ReportAgainstBaseline("100,000 access decisions written to the log", logDecisions, appendLines);
    std::printf("granted %lld, log sizes %lld %lld\n", static_cast<long long>(granted),
                static_cast<long long>(plainLogSize), static_cast<long long>(QFile(accessLog).size()));
    MetadataFinalize();
    return restored ? 0 : 1;
}
