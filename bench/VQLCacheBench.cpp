// Times the query language and the object cache. "where-2000" parses a command whose WHERE
// holds 2,000 comparisons joined by AND and OR and writes it back, beside the baseline of
// reading the same text token by token with the plain text reader. "cache-100k" adds
// 100,000 objects to one object store's cache in random id order, finds each, walks the
// cache and removes each, beside the baseline of the same steps on a plain hash of ids.

#include "BenchTiming.h"
#include "VorantCommand.h"
#include "VorantObject.h"
#include "VorantObjectStore.h"
#include "VorantUtils.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int ComparisonCount = 2000;
constexpr int Rounds = 5;

// Comparisons of every operator kind, over paths, numbers, texts and parameters, joined
// by AND and OR in turn.
QString Where2000Command()
{
    // RunWhere2000 compares the text written back with this one character by character, so the
    // spacing, as in "[ 1 , %1 ]", has to be just what the command writes. A new pattern must keep
    // to that form.
    static const char *const comparisons[] = {"Name = 'Table %1'", "Module.Code <> %1", "Size >= :Low%1",
                                              "Price * 2 + %1.5 < Total", "NOT Kind IN [ 1 , %1 ]",
                                              "Caption LIKE 'A%1%'"};
    QString text = QStringLiteral("SELECT DISTINCT Name FROM ANY TBenchTable WHERE ");
    // The six patterns come round in turn, each with its own number in it: comparison 1 reads
    // "Module.Code <> 1" and comparison 5 "Caption LIKE 'A5%'".
    for (int i = 0; i < ComparisonCount; ++i) {
        // Odd comparisons are joined by AND and even ones by OR. Since the number of patterns is
        // even too, a pattern has the same joiner before it each time, except for the very first
        // comparison, which has none.
        if (i > 0)
            text += i % 2 ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
        text += QString::fromLatin1(comparisons[i % std::size(comparisons)]).arg(i);
    }
    return text + QStringLiteral(" ORDER BY Name DESC");
}

// Answers 0 when the command came back unchanged and 1 when it did not, which main passes on as
// the exit code.
int RunWhere2000()
{
    const QString text = Where2000Command();
    int tokenCount = 0;
    const double tokens = BestOfRounds(Rounds, [&] {
        TVorantTextReader reader(text);
        // Counted from zero in each round, so the printed figure is that of one pass; an empty
        // token marks the end of the text.
        tokenCount = 0;
        while (!reader.ReadToken().isEmpty())
            ++tokenCount;
    });
    TVorantVQLCommand command;
    // One command takes the text again in each round, and the last round's result is what the next
    // step writes back.
    const double parse = BestOfRounds(Rounds, [&] { command.SetText(text); });
    QString written;
    const double write = BestOfRounds(Rounds, [&] { written = command.Text(); });

    std::printf("workload where-2000: %d comparisons, %lld characters, %d tokens, best of %d rounds\n",
                ComparisonCount, static_cast<long long>(text.size()), tokenCount, Rounds);
    std::printf("  baseline: read tokens  %8.2f ms\n", tokens);
    std::printf("  parse                  %8.2f ms  (%.1f x baseline, %.2f us per comparison)\n", parse,
                parse / tokens, parse * 1000.0 / ComparisonCount);
    std::printf("  write back             %8.2f ms  (%.1f x baseline)\n", write, write / tokens);
    if (written != text) {
        std::fprintf(stderr, "the command was not written back as read\n");
        return 1;
    }
    return 0;
}

constexpr int CachedCount = 100000;

// The objects of the cache workload, each persistent under a generated id, in random order.
std::vector<std::unique_ptr<TVorantObject>> CacheObjects()
{
    std::vector<std::unique_ptr<TVorantObject>> objects;
    objects.reserve(CachedCount);
    for (int i = 0; i < CachedCount; ++i) {
        objects.push_back(std::make_unique<TVorantObject>());
        objects.back()->SetPersistentId(VorantGenerateId());
    }
    // The fixed seed gives the same shuffle of positions in each run. The ids themselves are
    // generated anew, so the shuffle only parts the order of adding from the order of generating.
    std::mt19937 random(20261214);
    std::shuffle(objects.begin(), objects.end(), random);
    return objects;
}

struct TCacheTimes
{
    double Add = 0;
    double Find = 0;
    double Walk = 0;
    double Remove = 0;
    double Total() const { return Add + Find + Walk + Remove; }
};

// The four steps, each timed once; found and walked must meet every object.
template <typename AddStep, typename FindStep, typename WalkStep, typename RemoveStep>
TCacheTimes TimeCacheSteps(const std::vector<std::unique_ptr<TVorantObject>> &objects, AddStep add, FindStep find,
                           WalkStep walk, RemoveStep remove, bool &sound)
{
    // The steps depend on each other: add fills the container, find and walk need it full, and
    // remove empties it. Hence a single pass of each; more rounds take a new container.
    TCacheTimes times;
    times.Add = BestOfRounds(1, [&] {
        for (const auto &object : objects)
            add(object.get());
    });
    int found = 0;
    times.Find = BestOfRounds(1, [&] {
        // The comparison adds 1 only when the very same object comes back; a missing id or another
        // object adds 0 and leaves found short of the count.
        for (const auto &object : objects)
            found += find(object->PersistentId()) == object.get();
    });
    int walked = 0;
    times.Walk = BestOfRounds(1, [&] { walked = walk(); });
    times.Remove = BestOfRounds(1, [&] {
        for (const auto &object : objects)
            remove(object.get());
    });
    // Joined with the earlier value, so one failing round is not covered up by a later good one.
    sound = sound && found == CachedCount && walked == CachedCount;
    return times;
}

// Picks a whole round by its total instead of the best of each step, so the steps printed are from
// one round and add up to the total printed.
TCacheTimes Faster(const TCacheTimes &a, const TCacheTimes &b)
{
    return a.Total() <= b.Total() ? a : b;
}

int RunCache100k()
{
    // Owns the objects for all rounds; the hash takes plain pointers to them, and the store is
    // handed the same pointers.
    const std::vector<std::unique_ptr<TVorantObject>> objects = CacheObjects();
    bool sound = true;
    TCacheTimes hash;
    TCacheTimes cache;
    for (int round = 0; round < Rounds; ++round) {
        QHash<QString, TVorantObject *> plain;
        const TCacheTimes hashRound = TimeCacheSteps(
            objects, [&](TVorantObject *object) { plain.insert(object->PersistentId(), object); },
            [&](const QString &id) { return plain.value(id); },
            [&] {
                int count = 0;
                // Reads each value as well as stepping over it, and the count must reach the
                // number of objects.
                for (auto it = plain.cbegin(); it != plain.cend(); ++it)
                    count += it.value() != nullptr;
                return count;
            },
            [&](TVorantObject *object) { plain.remove(object->PersistentId()); }, sound);
        // The first round is taken as it is: a fresh TCacheTimes totals 0 and would win against
        // every real round in Faster.
        hash = round == 0 ? hashRound : Faster(hash, hashRound);

        TVorantObjectStore store;
        const TCacheTimes cacheRound = TimeCacheSteps(
            objects, [&](TVorantObject *object) { store.CacheObject(object); },
            [&](const QString &id) { return store.Find(id); },
            [&] {
                int count = 0;
                TVorantCacheEnumerator walk(store.Cache());
                while (walk.Next())
                    ++count;
                return count;
            },
            [&](TVorantObject *object) { store.UncacheObject(object); }, sound);
        cache = round == 0 ? cacheRound : Faster(cache, cacheRound);
        // After the remove step both containers must be empty; an object left behind makes the run
        // fail, although the times are still printed.
        sound = sound && plain.isEmpty() && store.Count() == 0;
    }

    std::printf("workload cache-100k: %d objects in random id order, best of %d rounds\n", CachedCount, Rounds);
    std::printf("  step      baseline (hash)   object cache\n");
    const auto line = [](const char *step, double base, double timed) {
        // The factor is object cache over hash: 30 ms against 10 ms prints 3.0 x baseline.
        std::printf("  %-8s %10.2f ms   %10.2f ms  (%.1f x baseline)\n", step, base, timed, timed / base);
    };
    line("add", hash.Add, cache.Add);
    line("find", hash.Find, cache.Find);
    line("walk", hash.Walk, cache.Walk);
    line("remove", hash.Remove, cache.Remove);
    line("total", hash.Total(), cache.Total());
    if (!sound) {
        std::fprintf(stderr, "the cache lost or kept objects\n");
        return 1;
    }
    return 0;
}

struct TWorkload
{
    const char *Name;
    int (*Run)();
};

constexpr TWorkload Workloads[] = {
    {"cache-100k", &RunCache100k},
    {"where-2000", &RunWhere2000},
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Without an argument every workload runs, even after one has failed, and the results are
    // joined by OR, so one failure is enough for exit code 1. With an argument only the workload
    // of that name runs, and further arguments are ignored. An unknown name lists the known ones
    // and gives 2.
    if (argc < 2) {
        int result = 0;
        for (const TWorkload &workload : Workloads)
            result |= workload.Run();
        return result;
    }
    for (const TWorkload &workload : Workloads) {
        if (std::strcmp(argv[1], workload.Name) == 0)
            return workload.Run();
    }
    std::fprintf(stderr, "unknown workload: %s (known:", argv[1]);
    for (const TWorkload &workload : Workloads)
        std::fprintf(stderr, " %s", workload.Name);
    std::fprintf(stderr, ")\n");
    return 2;
}
