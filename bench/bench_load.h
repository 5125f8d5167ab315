// What every bench prints beside its figures: the machine's load while it measured, and, for a figure taken
// several times, the minimum and median of the repetitions, so that one noisy run neither makes nor breaks it.
#pragma once
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace bench_load {

// The 1-minute load average; 0 where the system does not say.
inline double LoadAverage() {
    double l = 0;
    std::ifstream("/proc/loadavg") >> l;
    return l;
}

// The load at the start and the end of one measurement.
struct Load {
    double start = 0, end = 0;

    static Load Starting() { return {LoadAverage(), 0}; }
    Load& Ended() {
        end = LoadAverage();
        return *this;
    }
    double mean() const { return (start + end) / 2; }
    // "load 2.10→2.35"
    std::string Text() const {
        char s[48];
        std::snprintf(s, sizeof s, "load %.2f→%.2f", start, end);
        return s;
    }
};

// The minimum and the median of repeated figures (the lower middle one of an even count).
struct Spread {
    double min = 0, median = 0;
};

inline Spread MinMedian(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    return {v.front(), v[(v.size() - 1) / 2]};
}

// The smallest and the largest load any of the measurements saw, as one text: "load 1.90–2.40".
inline std::string RangeText(const std::vector<Load>& loads) {
    if (loads.empty()) return "load ?";
    double lo = loads.front().start, hi = lo;
    for (const Load& l : loads) {
        lo = std::min({lo, l.start, l.end});
        hi = std::max({hi, l.start, l.end});
    }
    char s[48];
    std::snprintf(s, sizeof s, "load %.2f–%.2f", lo, hi);
    return s;
}

}  // namespace bench_load
