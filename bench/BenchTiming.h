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
