// An iterative JSON syntax checker over bytes, and the small readers built on it.
#include "json_scan.h"

#include <charconv>

namespace json_scan {

namespace {

// Checks JSON syntax over raw bytes and builds the readers of members, strings and integers on the
// same scan. The small end-finders take an offset and give the offset just past the token, or
// npos; scanValue joins them with an explicit stack of container states, and membersOf runs it
// once for each member's value. Member values are views into the caller's text, which must outlive
// them, while keys and decoded strings are copies. Bad syntax comes back as npos or an empty
// optional, not as an exception.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Bytes that end a plain run: in strings the quote, the backslash and control bytes; between tokens
// the quote and space. Looked up in tables, as books run to hundreds of megabytes.
struct ByteTables {
    // Indexed by unsigned char: plain char may be signed, and a UTF-8 byte such as 0xC3 would then
    // give a negative index.
    bool endsStringRun[256] {};
    bool endsTokenRun[256] {};
    ByteTables() {
        for (int c = 0; c < 0x20; ++c) endsStringRun[c] = true;
        endsStringRun[static_cast<unsigned char>('"')] = endsStringRun[static_cast<unsigned char>('\\')] = true;
        for (const char c : {'"', ' ', '\t', '\n', '\r'}) endsTokenRun[static_cast<unsigned char>(c)] = true;
    }
};
const ByteTables tables;

// May return text.size(), so callers test the offset before they read a byte there.
std::size_t skipSpace(std::string_view text, std::size_t at) {
    while (at < text.size() && isSpace(text[at])) ++at;
    return at;
}

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The end of a string token starting at its opening quote, or npos.
std::size_t stringEnd(std::string_view text, std::size_t at) {
    // Step over the opening quote, or the loop would take it for the closing one.
    ++at;
    while (at < text.size()) {
        while (at < text.size() && !tables.endsStringRun[static_cast<unsigned char>(text[at])]) ++at;
        if (at >= text.size()) break;
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c == '"') return at + 1;
        if (c < 0x20) return std::string_view::npos;
        if (c == '\\') {
            if (at + 1 >= text.size()) return std::string_view::npos;
            const char escaped = text[at + 1];
            if (escaped == 'u') {
                // The escape takes six bytes, at to at + 5, and all must lie within the text
                // before the digits are read.
                if (at + 5 >= text.size()) return std::string_view::npos;
                for (std::size_t i = at + 2; i < at + 6; ++i)
                    if (!isHex(text[i])) return std::string_view::npos;
                at += 6;
                continue;
            }
            // Refusing every other escape here lets stringValue decode without checking again.
            if (std::string_view("\"\\/bfnrt").find(escaped) == std::string_view::npos) return std::string_view::npos;
            at += 2;
        }
    }
    return std::string_view::npos;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Follows the JSON grammar part by part: sign, whole part, fraction, exponent. It stops at the
// first byte that cannot continue the number and leaves that byte to the caller: "-12.5e3," ends
// at offset 7.
std::size_t numberEnd(std::string_view text, std::size_t at) {
    if (at < text.size() && text[at] == '-') ++at;
    if (at >= text.size()) return std::string_view::npos;
    // A leading zero stands alone: in "01" the token ends after the 0, and the caller finds a 1
    // where a comma, a closing bracket or the end should be.
    if (text[at] == '0') {
        ++at;
    } else if (isDigit(text[at])) {
        while (at < text.size() && isDigit(text[at])) ++at;
    } else {
        // Stray bytes end here too, as scanValue sends whatever does not start a string, literal
        // or container to this function.
        return std::string_view::npos;
    }
    if (at < text.size() && text[at] == '.') {
        ++at;
        if (at >= text.size() || !isDigit(text[at])) return std::string_view::npos;
        while (at < text.size() && isDigit(text[at])) ++at;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        // A sign or an "e" without a digit after it, as in "1e+", is not a number.
        if (at >= text.size() || !isDigit(text[at])) return std::string_view::npos;
        while (at < text.size() && isDigit(text[at])) ++at;
    }
    return at;
}

// Compares prefixes: "trueish" gives the offset after "true", and the leftover bytes are for the
// caller to judge. A cut-off "tru" matches nothing, as substr returns the shorter text.
std::size_t literalEnd(std::string_view text, std::size_t at) {
    for (const std::string_view word : {std::string_view("true"), std::string_view("false"), std::string_view("null")})
        if (text.substr(at, word.size()) == word) return at + word.size();
    return std::string_view::npos;
}

// Writes a code point as one to four bytes, with six bits in each byte after the first: U+20AC
// takes the three-byte branch and gives E2 82 AC. Surrogates must be replaced before the call, as
// they would be encoded like any other code.
void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Expects digits that stringEnd has already checked, so the result of from_chars is not looked at.
std::uint32_t hexNumber(std::string_view digits) {
    std::uint32_t value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    return value;
}

}  // namespace

namespace {

// valueEnd, also telling whether space lay between the value's tokens.
std::optional<std::size_t> scanValue(std::string_view text, std::size_t from, bool& spaced) {
    // Where each open container stands.
    enum class State : char { arrayFirst, arrayNext, arrayAfterValue, objectFirst, objectNext, objectAfterKey,
                              objectValue, objectAfterValue };
    // What the loop does next: read a value, tell the enclosing container that a value has ended,
    // or handle keys and punctuation of the innermost container.
    enum class Step : char { value, afterValue, container };
    // One small state per open container, kept on the heap, so deep nesting costs memory and not
    // call stack.
    std::vector<State> stack;
    // Leading space is skipped without the lambda, so it does not set spaced.
    std::size_t at = skipSpace(text, from);
    Step step = Step::value;
    const auto skip = [&](std::size_t position) {
        const std::size_t after = skipSpace(text, position);
        spaced = spaced || after != position;
        return after;
    };
    for (;;) {
        if (step == Step::value) {
            at = skip(at);
            if (at >= text.size()) return std::nullopt;
            const char c = text[at];
            if (c == '{' || c == '[') {
                stack.push_back(c == '{' ? State::objectFirst : State::arrayFirst);
                ++at;
                step = Step::container;
                continue;
            }
            std::size_t end;
            if (c == '"') end = stringEnd(text, at);
            else if (c == 't' || c == 'f' || c == 'n') end = literalEnd(text, at);
            else end = numberEnd(text, at);
            if (end == std::string_view::npos) return std::nullopt;
            at = end;
            step = Step::afterValue;
            continue;
        }
        if (step == Step::afterValue) {
            // No container is open, so the outermost value has ended. Returning before the next
            // skip keeps trailing space out of both the offset and spaced.
            if (stack.empty()) return at;
            State& top = stack.back();
            // A value in an object ends in state objectValue; otherwise the container is an array,
            // in state arrayFirst or arrayNext.
            top = (top == State::objectValue) ? State::objectAfterValue : State::arrayAfterValue;
            step = Step::container;
            continue;
        }
        at = skip(at);
        if (at >= text.size()) return std::nullopt;
        const char c = text[at];
        State& top = stack.back();
        bool closes = false;
        switch (top) {
            case State::arrayFirst:
                if (c == ']') closes = true;
                else step = Step::value;
                break;
            case State::arrayNext:
                step = Step::value;
                break;
            case State::arrayAfterValue:
                if (c == ']') closes = true;
                else if (c == ',') {
                    // arrayNext goes straight to reading a value and does not accept "]", which is
                    // how [1,] is refused.
                    top = State::arrayNext;
                    ++at;
                } else return std::nullopt;
                break;
            case State::objectFirst:
            case State::objectNext:
                // The brace may close at once in {} but not after a comma: in {"a":1,} the state
                // is objectNext, so the brace falls through to the quote test and is refused.
                if (c == '}' && top == State::objectFirst) {
                    closes = true;
                    break;
                }
                if (c != '"') return std::nullopt;
                at = stringEnd(text, at);
                if (at == std::string_view::npos) return std::nullopt;
                // step stays at container, so the next turn skips space and looks for the colon.
                top = State::objectAfterKey;
                break;
            case State::objectAfterKey:
                if (c != ':') return std::nullopt;
                ++at;
                top = State::objectValue;
                step = Step::value;
                break;
            case State::objectValue:
                step = Step::value;
                break;
            case State::objectAfterValue:
                if (c == '}') closes = true;
                else if (c == ',') {
                    top = State::objectNext;
                    ++at;
                } else return std::nullopt;
                break;
        }
        // A closed container is itself a finished value, so afterValue runs next for the container
        // around it, or returns when none is left. The reference top must not be used after the
        // pop.
        if (closes) {
            ++at;
            stack.pop_back();
            step = Step::afterValue;
        }
    }
}

}  // namespace

std::optional<std::size_t> valueEnd(std::string_view text, std::size_t from) {
    bool spaced = false;
    return scanValue(text, from, spaced);
}

// valueEnd stops right after the first value, so the rest is checked here: "1 2" is refused
// although its first value is whole.
bool isValue(std::string_view text) {
    const std::optional<std::size_t> end = valueEnd(text);
    return end && skipSpace(text, *end) == text.size();
}

namespace {

// The members of the object at the start of value; with wholeText, nothing but space may follow it.
std::optional<std::vector<Member>> membersOf(std::string_view value, bool wholeText) {
    const auto ends = [&](std::size_t after) { return !wholeText || skipSpace(value, after) == value.size(); };
    std::size_t at = skipSpace(value, 0);
    if (at >= value.size() || value[at] != '{') return std::nullopt;
    std::vector<Member> members;
    at = skipSpace(value, at + 1);
    // The empty object is handled before the loop, because the loop demands a key on each turn and
    // so refuses a trailing comma.
    if (at < value.size() && value[at] == '}') {
        if (!ends(at + 1)) return std::nullopt;
        return members;
    }
    for (;;) {
        at = skipSpace(value, at);
        if (at >= value.size() || value[at] != '"') return std::nullopt;
        const std::size_t keyEnd = stringEnd(value, at);
        if (keyEnd == std::string_view::npos) return std::nullopt;
        std::optional<std::string> key = stringValue(value.substr(at, keyEnd - at));
        if (!key) return std::nullopt;
        at = skipSpace(value, keyEnd);
        if (at >= value.size() || value[at] != ':') return std::nullopt;
        // Starting at the value's first byte keeps the space around it out of the span: {"a": [1,
        // 2] } gives the value [1, 2], with spaced set by the space after the inner comma.
        const std::size_t start = skipSpace(value, at + 1);
        bool spaced = false;
        const std::optional<std::size_t> end = scanValue(value, start, spaced);
        if (!end) return std::nullopt;
        // Duplicate keys are all kept, in text order; findMember chooses among them.
        members.push_back({std::move(*key), value.substr(start, *end - start), spaced});
        at = skipSpace(value, *end);
        if (at >= value.size()) return std::nullopt;
        if (value[at] == '}') {
            if (!ends(at + 1)) return std::nullopt;
            return members;
        }
        if (value[at] != ',') return std::nullopt;
        ++at;
    }
}

}  // namespace

std::optional<std::vector<Member>> objectMembers(std::string_view value) { return membersOf(value, true); }

std::optional<std::vector<Member>> firstObjectMembers(std::string_view text) { return membersOf(text, false); }

std::optional<std::string_view> member(const std::vector<Member>& members, std::string_view key) {
    const Member* found = findMember(members, key);
    // The view points into the scanned text and not into the vector, so it stays valid after
    // members is gone.
    return found ? std::optional<std::string_view>(found->value) : std::nullopt;
}

const Member* findMember(const std::vector<Member>& members, std::string_view key) {
    // Searching from the back finds the value 2 in {"a":1,"a":2}. The pointer holds as long as the
    // vector is not changed.
    for (auto it = members.rbegin(); it != members.rend(); ++it)
        if (it->key == key) return &*it;
    return nullptr;
}

std::string compact(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    std::size_t at = 0;
    while (at < value.size()) {
        // Copy the run up to the next string or space in one piece.
        std::size_t run = at;
        while (run < value.size() && !tables.endsTokenRun[static_cast<unsigned char>(value[run])]) ++run;
        out.append(value.data() + at, run - at);
        if (run >= value.size()) break;
        // A string is copied whole, so {"a b": 1} keeps the space in the key and loses the one
        // after the colon.
        if (value[run] == '"') {
            const std::size_t end = stringEnd(value, run);
            // An unclosed string takes the rest of the text, which also ends the loop.
            const std::size_t stop = end == std::string_view::npos ? value.size() : end;
            out.append(value.data() + run, stop - run);
            at = stop;
        } else {
            at = run + 1;
        }
    }
    return out;
}

std::optional<std::string> stringValue(std::string_view value) {
    // The string must end exactly at the end of value. With its escapes checked by stringEnd, the
    // loop below can read them without bounds tests.
    if (value.size() < 2 || value.front() != '"' || stringEnd(value, 0) != value.size()) return std::nullopt;
    std::string out;
    for (std::size_t at = 1; at + 1 < value.size(); ++at) {
        const char c = value[at];
        if (c != '\\') {
            out += c;
            continue;
        }
        const char escaped = value[++at];
        switch (escaped) {
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                std::uint32_t code = hexNumber(value.substr(at + 1, 4));
                // at stood on the "u"; now it is on the last hex digit, and the loop's ++at moves
                // past it.
                at += 4;
                if (code >= 0xD800 && code < 0xDC00 && at + 6 < value.size() && value[at + 1] == '\\' &&
                    value[at + 2] == 'u') {
                    const std::uint32_t low = hexNumber(value.substr(at + 3, 4));
                    // When the second escape is not a low half, at stays put and that escape is
                    // decoded by itself on the next turn.
                    if (low >= 0xDC00 && low < 0xE000) {
                        // Joins the two halves, ten bits each: D83D and DE00 give 0x10000 + 0xF400
                        // + 0x200 = 0x1F600.
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                        at += 6;
                    }
                }
                if (code >= 0xD800 && code < 0xE000) code = 0xFFFD;  // a lone surrogate
                appendUtf8(out, code);
                break;
            }
            default: out += escaped; break;
        }
    }
    return out;
}

std::optional<std::int64_t> integerValue(std::string_view value) {
    if (value.empty()) return std::nullopt;
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // from_chars stops at the first byte it cannot use, so the end test refuses 1.5 and 1e3, and
    // the error test refuses numbers beyond 64 bits and a leading plus.
    if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
    return number;
}

}  // namespace json_scan
