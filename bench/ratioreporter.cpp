/*
 * Collects one CPU time per benchmark while the library reports its runs, then divides those times
 * pairwise and prints them beside their goals. printRatios reads what ReportRuns stored, so it has
 * to be called after the benchmarks have run.
 */
#include "ratioreporter.h"

#include <cstdio>

namespace glyph::bench {

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred) continue;
        const std::string name = run.run_name.function_name;
        // The adjusted time is per iteration in the run's own unit: 2.5 ms is divided by 1000 and
        // kept as 0.0025.
        const double seconds = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        if (run.run_type == Run::RT_Aggregate) {
            if (run.aggregate_name == "median") medianSeconds_[name] = seconds;
        } else if (run.repetitions <= 1) {
            medianSeconds_[name] = seconds;
        }
    }
}

bool RatioReporter::printRatios(const std::vector<Ratio>& ratios) const {
    bool allMet = true;
    std::printf("\n");
    for (const Ratio& ratio : ratios) {
        auto measured = medianSeconds_.find(ratio.measured);
        auto floor = medianSeconds_.find(ratio.floor);
        // A benchmark with no stored time, for instance one filtered out, drops its ratio without
        // counting as a miss.
        if (measured == medianSeconds_.end() || floor == medianSeconds_.end()) continue;
        const double value = measured->second / (floor->second * ratio.floorScale);
        std::printf("%-60s %8.3f ms / %8.3f ms = %5.2f", ratio.what.c_str(), measured->second * 1e3,
                    floor->second * ratio.floorScale * 1e3, value);
        if (ratio.goal > 0) {
            const bool met = value <= ratio.goal;
            allMet = allMet && met;
            std::printf(" (goal <= %.1f: %s)", ratio.goal, met ? "met" : "MISSED");
        }
        std::printf("\n");
    }
    return allMet;
}

}  // namespace glyph::bench
