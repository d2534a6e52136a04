// The document-information stamp: find the last classic cross-reference section and its trailer,
// read the information object's string entries, and append a new version of that object with
// Creator and Producer replaced, one cross-reference entry for it and a trailer pointing back.
#include "pdf_stamp.h"

#include <cstdint>
#include <cstdio>

namespace {

// White space as the trailer patterns see it: space, tab, line feed, form feed, carriage return.
bool isPatternSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// White space between information entries: space, tab, line feed, carriage return.
bool isEntrySpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool endsName(char c) { return isEntrySpace(c) || c == '/' || c == '<' || c == '(' || c == '['; }

// A forward matcher over the PDF's bytes; every step fails the whole match by clearing `matched`.
struct Cursor {
    std::string_view text;
    std::size_t at = 0;
    bool matched = true;

    Cursor& literal(std::string_view word) {
        if (matched && text.substr(at, word.size()) == word) at += word.size();
        else matched = false;
        return *this;
    }
    Cursor& spaces(bool required) {
        const std::size_t start = at;
        while (matched && at < text.size() && isPatternSpace(text[at])) ++at;
        if (required && at == start) matched = false;
        return *this;
    }
    Cursor& digits(std::string_view& into) {
        const std::size_t start = at;
        while (matched && at < text.size() && isDigit(text[at])) ++at;
        if (at == start) matched = false;
        into = text.substr(start, at - start);
        return *this;
    }
};

// Decimal digits as a number, or empty when it would pass `ceiling`.
std::optional<std::uint64_t> number(std::string_view digits, std::uint64_t ceiling) {
    std::uint64_t value = 0;
    for (char c : digits) {
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > ceiling) return std::nullopt;
    }
    return value;
}

struct LastCrossReference {
    std::size_t startxref = 0;  // where the word "startxref" begins
    std::string_view offset;    // the offset's digits
};

// "startxref", white space, digits, white space, "%%EOF" and only white space to the end.
std::optional<LastCrossReference> lastCrossReference(std::string_view pdf) {
    std::size_t end = pdf.size();
    while (end > 0 && isPatternSpace(pdf[end - 1])) --end;
    static constexpr std::string_view endMarker = "%%EOF";
    if (end < endMarker.size() || pdf.substr(end - endMarker.size(), endMarker.size()) != endMarker)
        return std::nullopt;
    std::size_t at = end - endMarker.size();
    const auto skipBack = [&](bool (*accepts)(char)) {
        const std::size_t from = at;
        while (at > 0 && accepts(pdf[at - 1])) --at;
        return at < from;
    };
    if (!skipBack(isPatternSpace)) return std::nullopt;
    const std::size_t digitsEnd = at;
    if (!skipBack(isDigit)) return std::nullopt;
    const std::size_t digitsStart = at;
    if (!skipBack(isPatternSpace)) return std::nullopt;
    static constexpr std::string_view keyword = "startxref";
    if (at < keyword.size() || pdf.substr(at - keyword.size(), keyword.size()) != keyword) return std::nullopt;
    return LastCrossReference {at - keyword.size(), pdf.substr(digitsStart, digitsEnd - digitsStart)};
}

// The body of the trailer that belongs to the last cross-reference section: the first "trailer <<"
// after that section's start, up to the ">>" just before the final "startxref".
std::optional<std::string_view> trailerBody(std::string_view pdf, std::size_t sectionStart, std::size_t startxref) {
    std::size_t closeEnd = startxref;
    while (closeEnd > 0 && isPatternSpace(pdf[closeEnd - 1])) --closeEnd;
    if (closeEnd < 2 || pdf.substr(closeEnd - 2, 2) != ">>") return std::nullopt;
    const std::size_t bodyEnd = closeEnd - 2;
    for (std::size_t at = pdf.find("trailer", sectionStart); at != std::string_view::npos && at < bodyEnd;
         at = pdf.find("trailer", at + 1)) {
        Cursor cursor {pdf, at};
        cursor.literal("trailer").spaces(false).literal("<<");
        if (cursor.matched && cursor.at <= bodyEnd) return pdf.substr(cursor.at, bodyEnd - cursor.at);
    }
    return std::nullopt;
}

// The leftmost match of `key`, white space, digits (and, for references, white space, digits,
// white space, "R"); `whole` gets the matched text after the key and its white space.
struct KeyMatch {
    std::string_view first;
    std::string_view second;
    std::string_view whole;
};

std::optional<KeyMatch> findKey(std::string_view body, std::string_view key, bool reference) {
    for (std::size_t at = body.find(key); at != std::string_view::npos; at = body.find(key, at + 1)) {
        Cursor cursor {body, at};
        KeyMatch found;
        cursor.literal(key).spaces(true);
        const std::size_t valueStart = cursor.at;
        cursor.digits(found.first);
        if (reference) cursor.spaces(true).digits(found.second).spaces(true).literal("R");
        if (cursor.matched) {
            found.whole = body.substr(valueStart, cursor.at - valueStart);
            return found;
        }
    }
    return std::nullopt;
}

// The body of the information object "number generation obj << ... >> endobj", at the start of a
// line. Of several versions (earlier incremental updates) the last in the file is the one in force.
std::optional<std::string_view> infoObjectBody(std::string_view pdf, std::string_view number,
                                               std::string_view generation) {
    std::optional<std::string_view> latest;
    for (std::size_t at = pdf.find(number); at != std::string_view::npos; at = pdf.find(number, at + 1)) {
        if (at > 0 && pdf[at - 1] != '\r' && pdf[at - 1] != '\n') continue;
        Cursor cursor {pdf, at};
        cursor.literal(number).spaces(true).literal(generation).spaces(true).literal("obj").spaces(false).literal("<<");
        if (!cursor.matched) continue;
        const std::size_t bodyStart = cursor.at;
        for (std::size_t close = pdf.find(">>", bodyStart); close != std::string_view::npos;
             close = pdf.find(">>", close + 1)) {
            Cursor after {pdf, close + 2};
            after.spaces(false).literal("endobj");
            if (after.matched) {
                latest = pdf.substr(bodyStart, close - bodyStart);
                break;
            }
        }
    }
    return latest;
}

// A literal string from "(" to its matching ")", or a hexadecimal one from "<" to the first ">";
// the end offset, or empty when it does not close.
std::optional<std::size_t> stringValueEnd(std::string_view body, std::size_t at) {
    if (body[at] == '<') {
        const std::size_t close = body.find('>', at + 1);
        if (close == std::string_view::npos) return std::nullopt;
        return close + 1;
    }
    int depth = 0;
    for (std::size_t i = at; i < body.size(); ++i) {
        const char c = body[i];
        if (c == '\\') ++i;
        else if (c == '(') ++depth;
        else if (c == ')' && --depth == 0) return i + 1;
    }
    return std::nullopt;
}

void setEntry(std::vector<PdfInfoEntry>& entries, std::string name, std::string value) {
    for (PdfInfoEntry& entry : entries) {
        if (entry.name == name) {
            entry.value = std::move(value);
            return;
        }
    }
    entries.push_back({std::move(name), std::move(value)});
}

}  // namespace

std::optional<std::vector<PdfInfoEntry>> infoEntries(std::string_view body) {
    std::vector<PdfInfoEntry> entries;
    std::size_t at = 0;
    const auto skipSpace = [&] {
        while (at < body.size() && isEntrySpace(body[at])) ++at;
    };
    for (;;) {
        skipSpace();
        if (at == body.size()) return entries;
        if (body[at] != '/') return std::nullopt;
        const std::size_t nameStart = ++at;
        while (at < body.size() && !endsName(body[at])) ++at;
        std::string name(body.substr(nameStart, at - nameStart));
        skipSpace();
        if (at == body.size() || (body[at] != '(' && body[at] != '<')) return std::nullopt;
        const std::optional<std::size_t> valueEnd = stringValueEnd(body, at);
        if (!valueEnd) return std::nullopt;
        setEntry(entries, std::move(name), std::string(body.substr(at, *valueEnd - at)));
        at = *valueEnd;
    }
}

std::string pdfString(std::string_view text) {
    std::string written = "(";
    for (char c : text) {
        if (c == '(' || c == ')' || c == '\\') written += '\\';
        written += c;
    }
    written += ')';
    return written;
}

std::string stampPDFInfo(std::string_view pdf, std::string_view creator) {
    const std::string unchanged(pdf);
    const std::optional<LastCrossReference> last = lastCrossReference(pdf);
    if (!last) return unchanged;
    const std::optional<std::uint64_t> oldOffset = number(last->offset, pdf.size());
    if (!oldOffset || *oldOffset == 0 || *oldOffset >= pdf.size()) return unchanged;
    const std::size_t sectionStart = static_cast<std::size_t>(*oldOffset);
    // A cross-reference stream would need a stream of our own; only classic tables are updated.
    if (pdf.substr(sectionStart, 4) != "xref") return unchanged;

    const std::optional<std::string_view> trailer = trailerBody(pdf, sectionStart, last->startxref);
    if (!trailer) return unchanged;
    // Strings of an encrypted file are encrypted; a plain one of ours would read as garbage.
    if (trailer->find("/Encrypt") != std::string_view::npos) return unchanged;
    const std::optional<KeyMatch> info = findKey(*trailer, "/Info", true);
    const std::optional<KeyMatch> root = findKey(*trailer, "/Root", true);
    const std::optional<KeyMatch> size = findKey(*trailer, "/Size", false);
    if (!info || !root || !size) return unchanged;
    // The cross-reference entry has room for five digits of generation, and PDF allows no more.
    const std::optional<std::uint64_t> generation = number(info->second, 65535);
    if (!generation) return unchanged;

    const std::optional<std::string_view> body = infoObjectBody(pdf, info->first, info->second);
    if (!body) return unchanged;
    std::optional<std::vector<PdfInfoEntry>> entries = infoEntries(*body);
    if (!entries) return unchanged;
    setEntry(*entries, "Creator", pdfString(creator));
    setEntry(*entries, "Producer", pdfString(pdfProducer));

    std::string stamped = unchanged;
    if (stamped.back() != '\n') stamped += '\n';
    const std::size_t objectOffset = stamped.size();
    stamped.append(info->first).append(" ").append(info->second).append(" obj\n<<");
    for (std::size_t i = 0; i < entries->size(); ++i) {
        if (i > 0) stamped += '\n';
        stamped.append("/").append((*entries)[i].name).append(" ").append((*entries)[i].value);
    }
    stamped += ">>\nendobj\n";
    const std::size_t crossReferenceOffset = stamped.size();
    char entryLine[32];
    std::snprintf(entryLine, sizeof entryLine, "%010llu %05llu n \n", static_cast<unsigned long long>(objectOffset),
                  static_cast<unsigned long long>(*generation));
    stamped.append("xref\n").append(info->first).append(" 1\n").append(entryLine);
    stamped.append("trailer\n<</Size ").append(size->first).append("\n/Root ").append(root->whole);
    stamped.append("\n/Info ").append(info->first).append(" ").append(info->second).append(" R\n/Prev ");
    stamped.append(std::to_string(*oldOffset)).append(">>\nstartxref\n");
    stamped.append(std::to_string(crossReferenceOffset)).append("\n%%EOF\n");
    return stamped;
}
