// A fresh folder under the system's temporary folder, removed with the object.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

// Creates a uniquely named folder under the system's temporary folder on construction and removes
// it, with its contents, on destruction; copying is deleted so only one object removes it.
class CTempFolder {
public:
    CTempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quellix-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place; when it fails, the path stays empty.
        m_Path = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~CTempFolder()
    {
        std::error_code ignored;
        // The error_code form does not throw, so a failed removal never escapes the destructor.
        std::filesystem::remove_all(m_Path, ignored);
    }
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;
    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};
