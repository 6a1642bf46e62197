// The record that the Launch Services stand-in appends to the file named by
// $QUELLIX_LAUNCH_RECORD: one line per event ("find", "open", "launch",
// "front", "exit"), then tab-separated name=value fields, values escaped with \\, \t,
// \r and \n.
#pragma once

#include <fstream>
#include <string>
#include <utility>
#include <vector>

struct CLaunchRecordEntry {
    std::string event;
    std::vector<std::pair<std::string, std::string>> fields;

    // The first value of the field, or "" when it is absent.
    std::string Get(const std::string& name) const
    {
        for (const auto& field : fields)
            if (field.first == name)
                return field.second;
        return std::string();
    }
    // Every value of a field that repeats ("arg").
    std::vector<std::string> All(const std::string& name) const
    {
        std::vector<std::string> values;
        for (const auto& field : fields)
            if (field.first == name)
                values.push_back(field.second);
        return values;
    }
};

inline std::string UnescapeLaunchRecordValue(const std::string& text)
{
    std::string value;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            value += text[i];
            continue;
        }
        const char next = text[++i];
        value += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return value;
}

inline std::vector<CLaunchRecordEntry> ReadLaunchRecord(const std::string& path)
{
    std::vector<CLaunchRecordEntry> entries;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        CLaunchRecordEntry entry;
        size_t start = 0;
        for (bool first = true; start <= line.size(); first = false) {
            size_t tab = line.find('\t', start);
            if (tab == std::string::npos)
                tab = line.size();
            const std::string part = line.substr(start, tab - start);
            start = tab + 1;
            if (first) {
                entry.event = part;
                continue;
            }
            const size_t equals = part.find('=');
            entry.fields.emplace_back(part.substr(0, equals),
                                      equals == std::string::npos ? "" : UnescapeLaunchRecordValue(part.substr(equals + 1)));
        }
        entries.push_back(entry);
    }
    return entries;
}
