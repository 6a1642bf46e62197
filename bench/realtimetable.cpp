#include "realtimetable.h"

#include <algorithm>
#include <cstdio>
#include <string>

void CRealtimeReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        const std::string name = run.run_name.str();
        if (run.error_occurred || name.rfind("Realtime/", 0) != 0)
            continue;
        const auto factor = run.counters.find("x realtime");
        if (factor == run.counters.end())
            continue;
        CCell& cell = m_Cells[name];
        if (run.run_type == Run::RT_Iteration) {
            cell.runs.push_back(factor->second.value);
        } else if (run.aggregate_name == "median") {
            cell.median = factor->second.value;
            cell.hasMedian = true;
        }
    }
}

void CRealtimeReporter::Finalize()
{
    ConsoleReporter::Finalize();
    if (m_Cells.empty())
        return;
    const std::vector<RealtimeFormat>& formats = RealtimeFormats();
    std::printf("\n== real time per stereo instance (48 kHz, blocks of 512, streamed input): times real time,"
                " each format against direct\n");
    std::printf("%-14s %6s %8s", "effect", "goal", "program");
    for (const RealtimeFormat& format : formats)
        std::printf(" %17s", format.name);
    std::printf("\n");
    for (const RealtimeRow& row : RealtimeRows()) {
        std::printf("%-14s %6.0f %8d", row.effect, row.goal, row.program);
        double direct = 0.0;
        for (size_t column = 0; column < formats.size(); ++column) {
            const auto found = m_Cells.find(RealtimeBenchmarkName(row, formats[column]));
            if (found == m_Cells.end() || (found->second.runs.empty() && !found->second.hasMedian)) {
                std::printf(" %17s", "-");
                continue;
            }
            const CCell& cell = found->second;
            double factor = cell.median;
            if (!cell.hasMedian) {
                factor = 0.0;
                for (double value : cell.runs)
                    factor += value;
                factor /= static_cast<double>(cell.runs.size());
            }
            const char* mark = factor >= row.goal ? " " : "!";
            if (column == 0) {
                direct = factor;
                std::printf(" %8.0f%s%8s", factor, mark, "");
            } else if (direct > 0.0) {
                std::printf(" %8.0f%s(%+5.1f%%)", factor, mark, 100.0 * (factor / direct - 1.0));
            } else {
                std::printf(" %8.0f%s%8s", factor, mark, "");
            }
        }
        std::printf("\n");
    }
    std::printf("(! below the goal)\n");
}

// Google Benchmark's own main, with the table after the runs.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CRealtimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
