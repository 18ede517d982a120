// The median of a benchmark's rounds, which one slow or one lucky round does not move.
#pragma once

#include <algorithm>
#include <vector>

namespace vorn::bench {

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0.0 : (n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]));
}

}  // namespace vorn::bench
