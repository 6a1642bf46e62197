/*
 * Collects the "x realtime" counter of each Realtime/ benchmark as the console reporter passes its
 * runs through, and after the last run prints them as a table of effects by format, each cell
 * checked against its row's goal. ReportRuns fills m_Cells keyed by benchmark name, and Finalize
 * looks each cell up again through RealtimeBenchmarkName, so both sides depend on the same naming.
 * main chooses this reporter or the library's own from the command-line flags, then runs the
 * registered benchmarks.
 */
#include "realtimetable.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

void CRealtimeReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        const std::string name = run.run_name.str();
        // Only Realtime/ cells enter the table; Block64 runs and runs that skipped with an error
        // are passed over.
        if (run.error_occurred || name.rfind("Realtime/", 0) != 0)
            continue;
        const auto factor = run.counters.find("x realtime");
        if (factor == run.counters.end())
            continue;
        CCell& cell = m_Cells[name];
        // Iteration runs collect each repetition's factor. Of the aggregates, only the median is
        // kept, and Finalize prefers it over the runs.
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
    std::ostream& out = GetOutputStream();
    auto format = [](const char* pattern, auto... values) {
        // Text beyond 63 characters is cut off by snprintf.
        char text[64];
        std::snprintf(text, sizeof(text), pattern, values...);
        return std::string(text);
    };
    auto print = [&](const char* pattern, auto... values) { out << format(pattern, values...); };
    const std::vector<RealtimeFormat>& formats = RealtimeFormats();
    out << "\nreal time per stereo instance (48 kHz, blocks of 512, streamed input): times real time,"
           " each format against direct\n";
    print("%-14s %6s %8s", "effect", "goal", "program");
    for (const RealtimeFormat& format : formats)
        print(" %17s", format.name);
    out << "\n";
    std::string below;  // "Cleaner AudioSuite 240, …": the cells under their row's goal
    for (const RealtimeRow& row : RealtimeRows()) {
        print("%-14s %6.0f %8d", row.effect, row.goal, row.program);
        double direct = 0.0;
        for (size_t column = 0; column < formats.size(); ++column) {
            const auto found = m_Cells.find(RealtimeBenchmarkName(row, formats[column]));
            // A cell whose benchmark never ran, for instance because it was filtered out, shows
            // "-".
            if (found == m_Cells.end() || (found->second.runs.empty() && !found->second.hasMedian)) {
                print(" %17s", "-");
                continue;
            }
            const CCell& cell = found->second;
            double factor = cell.median;
            // Without repetitions there is no median aggregate, so the mean of the iteration runs
            // stands in: runs of 1520 and 1580 give 1550.
            if (!cell.hasMedian) {
                factor = 0.0;
                for (double value : cell.runs)
                    factor += value;
                factor /= static_cast<double>(cell.runs.size());
            }
            const char* mark = factor >= row.goal ? " " : "!";
            if (factor < row.goal)
                below += format("%s%s %s %.0f", below.empty() ? "" : ", ", row.effect, formats[column].name, factor);
            if (column == 0)
                direct = factor;
            // Each format is shown against the direct column: direct 1600 and VST 1520 print 1520
            // with (-5.0%). When the direct cell is missing, direct stays 0 and no percentage is
            // printed.
            if (column > 0 && direct > 0.0)
                print(" %8.0f%s(%+5.1f%%)", factor, mark, 100.0 * (factor / direct - 1.0));
            else
                print(" %8.0f%s%8s", factor, mark, "");
        }
        out << "\n";
    }
    if (below.empty())
        out << "every cell meets its row's goal" << std::endl;
    else
        out << "! below the goal: " << below << std::endl;
}

namespace {

// The value of --name=value among the arguments, or empty.
std::string Flag(int argc, char** argv, const std::string& name)
{
    const std::string prefix = "--" + name + "=";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0)
            return argv[i] + prefix.size();
    return "";
}

}  // namespace

// Google Benchmark's own main, with the table after the runs when the output
// is the console's; other formats (--benchmark_format) get the library's own
// reporter and no table.
int main(int argc, char** argv)
{
    // Both flags are read before Initialize, which removes the flags it recognizes from argv.
    const std::string format = Flag(argc, argv, "benchmark_format");
    const std::string color = Flag(argc, argv, "benchmark_color");
    // Empty or auto follows whether stdout is a terminal; any value other than true, yes or 1
    // turns color off.
    const bool colored = color.empty() || color == "auto" ? isatty(STDOUT_FILENO) != 0
                                                          : color == "true" || color == "yes" || color == "1";
    benchmark::Initialize(&argc, argv);
    // Arguments still left after Initialize are unknown, and the program ends with 1 before
    // running anything.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (format.empty() || format == "console") {
        CRealtimeReporter reporter(colored);
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
