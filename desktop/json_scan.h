// A byte-level JSON reader for documents the host passes through without looking inside (the books
// may be hundreds of megabytes): it checks the syntax without building a tree, finds the members of an
// object as spans of the original text, and writes a value compactly. Nesting depth is not limited
// by the stack.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace json_scan {

// The end offset of the JSON value that starts at or after `from` (leading whitespace skipped),
// or empty when the text there is not a whole value.
std::optional<std::size_t> valueEnd(std::string_view text, std::size_t from = 0);

// Whether the whole text is one JSON value (whitespace allowed around it).
bool isValue(std::string_view text);

struct Member {
    std::string key;          // decoded
    std::string_view value;   // the value's original text
    bool spaced = false;      // space lies between the value's tokens (compact would change it)
};

// The members of an object, in order, when the whole text (whitespace around it allowed) is one valid
// JSON object; empty otherwise. One pass over the text.
std::optional<std::vector<Member>> objectMembers(std::string_view value);

// The same for the first value of the text, when it is an object; whatever follows it is ignored.
std::optional<std::vector<Member>> firstObjectMembers(std::string_view text);

// The last member of that name (as a JSON decoder keeps the last), or empty.
std::optional<std::string_view> member(const std::vector<Member>& members, std::string_view key);

// The same as the member itself, or null.
const Member* findMember(const std::vector<Member>& members, std::string_view key);

// A valid JSON value with the whitespace between its tokens removed.
std::string compact(std::string_view value);

// The text of a JSON string token, decoded; empty when the value is not a string.
std::optional<std::string> stringValue(std::string_view value);

// A JSON number token that is a whole number within 64 bits; empty otherwise.
std::optional<std::int64_t> integerValue(std::string_view value);

}  // namespace json_scan
