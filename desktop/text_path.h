// Paths and UTF-8 text: the host keeps all text as UTF-8, while Windows paths are wide; these two
// conversions are the only way paths and text meet.
#pragma once

#include <filesystem>
#include <string>

inline std::filesystem::path pathFromText(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string textFromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}
