// Every fuzz target's seed corpus, replayed through the target's body in the
// ordinary test builds, so that the release and sanitizer stages check each
// seed on every run and not only the fuzz stage. Each seed runs on a thread
// with a small stack, as in the fuzz build, and must have the outcome its name
// stands for (fuzztarget.h): "refused-…" refused, "accepted-…" accepted.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzztarget.h"

namespace {

namespace fs = std::filesystem;

const fs::path kCorpora = QUELLIX_FUZZ_CORPUS;

std::vector<std::string> Targets()
{
    std::vector<std::string> names;
    for (const auto& entry : FuzzBodies())
        names.push_back(entry.first);
    return names;
}

std::vector<uint8_t> Bytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

bool StartsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

// Every corpus has its target here, so none goes unreplayed.
TEST(FuzzCorpus, EveryCorpusHasItsTarget)
{
    std::vector<std::string> corpora;
    for (const auto& entry : fs::directory_iterator(kCorpora))
        corpora.push_back(entry.path().filename().string());
    std::sort(corpora.begin(), corpora.end());
    EXPECT_EQ(corpora, Targets());
}

class CorpusThreads : public testing::TestWithParam<std::string> {};

TEST_P(CorpusThreads, EverySeedHasTheOutcomeItsNameSays)
{
    const CFuzzBody body = FuzzBodies().at(GetParam());
    size_t seeds = 0;
    for (const auto& entry : fs::directory_iterator(kCorpora / GetParam())) {
        const std::string name = entry.path().filename().string();
        const bool refused = StartsWith(name, "refused-");
        if (!refused && !StartsWith(name, "accepted-")) {
            ADD_FAILURE() << name << ": a seed's name starts with \"refused-\" or \"accepted-\"";
            continue;
        }
        const std::vector<uint8_t> bytes = Bytes(entry.path());
        CFuzzOutcome outcome = CFuzzOutcome::kRefused;
        RunOnSmallStack([&] { outcome = body(bytes.data(), bytes.size()); });
        EXPECT_EQ(outcome, refused ? CFuzzOutcome::kRefused : CFuzzOutcome::kAccepted) << name;
        ++seeds;
    }
    EXPECT_GT(seeds, 0u);
}

INSTANTIATE_TEST_SUITE_P(Fuzz, CorpusThreads, testing::ValuesIn(Targets()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
