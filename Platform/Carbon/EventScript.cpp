/*
 * Turns the event script's text into steps and hands them out one at a time. Each line is split
 * into tokens by Tokens, and Step turns the tokens into one CScriptStep. ParseEventScript rejects
 * the whole text at the first bad line, so no step runs from a script that is only partly valid.
 * CEventScript::Next reads the environment variable on every call and calls Load when the named
 * path changes. Load keeps either the parsed steps with a cursor or the reason the script cannot
 * run.
 */
#include "EventScript.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "FileRead.h"
#include "QuellixCarbon.h"

namespace carbon {
namespace {

// quoted marks a '…' code; Number and the in|out check refuse quoted tokens, so '1234' is never
// read as a number.
struct CToken {
    std::string text;
    bool quoted = false;
};

// Splits a line at blanks; '…' holds exactly four characters, blanks
// included. False when a quote is not closed after four characters.
bool Tokens(const std::string& line, std::vector<CToken>* tokens)
{
    // Example: "hover 'ab d' 12 in # note" gives "hover", "ab d" (quoted), "12" and "in", and
    // stops at the '#'.
    tokens->clear();
    size_t at = 0;
    while (at < line.size()) {
        if (line[at] == ' ' || line[at] == '\t' || line[at] == '\r') {
            ++at;
            continue;
        }
        // A '#' starts a comment only where a token would begin; inside an unquoted token such as
        // a#b it stays part of the token.
        if (line[at] == '#')
            break;
        if (line[at] == '\'') {
            // The closing quote must sit exactly five characters after the opening one: "'abc'"
            // fails, because the character at at+5 is past the end of the line.
            if (at + 5 >= line.size() || line[at + 5] != '\'')
                return false;
            tokens->push_back({line.substr(at + 1, 4), true});
            at += 6;
            continue;
        }
        // An unquoted token runs to the next blank, so a quote in its middle is kept as an
        // ordinary character.
        const size_t end = line.find_first_of(" \t\r", at);
        tokens->push_back({line.substr(at, end == std::string::npos ? std::string::npos : end - at), false});
        at = end == std::string::npos ? line.size() : end;
    }
    return true;
}

// Packs four characters with the first one in the top byte. An unquoted four-character token works
// too; quotes are needed only for a code with blanks.
bool Code(const CToken& token, OSType* code)
{
    if (token.text.size() != 4)
        return false;
    *code = 0;
    for (char c : token.text) {
        if (c < 0x20 || c > 0x7E)
            return false;
        *code = (*code << 8) | static_cast<unsigned char>(c);
    }
    return true;
}

// Decimal only. errno catches strtol overflow, *end rejects trailing text such as "12x", and
// low/high keep values that fit a long but not the target field.
bool Number(const CToken& token, long low, long high, long* number)
{
    if (token.quoted || token.text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    *number = std::strtol(token.text.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && *number >= low && *number <= high;
}

// One line's step; false with the reason.
bool Step(const std::vector<CToken>& tokens, CScriptStep* step, std::string* reason)
{
    using COp = CScriptStep::COp;
    const std::string& verb = tokens[0].text;
    // tokens is never empty here, because ParseEventScript skips lines without tokens; arguments
    // excludes the verb.
    const size_t arguments = tokens.size() - 1;
    // Sets the reason only on a count mismatch, and its result doubles as the return value for the
    // verbs that take no arguments.
    auto expect = [&](size_t count, const char* form) {
        if (arguments != count)
            *reason = std::string("expected \"") + form + "\"";
        return arguments == count;
    };
    long number = 0;
    if (verb == "click" || verb == "hover") {
        const bool hover = verb == "hover";
        if (!expect(hover ? 3 : 2, hover ? "hover SIGN ID in|out" : "click SIGN ID"))
            return false;
        if (!Code(tokens[1], &step->signature)) {
            *reason = "the signature is not four printable ASCII characters";
            return false;
        }
        if (!Number(tokens[2], INT32_MIN, INT32_MAX, &number)) {
            *reason = "the id is not a 32-bit integer";
            return false;
        }
        step->id = static_cast<SInt32>(number);
        step->op = hover ? COp::kHover : COp::kClick;
        if (hover) {
            if (tokens[3].quoted || (tokens[3].text != "in" && tokens[3].text != "out")) {
                *reason = "a hover goes \"in\" or \"out\"";
                return false;
            }
            step->enter = tokens[3].text == "in";
        }
        return true;
    }
    if (verb == "command") {
        if (!expect(1, "command CODE"))
            return false;
        if (!Code(tokens[1], &step->command)) {
            *reason = "the command is not four printable ASCII characters";
            return false;
        }
        step->op = COp::kCommand;
        return true;
    }
    if (verb == "select") {
        if (!expect(1, "select N"))
            return false;
        if (!Number(tokens[1], 0, INT_MAX, &number)) {
            *reason = "the window index is not a whole number from 0";
            return false;
        }
        step->windowIndex = static_cast<int>(number);
        step->op = COp::kSelect;
        return true;
    }
    // op is set before the argument count is checked; when the check fails the caller drops the
    // step, so the op does no harm.
    const struct {
        const char* verb;
        COp op;
    } kPlain[] = {{"close", COp::kClose}, {"dump", COp::kDump}, {"quit", COp::kQuit}};
    for (const auto& plain : kPlain) {
        if (verb == plain.verb) {
            step->op = plain.op;
            return expect(0, plain.verb);
        }
    }
    *reason = "unknown step \"" + verb + "\"";
    return false;
}

}  // namespace

bool ParseEventScript(const std::string& text, std::vector<CScriptStep>* steps, std::string* error)
{
    steps->clear();
    error->clear();
    // The limit is checked before any line is parsed, so an oversized text yields no steps at all.
    if (text.size() > kMaxScriptBytes) {
        *error = "larger than " + std::to_string(kMaxScriptBytes) + " bytes";
        return false;
    }
    std::vector<CToken> tokens;
    int number = 0;
    for (size_t at = 0; at < text.size();) {
        // find gives npos for the last line without a newline, and min clamps it to the text's
        // end. A trailing newline adds no empty line, because at then equals the size.
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        ++number;
        std::string reason;
        CScriptStep step{};
        // Every line counts, blank and comment lines included, so "line N" points at the file's
        // own line.
        step.line = number;
        // The length limit applies before tokenizing, so even an overlong comment line fails.
        if (line.size() > kMaxScriptLine)
            reason = "longer than " + std::to_string(kMaxScriptLine) + " bytes";
        else if (!Tokens(line, &tokens))
            reason = "a quoted code holds four characters between single quotes";
        else if (tokens.empty())
            continue;
        else if (Step(tokens, &step, &reason))
            steps->push_back(step);
        // Every failing branch above sets reason, including each false return of Step, so an empty
        // reason means the line was accepted.
        if (!reason.empty()) {
            *error = "line " + std::to_string(number) + ": " + reason;
            // Clearing the steps means a caller never sees the steps of the lines before the bad
            // one.
            steps->clear();
            return false;
        }
    }
    return true;
}

const CScriptStep* CEventScript::Next(std::string* reason)
{
    // The variable is read on every call. A new path reloads and restarts from the first step,
    // while the same path keeps its position even if the file has changed.
    const char* named = std::getenv(QUELLIX_CARBON_EVENT_SCRIPT);
    const std::string path = named != nullptr ? named : "";
    if (!m_bLoaded || path != m_Path)
        Load(path);
    // A load error stays until the path changes: every call returns it, and the loop quits with
    // it.
    if (!m_Error.empty()) {
        *reason = m_Error;
        return nullptr;
    }
    if (m_Next >= m_Steps.size()) {
        *reason = "the event script " + m_Path + " has no more steps";
        return nullptr;
    }
    // Points into m_Steps, which the next Load clears; RunApplicationEventLoop copies the step
    // before running it.
    return &m_Steps[m_Next++];
}

void CEventScript::Load(const std::string& path)
{
    m_Path = path;
    // Set before any failure is found, so a missing or unreadable script is not retried on each
    // call while the path stays the same.
    m_bLoaded = true;
    m_Steps.clear();
    m_Next = 0;
    m_Error.clear();
    if (path.empty()) {
        // QUELLIX_CARBON_EVENT_SCRIPT is joined to the string literals here, so it is a
        // string-literal macro, also passed to getenv.
        m_Error = "no event script ($" QUELLIX_CARBON_EVENT_SCRIPT " is not set)";
        return;
    }
    // A regular file only, opened without waiting (a pipe or device would
    // block or never end), and read within the limit.
    std::string text;
    // Anything but kRead, whether too large, not a regular file or unreadable, gives the same
    // message.
    const bool read = cf::ReadRegularFile(path, kMaxScriptBytes, &text) == cf::CFileRead::kRead;
    std::string error;
    if (!read)
        m_Error = "the event script " + path + " cannot be read (a regular file of at most " +
                  std::to_string(kMaxScriptBytes) + " bytes)";
    else if (!ParseEventScript(text, &m_Steps, &error))
        m_Error = "the event script " + path + ": " + error;
}

}  // namespace carbon
