#pragma once

// The timing of the benchmarks: the best of a few rounds of a piece of work.

#include <QElapsedTimer>

#include <algorithm>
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
