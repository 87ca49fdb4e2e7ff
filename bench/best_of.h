#pragma once
// The best (shortest) wall time of `runs` runs of a step, in seconds: the
// figure least disturbed by whatever else the machine is doing. A step
// that returns false ends the benchmark with status 1.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <type_traits>

template <typename F>
double bestOf(int runs, F&& run) {
    double best = 1e9;
    for (int r = 0; r < runs; ++r) {
        auto start = std::chrono::steady_clock::now();
        if constexpr (std::is_void_v<decltype(run())>) {
            run();
        } else if (!run()) {
            std::exit(1);
        }
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}
