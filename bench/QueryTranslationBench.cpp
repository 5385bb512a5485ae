// Times the translation of VQL commands into statements. "where-1000" translates, 100
// times, a command whose WHERE holds 1,000 comparisons over 20 paths, ten plain and ten
// through a reference, beside the baseline of the same command parsed and written back
// by the plain VQL translator.

#include "BenchTiming.h"
#include "OfflineRelationalConnector.h"
#include "VorantPersistence.h"
#include "VorantRelationalTranslator.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

namespace {

// Builds one long command and times two ways of processing it. AddModel describes two classes
// linked by a reference, Where1000Command writes a text whose paths use both, and RunWhere1000
// sends that text through the plain translator and through a relational query. The results of both
// are checked after the timing, and a mismatch gives a failing exit code.
constexpr int ComparisonCount = 1000;
// Counts the paths of one class; with the direct and the referenced ones the command uses twice as
// many.
constexpr int PathCount = 10;
constexpr int Translations = 100;
constexpr int Rounds = 3;

// TBenchTable ("XMLBench": A0…A9 and Owner, a reference to TBenchOwner) and TBenchOwner
// ("XMLOwners": B0…B9).
void AddModel()
{
    // Returns the new class so that the caller can add further attributes after the ten strings,
    // as is done for Owner.
    const auto addClass = [](const QString &name, const QString &storage, QChar prefix) {
        TVorantClassMetadata *classMetadata = VorantModel().ClassMetadatas()->Add();
        classMetadata->SetName(name);
        classMetadata->SetPersistence(peStored);
        classMetadata->SetStorageName(storage);
        for (int i = 0; i < PathCount; ++i) {
            TVorantAttributeMetadata *attribute = classMetadata->AttributeMetadatas()->Add();
            attribute->SetName(prefix + QString::number(i));
            attribute->SetAttributeType(atString);
        }
        return classMetadata;
    };
    addClass(QStringLiteral("TBenchOwner"), QStringLiteral("XMLOwners"), QLatin1Char('B'));
    TVorantAttributeMetadata *owner =
        addClass(QStringLiteral("TBenchTable"), QStringLiteral("XMLBench"), QLatin1Char('A'))->AttributeMetadatas()->Add();
    owner->SetName(QStringLiteral("Owner"));
    owner->SetAttributeType(atReference);
    owner->SetObjectClassName(QStringLiteral("TBenchOwner"));
}

QString Where1000Command()
{
    QString text = QStringLiteral("SELECT * FROM TBenchTable WHERE ");
    // Every third comparison is joined by OR and the others by AND, giving 334 groups: 333 of
    // three comparisons and a last one holding only number 999.
    for (int i = 0; i < ComparisonCount; ++i) {
        if (i > 0)
            text += i % 3 ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
        // Cycles through 0 to 19, the first ten being direct: 7 gives A7, 13 gives Owner.B3 and 27
        // gives A7 again.
        const int path = i % (2 * PathCount);
        const QString operand = path < PathCount ? QStringLiteral("A%1").arg(path)
                                                 : QStringLiteral("Owner.B%1").arg(path - PathCount);
        // The spacing and quoting matter, because the baseline's output is later compared with
        // this text character by character.
        text += QStringLiteral("%1 = 'value %2'").arg(operand).arg(i);
    }
    return text + QStringLiteral(" ORDER BY A0");
}

int RunWhere1000()
{
    AddModel();
    const QString text = Where1000Command();
    QString written;
    const double baseline = BestOfRounds(Rounds, [&] {
        for (int i = 0; i < Translations; ++i) {
            // A new translator for each pass, so that no parsed state carries over from the one
            // before.
            TVorantVQLTranslator translator;
            translator.SetCommandText(text);
            written = translator.StatementText();
        }
    });
    // Declared before the query, which is given its address, so it is destroyed after it.
    TOfflineRelationalConnector connector;
    TStatementKeepingQuery query(&connector);
    // Set once, outside the timing; each Open below counts as one translation.
    query.SetCommand(text);
    const double translation = BestOfRounds(Rounds, [&] {
        for (int i = 0; i < Translations; ++i)
            query.Open();
    });
    const QString statement = query.Statement();
    std::printf("workload where-1000: %d comparisons over %d paths, %lld characters, %d translations, best of %d "
                "rounds\n",
                ComparisonCount, 2 * PathCount, static_cast<long long>(text.size()), Translations, Rounds);
    std::printf("  baseline: parse and write back  %8.2f ms  (%.2f ms each)\n", baseline, baseline / Translations);
    std::printf("  translate into a statement      %8.2f ms  (%.2f ms each, %.1f x baseline)\n", translation,
                translation / Translations, translation / baseline);
    // The plain translator must give back the exact input, and the statement must join the owners'
    // storage, which shows that the Owner paths were resolved through the model.
    if (written != text || !statement.contains(QStringLiteral("LEFT OUTER JOIN XMLOwners t2"))) {
        std::fprintf(stderr, "the command was not translated as expected\n");
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    VorantRegisterMetadataClasses();
    // Stays 2 when the workload is unknown; no argument at all runs where-1000. Both ways pass
    // through the finalization below.
    int result = 2;
    if (argc < 2 || std::strcmp(argv[1], "where-1000") == 0)
        result = RunWhere1000();
    else
        std::fprintf(stderr, "unknown workload: %s (known: where-1000)\n", argv[1]);
    VorantPersistenceFinalize();
    return result;
}
