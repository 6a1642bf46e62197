// The real-time table: what one stereo instance of each effect costs, as
// times real time at 48 kHz in blocks of 512 of a streamed input into reused
// output buffers, driven directly and through each plug-in format.
//
// A format is one column: a name and the list of validator targets
// (tests/Validator/plugintarget.h) it offers, one per effect. A row names the
// effect, its goal and the program measured, and the target that stands for
// it in each column, in the columns' order. A new format is one more entry in
// RealtimeFormats() and one more target name in each row.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "plugintarget.h"

struct RealtimeFormat {
    const char* name;  // column header
    std::function<std::vector<TargetEntry>()> targets;
};

struct RealtimeRow {
    const char* effect;
    double goal;                       // times real time
    int32_t program;                   // the factory program measured
    std::vector<const char*> targets;  // per format, in column order
};

const std::vector<RealtimeFormat>& RealtimeFormats();
const std::vector<RealtimeRow>& RealtimeRows();

// "Realtime/<row>/<format>": the benchmark behind one cell.
std::string RealtimeBenchmarkName(const RealtimeRow& row, const RealtimeFormat& format);

// The console output as usual; after the last benchmark, the table of the
// cells that ran (the median when repetitions ran, else the mean of the runs)
// and a line naming the cells below their row's goal, if any.
class CRealtimeReporter : public benchmark::ConsoleReporter {
public:
    explicit CRealtimeReporter(bool colored)
        : ConsoleReporter(colored ? OO_Defaults : OO_Tabular)
    {
    }
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    struct CCell {
        std::vector<double> runs;
        double median = 0.0;
        bool hasMedian = false;
    };
    std::map<std::string, CCell> m_Cells;
};
