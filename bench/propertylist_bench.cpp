// Reading a property list at the size limit, through the reader as every
// caller reads one: an ordinary list (Plain) and the least costly text
// (OneString) against the arrangements that cost libplist the most for what
// the reader accepts (CFPropertyList.h): the most keys it takes, all in one
// slot of libplist's hash table and sharing a long start, in one dictionary
// or spread over many small ones; and the most references it takes, at the
// front of one long string. The Refused runs are forms past those limits
// that took seconds to read before the reader counted keys and references
// (libplist alone: 3.3 s for the keys, 1.7 s for the references); its scan
// now refuses them before parsing.
#include <benchmark/benchmark.h>

#include <string>

#include "CoreFoundation.h"

namespace {

constexpr size_t kMaxBytes = static_cast<size_t>(kQuellixPropertyListMaxBytes);
constexpr size_t kMaxKeys = static_cast<size_t>(kQuellixPropertyListMaxKeys);
constexpr size_t kMaxReferences = static_cast<size_t>(kQuellixPropertyListMaxReferences);

const std::string kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";
const std::string kTail = "</plist>\n";

// Keys of one length that a string hash of the form h * 33 + c, such as
// libplist's, puts in one slot: the blocks "aa" and "b@" add the same to it,
// so a key is a run of 'a' and then one block of either kind per bit of its
// index. Keys of one slot are compared in full, the common run first.
std::string CollidingKey(size_t index, size_t bits, size_t length)
{
    std::string key(length - 2 * bits, 'a');
    for (size_t bit = 0; bit < bits; ++bit)
        key += (index >> bit) & 1 ? "b@" : "aa";
    return key;
}

// The most keys the reader accepts, in dictionaries of perDictionary keys
// (in an array when more than one), each key as long as the size limit
// leaves room for.
std::string CollidingKeys(size_t perDictionary)
{
    const std::string entry = "<key></key><true/>\n";
    const size_t dictionaries = kMaxKeys / perDictionary;
    const size_t markup = kHead.size() + kTail.size() + dictionaries * std::string("<dict>\n</dict>\n").size() +
                          (dictionaries > 1 ? std::string("<array>\n</array>\n").size() : 0);
    const size_t length = (kMaxBytes - markup) / kMaxKeys - entry.size();
    size_t bits = 1;
    while ((size_t{1} << bits) < perDictionary)
        ++bits;
    std::string body;
    for (size_t d = 0; d < dictionaries; ++d) {
        body += "<dict>\n";
        for (size_t i = 0; i < perDictionary; ++i)
            body += "<key>" + CollidingKey(i, bits, length) + "</key><true/>\n";
        body += "</dict>\n";
    }
    return kHead + (dictionaries > 1 ? "<array>\n" + body + "</array>\n" : body) + kTail;
}

// An ordinary property list that fills the size limit within the reader's
// limits, as a preference file or a saved state might grow: a dictionary of
// as many distinct keys as the limit allows, each holding an array of short
// strings.
std::string Plain()
{
    const std::string entries = "\t<array>\n\t</array>\n";
    const std::string item = "\t\t<string>a value</string>\n";
    std::string keys;
    for (size_t i = 0; i < kMaxKeys; ++i)
        keys += "\t<key>Key " + std::to_string(i) + "</key>\n";
    const size_t markup = kHead.size() + kTail.size() + std::string("<dict>\n</dict>\n").size() + keys.size() +
                          kMaxKeys * entries.size();
    const size_t items = (kMaxBytes - markup) / item.size() / kMaxKeys;
    std::string body = "<dict>\n";
    for (size_t i = 0; i < kMaxKeys; ++i) {
        body += "\t<key>Key " + std::to_string(i) + "</key>\n\t<array>\n";
        for (size_t j = 0; j < items; ++j)
            body += item;
        body += "\t</array>\n";
    }
    return kHead + body + "</dict>\n" + kTail;
}

// One string that fills the size limit: the least a text of that size costs.
std::string OneString()
{
    const std::string open = "<string>", close = "</string>\n";
    return kHead + open + std::string(kMaxBytes - kHead.size() - open.size() - close.size() - kTail.size(), 'x') +
           close + kTail;
}

// count references at the front of one string that fills the size limit:
// decoding each moves the rest of the string.
std::string References(size_t count)
{
    const std::string open = "<string>", close = "</string>\n";
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += "&gt;";
    const size_t markup = kHead.size() + open.size() + close.size() + kTail.size();
    text.resize(kMaxBytes - markup, 'x');
    return kHead + open + text + close + kTail;
}

// As many keys of 32 bytes in one slot as fit the size limit: 20,556.
std::string ShortCollidingKeys()
{
    std::string body = "<dict>\n";
    const size_t room = kMaxBytes - kHead.size() - kTail.size() - std::string("</dict>\n").size();
    for (size_t i = 0;; ++i) {
        const std::string entry = "<key>" + CollidingKey(i, 16, 32) + "</key><true/>\n";
        if (body.size() + entry.size() > room)
            break;
        body += entry;
    }
    return kHead + body + "</dict>\n" + kTail;
}

void Read(benchmark::State& state, const std::string& xml, bool accepted)
{
    if (xml.size() > kMaxBytes) {
        state.SkipWithError("the text is larger than the size limit");
        return;
    }
    CFDataRef data =
        CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(xml.data()), static_cast<CFIndex>(xml.size()));
    for (auto _ : state) {
        CFPropertyListRef list =
            CFPropertyListCreateWithData(nullptr, data, kCFPropertyListImmutable, nullptr, nullptr);
        if ((list != nullptr) != accepted) {
            state.SkipWithError(accepted ? "the reader refused the text" : "the reader accepted the text");
            break;
        }
        if (list != nullptr)
            CFRelease(list);
    }
    CFRelease(data);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}

void Register(const std::string& name, std::string xml, bool accepted)
{
    benchmark::RegisterBenchmark(("PropertyList/" + name).c_str(), [xml, accepted](benchmark::State& state) {
        Read(state, xml, accepted);
    })->Unit(benchmark::kMillisecond);
}

const bool kRegistered = [] {
    Register("Plain", Plain(), true);
    Register("OneString", OneString(), true);
    for (size_t perDictionary : {kMaxKeys, size_t{64}, size_t{8}})
        Register("CollidingKeys/" + std::to_string(perDictionary) + "PerDictionary", CollidingKeys(perDictionary),
                 true);
    Register("References", References(kMaxReferences), true);
    Register("Refused/ShortCollidingKeys", ShortCollidingKeys(), false);
    Register("Refused/References", References((kMaxBytes - 256) / 4), false);
    return true;
}();

}  // namespace
