// The VSTGUI stand-in's draw record (QuellixScreen.h), line by line.
#pragma once

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "QuellixScreen.h"

inline std::vector<std::string> ScreenRecordLines()
{
    char* text = QuellixScreenCopyRecord();
    std::vector<std::string> lines;
    std::istringstream stream(text != nullptr ? text : "");
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    std::free(text);
    return lines;
}
