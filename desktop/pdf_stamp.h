// Rewrites a PDF's Creator and Producer by appending an incremental update (a new information
// object, a one-entry cross-reference section and a trailer), leaving every byte that came in as it
// was. Plain byte scanning throughout: PDFs are megabytes of binary. Anything it cannot read with
// certainty comes back unchanged.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The maker's name written as Producer.
inline constexpr std::string_view pdfProducer = "Quillmontane";

struct PdfInfoEntry {
    std::string name;   // without the leading "/"
    std::string value;  // a literal or hexadecimal string exactly as written
};

// The stamped PDF, or the same bytes when the stamp does not apply. Never fails.
std::string stampPDFInfo(std::string_view pdf, std::string_view creator);

// The entries of an information dictionary's body, in order of first appearance (a repeated name
// keeps its first place and its last value); empty when a value is not a string or does not end.
std::optional<std::vector<PdfInfoEntry>> infoEntries(std::string_view body);

// A PDF literal string: the text in parentheses, with "(", ")" and "\" escaped by a backslash.
std::string pdfString(std::string_view text);
