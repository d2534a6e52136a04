// The built-in tree (generated from web/ at build time) and the app-page handler that serves it:
// "/" redirects to "/ledger/", the app's page gets the keep-alive and build-line scripts, every
// other path is a file of the tree with its content type.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct EmbeddedFile {
    const char* path;  // relative to web/, e.g. "ledger/index.html"
    const char* begin;
    const char* end;
};
extern const EmbeddedFile embeddedFiles[];
extern const std::size_t embeddedFileCount;

// The bytes of a file of the tree, by its path relative to web/.
std::optional<std::string_view> builtInFile(std::string_view path);
// Whether the tree has files under this folder (relative to web/, without slashes at the ends).
bool builtInFolder(std::string_view path);

// The content type of a path by its extension (case ignored), or, with no known extension, of the bytes.
std::string contentTypeFor(std::string_view path, std::string_view bytes);

// The app's page with the keep-alive and build-line scripts put in front of the first "</body>".
std::string addPageScripts(std::string_view page, const std::string& buildLabel);

class Router;
struct HostContext;
// The "/" route: the app-page handler over the built-in tree.
void registerAppFiles(Router& router, HostContext& context);
