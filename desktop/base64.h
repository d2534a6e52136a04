// Base64 in the standard alphabet with padding, for the WebSocket key and the PDF that DevTools sends.
#pragma once

#include <optional>
#include <string>
#include <string_view>

std::string base64Encode(std::string_view bytes);

// The decoded bytes; empty when the text is not padded standard base64 (white space is not allowed).
std::optional<std::string> base64Decode(std::string_view text);
