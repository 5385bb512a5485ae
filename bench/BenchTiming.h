#pragma once

// The timing of the benchmarks: the best of a few rounds of a piece of work.

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

// The fastest of the rounds, in milliseconds.
inline double BestOfRounds(int rounds, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return *std::min_element(times.begin(), times.end());
}

// Prints a timing beside the baseline measured in the same run, with their ratio.
inline void ReportAgainstBaseline(const char *what, double ms, double baseline)
{
    std::printf("%-52s %9.1f ms  (%.2f x baseline %.1f ms)\n", what, ms, ms / baseline, baseline);
}

// A cost at two sizes per table, and the large one's as a ratio of the small one's: linear
// work prints about 1.
inline void ReportPerTable(const char *what, double smallMs, int smallTables, double largeMs, int largeTables)
{
    const double smallPer = smallMs / smallTables;
    const double largePer = largeMs / largeTables;
    std::printf("%-40s %7.3f ms/table at %d %7.3f ms/table at %d  (%.2f x small per table)\n", what, smallPer,
                smallTables, largePer, largeTables, largePer / smallPer);
}

// A cost at two sizes as ratios of the baseline measured beside it.
inline void ReportAgainstBaselineAtTwoSizes(const char *what, const char *baseline, double smallMs,
                                            double smallBaseline, int smallTables, double largeMs,
                                            double largeBaseline, int largeTables)
{
    std::printf("%-40s %7.2f x %s at %d %7.2f x %s at %d\n", what, smallMs / smallBaseline, baseline, smallTables,
                largeMs / largeBaseline, baseline, largeTables);
}
