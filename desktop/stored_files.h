// The files the notebook and library stores keep for companion apps: serving one as a static file
// server does (byte ranges, Last-Modified and ETag with their conditional requests), receiving an
// upload streamed to disk through a temporary file of its own within a size limit, and the two
// request rules both stores share (file ids, the revision a save is based on).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class Request;
class Response;

// 1 to 120 letters, digits, "_", "." or "-", without "..".
bool validStoreId(std::string_view id);

// A query value read as a decimal integer (an optional sign, digits, within 64 bits); empty otherwise.
std::optional<std::int64_t> revisionOf(const std::optional<std::string>& text);

enum class Served { answered, missing };

// Answers GET or HEAD with the file: 200, 206 for one satisfiable byte range, 304 or 412 for
// conditional requests, 416 for a range past the end; 500 with the error when its details cannot
// be read. Answers nothing and says missing when there is no such file.
Served serveStoredFile(const Request& request, Response& response, const std::filesystem::path& file,
                       const std::string& contentType);

struct UploadRules {
    std::uint64_t limit = 0;         // most bytes accepted; one more is refused
    std::string tooLarge;            // the refusal for a body past the limit
    std::size_t headBytes = 0;       // bytes read first and shown to headAccepted
    std::function<bool(std::string_view head)> headAccepted;
    std::string headRefused;         // the refusal when headAccepted says no
    int setupFailureStatus = 500;    // the status when the folder or temporary file cannot be made
};

struct UploadOutcome {
    int status = 204;     // 204 stored, else the refusal's status
    std::string message;  // the refusal's text
};

// Streams the request's body to target through a temporary file of this upload's own, then renames
// it over the target. On any failure the temporary file is deleted and the target is untouched.
UploadOutcome receiveUpload(Request& request, const std::filesystem::path& target, const UploadRules& rules);
// receiveUpload answered: 204, or the refusal as plain text.
void answerUpload(Request& request, Response& response, const std::filesystem::path& target, const UploadRules& rules);

// An HTTP date (IMF-fixdate, e.g. "Sun, 06 Nov 1994 08:49:37 GMT") of seconds since 1970.
std::string httpDate(std::int64_t seconds);
// Seconds since 1970 of an HTTP date in any of its three forms; empty when it is not one.
std::optional<std::int64_t> parseHttpDate(std::string_view text);

// A file's modification time in seconds since 1970 (with the fraction); empty when unreadable.
std::optional<double> modifiedSeconds(const std::filesystem::path& file);
// Sets a file's modification time to whole seconds since 1970. Empty text on success, else the error.
std::string setModifiedSeconds(const std::filesystem::path& file, std::int64_t seconds);
