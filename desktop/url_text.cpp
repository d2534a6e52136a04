// Path and query text of requests.
#include "url_text.h"

#include <algorithm>
#include <vector>

namespace {

// Turns the raw text of a request address into values the host can compare, and back. Paths and
// queries share one percent decoder, which yields nothing for a broken sequence, and this function
// signals a character that is no hex digit with -1. Cleaning does not decode, so a path must be
// decoded first or an encoded .. would pass through. Splitting an absolute address leaves its path
// and query raw for the later steps.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes once and no further: %252e becomes %2e. A plus turns into a space for queries alone.
std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // Both digits must lie inside the text. In /bad%2 the sign is at 4 and the size is 6,
            // so 4 + 2 is already past the end.
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            // For %2B this is 2 * 16 + 11 = 43, the plus sign.
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::optional<std::string> decodePath(std::string_view path) { return percentDecode(path, false); }

std::string cleanPath(std::string_view path) {
    std::vector<std::string_view> segments;
    std::size_t start = 0;
    // Counting up to and including the size handles the piece after the last slash, and gives an
    // empty path one empty segment.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view segment = path.substr(start, end - start);
        if (segment == "..") {
            // At the root there is nothing to remove, so the step up is dropped: /../../etc/passwd
            // becomes /etc/passwd.
            if (!segments.empty()) segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::string cleaned;
    for (const std::string_view segment : segments) {
        cleaned += '/';
        cleaned += segment;
    }
    // Comes before the final slash is added, so that / does not turn into two.
    if (cleaned.empty()) return "/";
    // Looks at the last character of the input: /a/b/../ gives /a/, but /a/b/.. gives /a.
    if (!path.empty() && path.back() == '/') cleaned += '/';
    return cleaned;
}

std::string encodePath(std::string_view path) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : path) {
        // Bytes above 127 may be negative as char and would index outside the digits. As unsigned,
        // 0xC3 gives C and 3.
        const unsigned char u = static_cast<unsigned char>(c);
        // The percent sign is not in the list, so it becomes %25. The input must therefore be
        // decoded text, or its sequences would be encoded twice.
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                           std::string_view("-._~/!$&'()*+,;=:@").find(c) != std::string_view::npos;
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += digits[u >> 4];
            out += digits[u & 15];
        }
    }
    return out;
}

std::optional<AbsoluteTarget> splitAbsoluteTarget(std::string_view target) {
    const std::size_t separator = target.find("://");
    // A separator at the very start would mean an empty scheme.
    if (separator == std::string_view::npos || separator == 0) return std::nullopt;
    const auto schemeCharacter = [](char c, bool first) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        return letter || (!first && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
    };
    for (std::size_t i = 0; i < separator; ++i)
        if (!schemeCharacter(target[i], i == 0)) return std::nullopt;
    const std::string_view afterScheme = target.substr(separator + 3);
    // Without a slash or question mark the search gives npos, and the minimum turns that into the
    // end of the text.
    const std::size_t pathStart = std::min(afterScheme.find_first_of("/?"), afterScheme.size());
    const std::string_view rest = afterScheme.substr(pathStart);
    AbsoluteTarget split {std::string(afterScheme.substr(0, pathStart)), "/"};
    // The slash is already there, so one at the front of the rest is skipped: ?a=b becomes /?a=b
    // and /x stays /x.
    split.rest.append(rest.substr(!rest.empty() && rest.front() == '/' ? 1 : 0));
    return split;
}

std::optional<std::string> queryValue(std::string_view rawQuery, std::string_view name) {
    std::size_t start = 0;
    while (start <= rawQuery.size()) {
        // Pairs are split before decoding, so an encoded & stays part of its value.
        std::size_t end = rawQuery.find_first_of("&", start);
        if (end == std::string_view::npos) end = rawQuery.size();
        const std::string_view pair = rawQuery.substr(start, end - start);
        const std::size_t equals = pair.find('=');
        const std::optional<std::string> key = percentDecode(pair.substr(0, equals), true);
        // An empty pair, as between two & signs, must not match an empty name.
        if (!pair.empty() && key && *key == name) {
            const std::optional<std::string> value =
                percentDecode(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1), true);
            // A value with a broken sequence is passed over and the search goes on:
            // base=%zz&base=4 gives 4.
            if (value) return value;
        }
        start = end + 1;
    }
    return std::nullopt;
}
