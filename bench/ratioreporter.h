#pragma once
// The console report plus the ratios the speed goals are stated in: each
// benchmark's median CPU time (or its only time without repetitions) divided
// by its floor's, measured in the same run. CPU time rather than wall time,
// so that other work on the machine does not count against either side.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace glyph::bench {

struct Ratio {
    std::string what;
    std::string measured, floor;  // benchmark names
    double floorScale;            // the floor's time is multiplied by this first
    double goal;                  // the ratio must not exceed it; 0: shown for information
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    // Prints every ratio whose two benchmarks ran; false when a goal is missed.
    bool printRatios(const std::vector<Ratio>& ratios) const;

private:
    std::map<std::string, double> medianSeconds_;
};

}  // namespace glyph::bench
