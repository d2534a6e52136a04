// Base64 encoding and strict decoding.
#include "base64.h"

#include <array>
#include <cstdint>

namespace {

// A character's position is its digit value; decodingTable() turns this round.
constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Every byte that is not a digit maps to -1. That includes '=', so the decoder has to deal with
// padding before it looks a character up.
constexpr std::array<signed char, 256> decodingTable() {
    std::array<signed char, 256> table {};
    for (auto& entry : table) entry = -1;
    for (std::size_t i = 0; i < alphabet.size(); ++i) table[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
    return table;
}

}  // namespace

// Packs three bytes into 24 bits and cuts them into four 6-bit digits. "M" (0x4D) gives the group
// 0x4D0000, digits 19 and 16, and so "TQ==".
std::string base64Encode(std::string_view bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        // Without the unsigned cast a byte above 127 could be sign-extended and spoil the whole
        // group.
        std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
        if (left > 1) group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (left > 2) group |= static_cast<unsigned char>(bytes[i + 2]);
        text += alphabet[(group >> 18) & 63];
        text += alphabet[(group >> 12) & 63];
        text += left > 1 ? alphabet[(group >> 6) & 63] : '=';
        text += left > 2 ? alphabet[group & 63] : '=';
    }
    return text;
}

std::optional<std::string> base64Decode(std::string_view text) {
    static constexpr std::array<signed char, 256> table = decodingTable();
    // Empty text passes this test and decodes to an empty string, which differs from the nullopt
    // of a refusal.
    if (text.size() % 4 != 0) return std::nullopt;
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int values[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + k];
            // Only the third and fourth places of the last group may hold '='; anywhere else it
            // falls through to a refusal.
            if (c == '=' && last && k >= 2) {
                values[k] = 0;
                ++padding;
                continue;
            }
            // Padding may only close the text, and a digit may not follow it.
            if (padding > 0) return std::nullopt;
            values[k] = table[static_cast<unsigned char>(c)];
            if (values[k] < 0) return std::nullopt;
        }
        const std::uint32_t group = (values[0] << 18) | (values[1] << 12) | (values[2] << 6) | values[3];
        bytes += static_cast<char>((group >> 16) & 0xff);
        // Each padding sign takes one byte off the group: "TQ==" yields just "M", and a group with
        // one sign yields two bytes.
        if (padding < 2) bytes += static_cast<char>((group >> 8) & 0xff);
        if (padding < 1) bytes += static_cast<char>(group & 0xff);
    }
    return bytes;
}
