// The seed corpus of the saved-state fuzz target, replayed through the same
// target body in every build, so the sanitizer stages check each seed.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size);

namespace {

TEST(SavedStateCorpus, EverySeedRestoresOrIsRefusedCleanly)
{
    size_t seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(AUDIO_UNIT_STATE_CORPUS)) {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0) << entry.path();
        ++seeds;
    }
    EXPECT_GT(seeds, 0u);
}

}  // namespace
