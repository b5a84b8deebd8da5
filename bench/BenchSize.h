#pragma once

#include <QtGlobal>

#include <algorithm>

// How big a benchmark runs. Developers get the full sizes; with TAVRENDO_BENCH_SMALL=1 (CI runs
// every benchmark program once that way, to see that it works) each case takes its small ones: a
// few hundred items, a few pages, a couple of iterations. Read them at run time (or in a
// namespace-scope constant), never in a constexpr.
namespace BenchSize {

// Whether this is the small run.
inline bool small()
{
    return qEnvironmentVariableIntValue("TAVRENDO_BENCH_SMALL") > 0;
}

// full, or small in the small run; a positive value of the environment variable named (when
// one is) wins over both.
inline int pick(int full, int small, const char* variable = nullptr)
{
    if (variable) {
        const int n = qEnvironmentVariableIntValue(variable);
        if (n > 0)
            return n;
    }
    return BenchSize::small() ? small : full;
}

// An iteration count: at most two in the small run.
inline int iterations(int full)
{
    return small() ? std::min(full, 2) : full;
}

// A minimum time for a case that sets its own (seconds): a hundredth of a second in the small run.
inline double minTime(double full)
{
    return small() ? 0.01 : full;
}

}  // namespace BenchSize
