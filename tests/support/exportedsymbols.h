// The names a shared object exports: its defined dynamic symbols as `nm -D`
// lists them, version suffixes dropped. dlsym cannot answer this, because it
// also searches the libraries the object depends on.
#pragma once

#include <cstdio>
#include <memory>
#include <set>
#include <string>

inline std::set<std::string> ExportedSymbols(const std::string& file)
{
    const std::string command = "nm -D --defined-only '" + file + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::set<std::string> symbols;
    if (pipe == nullptr)
        return symbols;
    char line[512];
    while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
        char type = 0, name[400] = {};
        if (std::sscanf(line, "%*s %c %399s", &type, name) == 2) {
            const std::string bare(name);
            symbols.insert(bare.substr(0, bare.find('@')));
        }
    }
    return symbols;
}
