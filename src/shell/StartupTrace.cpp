/*
 * Holds one observer in a function-local static, so it exists even for a step traced during static
 * initialisation.
 */
#include "StartupTrace.h"

#include <utility>

namespace {

TStartupTraceHook &TraceHook()
{
    static TStartupTraceHook hook;
    return hook;
}

} // namespace

TStartupTraceHook SetStartupTraceHook(TStartupTraceHook hook)
{
    return std::exchange(TraceHook(), std::move(hook));
}

void TraceStartupStep(const QString &step)
{
    if (TraceHook())
        TraceHook()(step);
}
