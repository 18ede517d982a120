// What the benchmarks measure their rounds with: the process's processor time, and the median of the
// rounds, which one slow or one lucky round does not move.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <time.h>
#include <vector>

namespace vorn::bench {

// Processor seconds of the process, which a loaded machine disturbs less than the clock.
inline double cpu_seconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0.0 : (n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]));
}

// The rounds' spread as the figures print it, "least-most".
inline std::string range_text(const std::vector<double>& v) {
    if (v.empty()) return "-";
    char text[64];
    std::snprintf(text, sizeof text, "%.2f-%.2f", *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
    return text;
}

}  // namespace vorn::bench
