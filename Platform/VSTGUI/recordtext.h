// A text as the draw record writes it (README.md): in double quotes, with
// '"' and '\' escaped; a null text as an empty one. Shared by the draw
// context and the process's screen.
#pragma once

#include <string>

inline std::string RecordQuoted(const char* text)
{
    std::string quoted = "\"";
    for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c) {
        if (*c == '"' || *c == '\\')
            quoted += '\\';
        quoted += *c;
    }
    return quoted + "\"";
}
