// Text rules of request addresses: percent-decoding, cleaning a path of "." and ".." segments and
// doubled slashes, encoding a path for a Location header, and reading a query parameter.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The path with %XX sequences decoded; empty when a sequence is broken.
std::optional<std::string> decodePath(std::string_view path);

// The path with doubled slashes removed and "." and ".." segments resolved; always starts with "/",
// and keeps a final slash.
std::string cleanPath(std::string_view path);

// A decoded path made safe for a Location header.
std::string encodePath(std::string_view path);

// A request target in absolute form ("http://127.0.0.1:47866/path?query"): the authority it names and
// the path and query that follow it ("/" when it has no path). Empty for a target of any other form.
struct AbsoluteTarget {
    std::string authority;
    std::string rest;
};
std::optional<AbsoluteTarget> splitAbsoluteTarget(std::string_view target);

// The first value of name in a query text ("a=1&b=2"), decoded ("+" is a space); empty when absent.
std::optional<std::string> queryValue(std::string_view rawQuery, std::string_view name);
