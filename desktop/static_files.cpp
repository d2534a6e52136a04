// Serving the built-in tree: lookups in the generated table, the forced and common content types,
// and the two scripts added to the app's page.
#include "static_files.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "host_context.h"
#include "routes.h"
#include "url_text.h"

namespace {

// Each byte passes through unsigned char first, because std::tolower is undefined for the negative
// values a plain char can hold.
std::string lowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Only the part after the last slash or backslash is searched, so a dot in a folder name does not
// count: "a.b/readme" gives "", while "lib/App.MIN.JS" gives ".js". The dot stays in the result
// because contentTypeFor compares with it.
std::string extensionOf(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = last.rfind('.');
    return dot == std::string_view::npos ? "" : lowerCase(last.substr(dot));
}

// The signatures are tested before the control bytes: the 0x1a in a PNG's own signature would
// otherwise make it an octet-stream. Bytes from 0x80 up do not count as binary, so UTF-8 stays
// text, and so does an empty file.
std::string sniff(std::string_view bytes) {
    const std::string_view start = bytes.substr(0, 512);
    const std::string lower = lowerCase(start.substr(0, 64));
    if (lower.find("<!doctype html") != std::string::npos || lower.find("<html") != std::string::npos)
        return "text/html; charset=utf-8";
    if (start.rfind("%PDF-", 0) == 0) return "application/pdf";
    if (start.rfind("\x89PNG\r\n\x1a\n", 0) == 0) return "image/png";
    const bool binary = std::any_of(start.begin(), start.end(), [](char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        return u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f';
    });
    return binary ? "application/octet-stream" : "text/plain; charset=utf-8";
}

}  // namespace

// Paths are compared whole, case included, one entry after another. The view points into the
// embedded bytes without copying them. A file of no bytes still gives a value, so callers must
// test the optional, not the size.
std::optional<std::string_view> builtInFile(std::string_view path) {
    for (std::size_t i = 0; i < embeddedFileCount; ++i) {
        if (path == embeddedFiles[i].path)
            return std::string_view(embeddedFiles[i].begin,
                                    static_cast<std::size_t>(embeddedFiles[i].end - embeddedFiles[i].begin));
    }
    return std::nullopt;
}

bool builtInFolder(std::string_view path) {
    // The root needs its own answer: its prefix would be "/", which no relative path such as
    // "ledger/index.html" starts with.
    if (path.empty()) return embeddedFileCount > 0;
    // The added slash ends the prefix at a whole folder name, so "led" does not match
    // "ledger/index.html".
    const std::string prefix = std::string(path) + "/";
    for (std::size_t i = 0; i < embeddedFileCount; ++i)
        if (std::string_view(embeddedFiles[i].path).rfind(prefix, 0) == 0) return true;
    return false;
}

std::string contentTypeFor(std::string_view path, std::string_view bytes) {
    const std::string extension = extensionOf(path);
    // These four are fixed whatever the system's own tables say.
    if (extension == ".js" || extension == ".mjs") return "text/javascript; charset=utf-8";
    if (extension == ".json") return "application/json";
    if (extension == ".wasm") return "application/wasm";
    static const std::pair<const char*, const char*> common[] = {
        {".html", "text/html; charset=utf-8"}, {".htm", "text/html; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},   {".svg", "image/svg+xml"},
        {".png", "image/png"},                 {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},               {".gif", "image/gif"},
        {".webp", "image/webp"},               {".ico", "image/x-icon"},
        {".woff2", "font/woff2"},              {".woff", "font/woff"},
        {".ttf", "font/ttf"},                  {".otf", "font/otf"},
        {".webmanifest", "application/manifest+json"},
        {".txt", "text/plain; charset=utf-8"}, {".md", "text/markdown; charset=utf-8"},
        {".xml", "text/xml; charset=utf-8"},   {".pdf", "application/pdf"},
        {".csv", "text/csv; charset=utf-8"},   {".map", "application/json"},
    };
    for (const auto& [known, type] : common)
        if (extension == known) return type;
    return sniff(bytes);
}

std::string addPageScripts(std::string_view page, const std::string& buildLabel) {
    const std::size_t at = page.find("</body>");
    // Without a lowercase "</body>" the page is returned unchanged, with neither script.
    if (at == std::string_view::npos) return std::string(page);
    const std::string keepAlive =
        "<script>setInterval(function(){fetch('/__alive',{cache:'no-store'}).catch(function(){})},5000);</script>";
    // dump() turns the label into a quoted, escaped string literal for the script. The dot is
    // added only after existing text: "1.0" with the label "X" becomes "1.0 · X", and an empty
    // element becomes "X".
    const std::string buildLine =
        "<script>addEventListener('load',function(){var e=document.getElementById('about-build');"
        "if(e)e.textContent+=(e.textContent?' \\u00b7 ':'')+" +
        nlohmann::json(buildLabel).dump() + "})</script>";
    std::string result(page.substr(0, at));
    result += keepAlive;
    result += buildLine;
    result += page.substr(at);
    return result;
}

// The handler holds a reference to context, so context must live as long as the router can call
// it.
void registerAppFiles(Router& router, HostContext& context) {
    router.handle("/", [&context](Request& request, Response& response) {
        response.setHeader("Cache-Control", "no-cache");
        const std::string& path = request.path;
        if (path == "/") {
            response.redirect(302, "/ledger/");
            return;
        }
        // This page must be matched before the folder branch below, which would find the same
        // index.html but send it without the scripts.
        if (path == "/ledger/" || path == "/ledger/index.html") {
            const std::optional<std::string_view> page = builtInFile("ledger/index.html");
            if (!page) {
                response.refuse(500, "missing index.html");
                return;
            }
            response.setHeader("Content-Type", "text/html; charset=utf-8");
            response.body = addPageScripts(*page, context.buildLabel);
            return;
        }
        // Table paths have no leading slash, so "/ledger/app.js" is looked up as "ledger/app.js".
        const std::string relative = path.substr(1);
        if (relative.empty() || relative.back() == '/') {
            // A folder: its index page when it has one; folders are not listed.
            const std::optional<std::string_view> index = builtInFile(relative + "index.html");
            if (!index) {
                response.refuse(404, "not found");
                return;
            }
            response.setHeader("Content-Type", "text/html; charset=utf-8");
            response.body = std::string(*index);
            return;
        }
        const std::optional<std::string_view> file = builtInFile(relative);
        if (!file) {
            if (builtInFolder(relative)) {
                // The target is relative and holds just the last segment: "/ledger/img" is sent to
                // "img/", which the browser resolves to "/ledger/img/". With the final slash,
                // relative links in the folder's index page resolve inside that folder.
                const std::size_t slash = path.rfind('/');
                response.redirect(301, encodePath(path.substr(slash + 1)) + "/");
                return;
            }
            response.refuse(404, "not found");
            return;
        }
        response.setHeader("Content-Type", contentTypeFor(relative, *file));
        response.body = std::string(*file);
    });
}
