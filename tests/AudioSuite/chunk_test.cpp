// The settings chunk 'elck': its bytes as a host stores them, a restore into
// a new process, and chunks a session file could hold that are cut short,
// malformed or out of range. Every chunk lies in a buffer of exactly its
// length, so ASan sees any read past it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "controlconversion.h"
#include "filterwrap.h"
#include "fourcc.h"
#include "plugincontrol.h"
#include "suitetest.h"

namespace {

using namespace suitetest;

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kHeaderByte = 0xA5;  // the host's part of the header
// This is Noise Thinner's Strength default as the chunk and the control hold it: 0.418f widened to
// double. That differs from the double 0.418, so comparisons with GetNumber must use this value.
const double kThinnerDefault = static_cast<double>(0.418f);

// Reads two hex digits per byte, left to right, and drops a trailing odd digit. For example,
// "3fe0000000000000" gives the eight big-endian bytes of 0.5.
Bytes Hex(const std::string& text)
{
    Bytes bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Writes the size word in the machine's own byte order, as memcpy copies it, unlike the entry
// values, which are big-endian.
Bytes SizeWord(uint32_t size)
{
    Bytes bytes(4);
    std::memcpy(bytes.data(), &size, 4);
    return bytes;
}

// Builds 56 bytes: the size word, which counts the whole chunk including these bytes, then 52
// bytes of kHeaderByte. The marker follows at 56 and the first entry at 60.
Bytes Header(uint32_t size)
{
    return SizeWord(size) + Bytes(52, kHeaderByte);
}

Bytes Chunk(const CNoUIProcessAS& process)
{
    int32_t size = 0;
    CNoUIProcessAS& p = const_cast<CNoUIProcessAS&>(process);
    EXPECT_EQ(p.GetChunkSize(kDigiControlsChunk, &size), kDigiNoErr);
    // The buffer starts as kHeaderByte, the byte Header puts after the size word, so those header
    // bytes can compare equal with the expected chunk.
    Bytes chunk(static_cast<size_t>(size), kHeaderByte);
    EXPECT_EQ(p.GetChunk(kDigiControlsChunk, chunk.data(), size), kDigiNoErr);
    return chunk;
}

const Bytes kMarker = Hex("01010101");

TEST(SettingsChunk, NoiseThinnersChunkIs88BytesAsLaidOut)
{
    auto process = MakeProcess(NewNoiseThinnerProcess);
    // The bypass entry starts at 60. "l_bypa" and its terminator end at 67, one pad byte brings
    // the value to 68 (12 past 56), and the four-byte long ends at 72. Strength's entry pads to
    // 80, and its eight-byte double ends at 88, the size word.
    const Bytes expected = Header(88) + kMarker +                                  //
                           Text("l_bypa") + Hex("0000") + Hex("00000000") +        // off
                           Text("d_0djp") + Hex("0000") + Hex("3fdac08320000000");  // 0.418f widened
    EXPECT_EQ(Chunk(*process), expected);
}

TEST(SettingsChunk, GleamsChunkIs136BytesWithItsFourParameters)
{
    auto process = MakeProcess(NewGleamProcess);
    process->SetControlValue(1, 1);
    // Control 1 is bypass. The long entry ends at 72 and each double entry takes 16 bytes, so 72 +
    // 4 × 16 = 136.
    const Bytes expected = Header(136) + kMarker + Text("l_bypa") + Hex("0000") + Hex("00000001") +
                           Text("d_0djp") + Hex("0000") + Hex("3fecac0840000000") +  // 0.896f
                           Text("d_1djp") + Hex("0000") + Hex("3fe48b43a0000000") +  // 0.642f
                           Text("d_2djp") + Hex("0000") + Hex("3fe0000000000000") +  // 0.5
                           Text("d_3djp") + Hex("0000") + Hex("3fbcac0840000000");   // 0.112f
    EXPECT_EQ(Chunk(*process), expected);
}

// A chunk read into a new process sets the effect as host changes do, and
// the new process writes the same chunk again.
TEST(SettingsChunk, ARestoredChunkReachesTheEffectAndIsWrittenAgainUnchanged)
{
    auto saved = MakeProcess(NewGleamProcess);
    saved->SetControlValue(1, 1);
    // Control 4 reaches parameter 2, as the check below reads it. Comparing through
    // ControlValueToParameter allows for the rounding of the control value.
    saved->SetControlValue(4, ParameterToControlValue(0.3f));
    const Bytes chunk = Chunk(*saved);

    auto restored = MakeProcess(NewGleamProcess);
    EXPECT_EQ(restored->SetChunk(kDigiControlsChunk, chunk.data(), static_cast<int32_t>(chunk.size())), kDigiNoErr);
    EXPECT_TRUE(restored->IsBypassed());
    EXPECT_EQ(restored->GetEffect()->GetParameter(2), ControlValueToParameter(ParameterToControlValue(0.3f)));
    EXPECT_EQ(restored->GetEffect()->GetParameter(3), ControlValueToParameter(ParameterToControlValue(0.112f)));
    // Rewriting the restored process must give the saved chunk byte for byte, header bytes
    // included.
    EXPECT_EQ(Chunk(*restored), chunk);
}

TEST(SettingsChunk, BufferTooSmallOrAnotherChunkIsRefused)
{
    auto process = MakeProcess(NewNoiseThinnerProcess);
    Bytes buffer(87, 0x33);
    EXPECT_EQ(process->GetChunk(kDigiControlsChunk, buffer.data(), 87), kDigiErrBufferTooSmall);
    // A refused GetChunk must leave the buffer as it was.
    EXPECT_EQ(buffer, Bytes(87, 0x33));
    int32_t size = 0;
    EXPECT_EQ(process->GetChunkSize(FourCharCode("elcl"), &size), kDigiErrUnknownChunk);
    EXPECT_EQ(process->SetChunk(FourCharCode("elcl"), buffer.data(), 87), kDigiErrUnknownChunk);
}

// One entry: tag, key, terminator, padding to a multiple of 4 from offset 56,
// value. `at` is where the entry starts.
Bytes Entry(const std::string& tag, const std::string& key, const Bytes& value, size_t at)
{
    Bytes entry = Text(tag) + Text(key) + Bytes(1, 0);
    // Pads with zero bytes until the value starts a multiple of 4 bytes past 56, where the marker
    // begins. For at = 60 and a four-character key, the seven bytes get one pad byte.
    while ((at + entry.size() - 56) % 4 != 0)
        entry.push_back(0);
    return entry + value;
}

Bytes BigEndianDouble(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    Bytes bytes(8);
    for (int i = 7; i >= 0; --i, bits >>= 8)
        bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(bits);
    return bytes;
}

// A chunk of Noise Thinner's controls built entry by entry.
class ChunkBuilder {
public:
    ChunkBuilder& Add(const std::string& tag, const std::string& key, const Bytes& value)
    {
        // The body starts at 60, after the 56-byte header and the marker, so the body's length
        // gives where the next entry begins.
        m_Body = m_Body + Entry(tag, key, value, 60 + m_Body.size());
        return *this;
    }
    ChunkBuilder& Raw(const Bytes& bytes)
    {
        // Appends bytes with no terminator or padding, for tails that Add would never produce.
        m_Body = m_Body + bytes;
        return *this;
    }
    ChunkBuilder& Marker(const Bytes& marker)
    {
        m_Marker = marker;
        return *this;
    }
    ChunkBuilder& SizeWord(uint32_t size)
    {
        // m_lSize is 64 bits, so every uint32 size, 0xFFFFFFFF included, stays apart from -1,
        // which means the built length.
        m_lSize = static_cast<int64_t>(size);
        return *this;
    }
    Bytes Build() const
    {
        const size_t length = 60 + m_Body.size();
        return Header(m_lSize >= 0 ? static_cast<uint32_t>(m_lSize) : static_cast<uint32_t>(length)) + m_Marker +
               m_Body;
    }

private:
    Bytes m_Marker = kMarker;
    Bytes m_Body;
    int64_t m_lSize = -1;
};

struct MalformedCase {
    const char* what;
    Bytes chunk;
    int32_t status;
    int32_t bypass;    // the bypass afterwards
    double parameter;  // Strength's continuous value afterwards
};

// Lets gtest print a case by its description instead of its bytes.
void PrintTo(const MalformedCase& c, std::ostream* out)
{
    *out << c.what;
}

const Bytes kBypassOn = Hex("00000001");
const Bytes kQuarter = BigEndianDouble(0.25);

std::vector<MalformedCase> MalformedCases()
{
    // The cases expect NaN to leave Strength at its default, and 7.5 and -inf to land on 1 and 0.
    // They expect bypass longs of 5 and -3 to give 1 and 0.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Bytes whole = ChunkBuilder().Add("l_", "bypa", kBypassOn).Add("d_", "0djp", kQuarter).Build();
    // cut ends four bytes into Strength's eight-byte double. cutBySizeWord keeps all 88 bytes, but
    // its size word says 84, and both are expected to fail the same way.
    const Bytes cut = Bytes(whole.begin(), whole.end() - 4);
    Bytes cutBySizeWord = whole;
    const uint32_t shorter = 84;
    std::memcpy(cutBySizeWord.data(), &shorter, 4);
    // Entries are expected to take effect in order up to the first fault, so a fault after the
    // bypass entry still leaves bypass 1. The huge size word and the bytes past the size word
    // expect the read to stop at the smaller of the size word and the buffer.
    return {
        {"whole", whole, kDigiNoErr, 1, 0.25},
        {"header and marker only", ChunkBuilder().Build(), kDigiErrBadChunk, 0, kThinnerDefault},
        {"shorter than the header", Bytes(whole.begin(), whole.begin() + 40), kDigiErrBadChunk, 0, kThinnerDefault},
        {"size word below the body", ChunkBuilder().Add("l_", "bypa", kBypassOn).SizeWord(60).Build(),
         kDigiErrBadChunk, 0, kThinnerDefault},
        {"bad marker", ChunkBuilder().Marker(Hex("01010102")).Add("l_", "bypa", kBypassOn).Build(), kDigiErrBadChunk,
         0, kThinnerDefault},
        {"last value cut short", cut, kDigiErrBadChunk, 1, kThinnerDefault},
        {"size word cuts the last value", cutBySizeWord, kDigiErrBadChunk, 1, kThinnerDefault},
        {"huge size word", ChunkBuilder().Add("l_", "bypa", kBypassOn).Add("d_", "0djp", kQuarter).SizeWord(0xFFFFFFFF).Build(),
         kDigiNoErr, 1, 0.25},
        {"a stray byte after the last entry",
         ChunkBuilder().Add("l_", "bypa", kBypassOn).Add("d_", "0djp", kQuarter).Raw(Text("d")).Build(),
         kDigiErrBadChunk, 1, 0.25},
        {"bytes past the size word", whole + Text("x_"), kDigiNoErr, 1, 0.25},
        {"key without terminator within 255 characters",
         ChunkBuilder().Add("l_", "bypa", kBypassOn).Raw(Text("d_") + Bytes(300, 'k')).Build(), kDigiErrBadChunk, 1,
         kThinnerDefault},
        {"key of 255 characters, unknown, then a known one",
         ChunkBuilder().Add("d_", std::string(255, 'k'), kQuarter).Add("d_", "0djp", kQuarter).Build(), kDigiNoErr,
         0, 0.25},
        {"unknown tag", ChunkBuilder().Add("l_", "bypa", kBypassOn).Add("x_", "0djp", kQuarter).Build(),
         kDigiErrBadChunk, 1, kThinnerDefault},
        {"unknown key", ChunkBuilder().Add("d_", "zzzz", kQuarter).Add("d_", "0dj", kQuarter).Build(), kDigiNoErr, 0,
         kThinnerDefault},
        {"not a number", ChunkBuilder().Add("d_", "0djp", BigEndianDouble(nan)).Add("l_", "bypa", kBypassOn).Build(),
         kDigiNoErr, 1, kThinnerDefault},
        {"above the range", ChunkBuilder().Add("d_", "0djp", BigEndianDouble(7.5)).Add("l_", "bypa", Hex("00000005")).Build(),
         kDigiNoErr, 1, 1.0},
        {"below the range", ChunkBuilder().Add("d_", "0djp", BigEndianDouble(-inf)).Add("l_", "bypa", Hex("fffffffd")).Build(),
         kDigiNoErr, 0, 0.0},
        {"float and short entries", ChunkBuilder().Add("f_", "0djp", Hex("3f400000")).Add("s_", "bypa", Hex("00010000")).Build(),
         kDigiNoErr, 1, 0.75},
    };
}

class MalformedChunk : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedChunk, ReadsWhatItCanAndNothingOutsideTheBuffer)
{
    const MalformedCase& c = GetParam();
    auto process = MakeProcess(NewNoiseThinnerProcess);
    EXPECT_EQ(process->SetChunk(kDigiControlsChunk, c.chunk.data(), static_cast<int32_t>(c.chunk.size())), c.status);
    // Control 1 holds bypass and control 2 holds Strength. GetNumber gives its continuous value,
    // which is compared exactly.
    EXPECT_EQ(process->GetControl(1)->GetValue(), c.bypass);
    EXPECT_EQ(process->GetControl(2)->GetNumber(), c.parameter);
    // The effect holds what the control holds, as a host change gives it.
    EXPECT_EQ(process->GetEffect()->GetParameter(0),
              c.parameter == kThinnerDefault ? 0.418f : ControlValueToParameter(process->GetControl(2)->GetValue()));
}

INSTANTIATE_TEST_SUITE_P(Cases, MalformedChunk, ::testing::ValuesIn(MalformedCases()),
                         [](const ::testing::TestParamInfo<MalformedCase>& info) {
                             std::string name;
                             // Parameter names may hold only letters, digits and underscores, so
                             // every other character becomes '_'. The cast keeps isalnum defined
                             // for bytes above 127.
                             for (const char* p = info.param.what; *p != '\0'; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

}  // namespace
