#pragma once

// The steps of the program's start and end as they happen (unit starts and ends, message
// registrations, windows made and freed), told to one observer. Nothing observes them in
// the program; tests record them to check the order.

#include <QString>

#include <functional>

using TStartupTraceHook = std::function<void(const QString &Step)>;

// Installs an observer (an empty one stops observing); answers the previous one.
TStartupTraceHook SetStartupTraceHook(TStartupTraceHook hook);
void TraceStartupStep(const QString &step);
