// Inside the Carbon stand-in: the event script that drives the application
// event loop (format in README.md), read in full and checked before its
// first step runs.
#pragma once

#include <string>
#include <vector>

#include "MacTypes.h"

namespace carbon {

struct CScriptStep {
    enum class COp { kClick, kHover, kClose, kCommand, kSelect, kDump, kQuit };
    COp op;
    int line;                // in the script, from 1
    OSType signature = 0;    // click, hover: the control's ControlID
    SInt32 id = 0;
    bool enter = false;      // hover: in (true) or out
    UInt32 command = 0;      // command
    int windowIndex = 0;     // select: among the visible windows, front first
};

// Limits of a script file.
constexpr size_t kMaxScriptBytes = 1 << 20;
constexpr size_t kMaxScriptLine = 1024;

// The steps of a script's text; false with "line N: reason" in *error.
bool ParseEventScript(const std::string& text, std::vector<CScriptStep>* steps, std::string* error);

// The script the environment names, read when the name changes, and the
// position of the next step; process-wide, so a second run of the loop goes
// on where the first stopped.
class CEventScript {
public:
    // The next step, or null with the reason the script ends in *reason.
    const CScriptStep* Next(std::string* reason);

private:
    void Load(const std::string& path);

    std::string m_Path;
    bool m_bLoaded = false;
    std::string m_Error;  // why the named script cannot run
    std::vector<CScriptStep> m_Steps;
    size_t m_Next = 0;
};

}  // namespace carbon
