// Serving a stored file with ranges and validators, and streaming an upload to disk.
#include "stored_files.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include "atomic_file.h"
#include "clock.h"
#include "http_server.h"
#include "text_path.h"

namespace {

// Downloads and uploads both move through a buffer of this size, so memory per transfer does not
// grow with the file.
constexpr std::size_t chunkSize = 64 * 1024;

std::string trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    // Text that is empty or all blanks must leave here, as substr would throw for a start of npos.
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// The file clock's epoch depends on the platform, so the time is converted to the system clock
// before it is counted from 1970. The result is empty exactly when error is set.
std::optional<std::int64_t> modifiedNanoseconds(const std::filesystem::path& file, std::error_code& error) {
    const std::filesystem::file_time_type time = std::filesystem::last_write_time(file, error);
    if (error) return std::nullopt;
    const auto system = std::chrono::file_clock::to_sys(time);
    return std::chrono::duration_cast<std::chrono::nanoseconds>(system.time_since_epoch()).count();
}

// Plain division rounds toward zero, which would put times before 1970 in the wrong second or day.
// For -1 by 86400 the quotient is 0 with a remainder, and the signs differ, so the result is -1.
// The divisor must not be 0.
std::int64_t floorDiv(std::int64_t value, std::int64_t by) {
    const std::int64_t quotient = value / by;
    return (value % by != 0 && (value < 0) != (by < 0)) ? quotient - 1 : quotient;
}

constexpr const char* monthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// The list starts at Thursday because day 0, 1 January 1970, was one. httpDate indexes it with the
// day number modulo 7.
constexpr const char* dayNames[] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};

// The match is exact, case included. 0 means no such month, and parseHttpDate tests for it before
// calling secondsOf.
int monthNumber(const char* name) {
    for (int i = 0; i < 12; ++i)
        if (std::string_view(name) == monthNames[i]) return i + 1;
    return 0;
}

// The month must be at most 12, which monthNumber ensures, since it indexes monthDays. Second 60
// is let through for leap seconds and counts as the first second of the next minute. The time
// 08:49:37 adds 28800 + 2940 + 37 = 31777 to the day's start.
std::optional<std::int64_t> secondsOf(int year, int month, int day, int hour, int minute, int second) {
    static constexpr int monthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || day < 1 || day > monthDays[month - 1] || hour > 23 || minute > 59 || second > 60 || hour < 0 ||
        minute < 0 || second < 0)
        return std::nullopt;
    return daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 + hour * 3600 +
           minute * 60 + second;
}

// An entity tag list (If-Match, If-None-Match) holds the tag; weak comparison ignores "W/".
bool tagListMatches(std::string_view list, const std::string& tag, bool weakComparison) {
    std::size_t start = 0;
    // With <= an empty list, or the empty piece after a final comma, still gets one pass. It
    // yields an empty entry, which cannot equal a quoted tag.
    while (start <= list.size()) {
        const std::size_t comma = list.find(',', start);
        const std::string entry = trim(list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (entry == "*") return true;
        if (weakComparison) {
            // For the tag "b" in quotes, an entry W/"b" matches here but not in the strong
            // comparison, where the prefix makes the texts differ.
            const std::string_view bare = entry.rfind("W/", 0) == 0 ? std::string_view(entry).substr(2) : entry;
            if (bare == tag) return true;
        } else if (entry == tag) {
            return true;
        }
        // Stopping here is required: npos + 1 wraps to 0 and the scan would start over without
        // end.
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return false;
}

struct ByteRange {
    std::uint64_t start = 0;
    std::uint64_t length = 0;
};

std::optional<std::uint64_t> digitsValue(std::string_view text) {
    // Nineteen digits stay below 2^64, so the sum cannot overflow. Longer numbers are refused even
    // when the extra digits are leading zeros.
    if (text.empty() || text.size() > 19) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

// One range of a "bytes=" header. Nothing for a header to ignore (bad form, several ranges), an
// empty range for one that lies past the end.
enum class RangeKind { ignore, unsatisfiable, one };
// Writes range only when it returns one; otherwise the caller's value stands. For a size of 1000,
// "bytes=0-99" gives start 0 and length 100, "bytes=900-" gives 900 and 100, "bytes=-200" gives
// 800 and 200, and "bytes=1000-" is unsatisfiable.
RangeKind parseRange(std::string_view header, std::uint64_t size, ByteRange& range) {
    static constexpr std::string_view unit = "bytes=";
    if (header.substr(0, unit.size()) != unit) return RangeKind::ignore;
    const std::string wanted = trim(header.substr(unit.size()));
    if (wanted.find(',') != std::string::npos) return RangeKind::ignore;
    const std::size_t dash = wanted.find('-');
    if (dash == std::string::npos) return RangeKind::ignore;
    const std::string first = trim(std::string_view(wanted).substr(0, dash));
    const std::string last = trim(std::string_view(wanted).substr(dash + 1));
    if (first.empty()) {
        const std::optional<std::uint64_t> suffix = digitsValue(last);
        if (!suffix) return RangeKind::ignore;
        if (*suffix == 0 || size == 0) return RangeKind::unsatisfiable;
        // A suffix longer than the file means the whole file, and the subtraction on the next line
        // cannot go below 0.
        range.length = std::min(*suffix, size);
        range.start = size - range.length;
        return RangeKind::one;
    }
    const std::optional<std::uint64_t> start = digitsValue(first);
    if (!start) return RangeKind::ignore;
    // An empty file has no last byte, and size - 1 would wrap to a huge number.
    std::uint64_t end = size == 0 ? 0 : size - 1;
    if (!last.empty()) {
        const std::optional<std::uint64_t> given = digitsValue(last);
        if (!given || *given < *start) return RangeKind::ignore;
        end = std::min(end, *given);
    }
    // This comes after the form checks, so a malformed or reversed range such as "5-2" is ignored
    // rather than refused. From here start is at most end, so the length is at least 1.
    if (*start >= size) return RangeKind::unsatisfiable;
    range.start = *start;
    range.length = end - *start + 1;
    return RangeKind::one;
}

}  // namespace

bool validStoreId(std::string_view id) {
    // Single dots are allowed below, so a double one needs its own search: "a.b" passes and "a..b"
    // does not.
    if (id.empty() || id.size() > 120 || id.find("..") != std::string_view::npos) return false;
    for (char c : id) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                             c == '.' || c == '-';
        if (!allowed) return false;
    }
    return true;
}

std::optional<std::int64_t> revisionOf(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    std::string_view digits = *text;
    const bool negative = digits[0] == '-';
    if (digits[0] == '+' || digits[0] == '-') digits.remove_prefix(1);
    // A lone sign has no digits left and is refused. Nineteen digits are enough for 2^63 and
    // cannot overflow the unsigned sum.
    if (digits.empty() || digits.size() > 19) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // The negative side reaches one further: -9223372036854775808 is accepted, but the same digits
    // without the minus are not.
    const std::uint64_t ceiling = negative ? std::uint64_t {1} << 63 : (std::uint64_t {1} << 63) - 1;
    if (value > ceiling) return std::nullopt;
    // The negation is done unsigned, because 2^63 has no positive signed form to negate.
    return negative ? static_cast<std::int64_t>(0 - value) : static_cast<std::int64_t>(value);
}

// The pieces are cut from the stamp by fixed positions, so the year must have four digits. From
// "1994-11-06T08:49:37Z" come month "11", day "06" and the time "08:49:37".
std::string httpDate(std::int64_t seconds) {
    const std::string stamp = utcStamp(seconds);  // YYYY-MM-DDTHH:MM:SSZ
    const int month = std::stoi(stamp.substr(5, 2));
    const std::int64_t day = floorDiv(seconds, 86400);
    // The remainder is negative for days before 1970, so 7 is added first: day -1 gives 6, a
    // Wednesday.
    const std::int64_t weekday = ((day % 7) + 7) % 7;
    return std::string(dayNames[weekday]) + ", " + stamp.substr(8, 2) + " " + monthNames[month - 1] + " " +
           stamp.substr(0, 4) + " " + stamp.substr(11, 8) + " GMT";
}

std::optional<std::int64_t> parseHttpDate(std::string_view text) {
    if (text.size() > 64) return std::nullopt;
    // sscanf needs a terminated string, which a view does not promise.
    const std::string copy(text);
    char dayName[16] = {0}, month[4] = {0};
    // %n stores the characters consumed but is not counted in sscanf's result. If "GMT" is
    // missing, seven fields are still read and used stays 0; if text follows, used falls short of
    // the size. Comparing used with the size refuses both. The weekday is read but not checked
    // against the date.
    int day = 0, year = 0, hour = 0, minute = 0, second = 0, used = 0;
    // IMF-fixdate: Sun, 06 Nov 1994 08:49:37 GMT
    if (std::sscanf(copy.c_str(), "%3[A-Za-z], %2d %3[A-Za-z] %4d %2d:%2d:%2d GMT%n", dayName, &day, month, &year,
                    &hour, &minute, &second, &used) == 7 &&
        used == static_cast<int>(copy.size()))
        return monthNumber(month) ? secondsOf(year, monthNumber(month), day, hour, minute, second) : std::nullopt;
    // RFC 850: Sunday, 06-Nov-94 08:49:37 GMT
    used = 0;
    if (std::sscanf(copy.c_str(), "%9[A-Za-z], %2d-%3[A-Za-z]-%2d %2d:%2d:%2d GMT%n", dayName, &day, month, &year,
                    &hour, &minute, &second, &used) == 7 &&
        used == static_cast<int>(copy.size())) {
        // Two-digit years split at 69: 68 becomes 2068, 69 becomes 1969 and 94 becomes 1994.
        year += year < 69 ? 2000 : 1900;
        return monthNumber(month) ? secondsOf(year, monthNumber(month), day, hour, minute, second) : std::nullopt;
    }
    // asctime: Sun Nov  6 08:49:37 1994
    used = 0;
    // The space-padded day needs no special case, as blanks in the format and before %2d skip any
    // run of spaces.
    if (std::sscanf(copy.c_str(), "%3[A-Za-z] %3[A-Za-z] %2d %2d:%2d:%2d %4d%n", dayName, month, &day, &hour, &minute,
                    &second, &year, &used) == 7 &&
        used == static_cast<int>(copy.size()))
        return monthNumber(month) ? secondsOf(year, monthNumber(month), day, hour, minute, second) : std::nullopt;
    return std::nullopt;
}

std::optional<double> modifiedSeconds(const std::filesystem::path& file) {
    std::error_code error;
    const std::optional<std::int64_t> nanoseconds = modifiedNanoseconds(file, error);
    if (!nanoseconds) return std::nullopt;
    // A double cannot hold every nanosecond of a present-day time, so the fraction is rounded. The
    // entity tag in serveStoredFile uses the integer count instead.
    return static_cast<double>(*nanoseconds) / 1e9;
}

std::string setModifiedSeconds(const std::filesystem::path& file, std::int64_t seconds) {
    const std::chrono::sys_seconds time {std::chrono::seconds(seconds)};
    std::error_code error;
    std::filesystem::last_write_time(file, std::chrono::file_clock::from_sys(time), error);
    return error ? "chtimes " + textFromPath(file) + ": " + error.message() : std::string();
}

// Everything that can change the status is settled first: file details, validators, preconditions,
// then the range. The body is left as a function in the response that reads the open file when
// called, so contents are not loaded here.
Served serveStoredFile(const Request& request, Response& response, const std::filesystem::path& file,
                       const std::string& contentType) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    // Tested before error, since a file that does not exist can set the error code too and must be
    // reported as missing, not as a 500. Folders count as missing as well.
    if (status.type() == std::filesystem::file_type::not_found || std::filesystem::is_directory(status))
        return Served::missing;
    if (error) {
        response.refuse(500, "stat " + textFromPath(file) + ": " + error.message());
        return Served::answered;
    }
    // The stream is shared because streamBody is kept as a copyable function and an ifstream
    // cannot be copied. It stays open until the last copy of that function is gone.
    auto in = std::make_shared<std::ifstream>(file, std::ios::binary);
    const std::uint64_t size = std::filesystem::file_size(file, error);
    const std::optional<std::int64_t> modified = error ? std::nullopt : modifiedNanoseconds(file, error);
    if (!*in || !modified) {
        // A failed open sets no error code of its own, so a general I/O error supplies the
        // message.
        if (!error) error = std::make_error_code(std::errc::io_error);
        response.refuse(500, "open " + textFromPath(file) + ": " + error.message());
        return Served::answered;
    }
    // HTTP dates carry whole seconds, so comparisons must use the rounded time; with the fraction
    // kept, a client returning our own Last-Modified would seem out of date.
    const std::int64_t modifiedSecond = floorDiv(*modified, 1000000000);
    char tagText[64];
    // Size and modification time in nanoseconds, both in hexadecimal: 255 bytes at 4096 ns gives
    // "ff-1000", quotes included. Two saves within one second can thus differ in tag while sharing
    // a Last-Modified.
    std::snprintf(tagText, sizeof tagText, "\"%llx-%llx\"", static_cast<unsigned long long>(size),
                  static_cast<unsigned long long>(*modified));
    const std::string tag = tagText;

    response.setHeader("Content-Type", contentType);
    response.setHeader("Cache-Control", "no-cache");
    response.setHeader("Last-Modified", httpDate(modifiedSecond));
    response.setHeader("ETag", tag);
    response.setHeader("Accept-Ranges", "bytes");

    // Preconditions in the standard order: If-Match, If-Unmodified-Since, If-None-Match, If-Modified-Since.
    if (request.hasHeader("If-Match")) {
        if (!tagListMatches(request.header("If-Match"), tag, false)) {
            response.refuse(412, "precondition failed");
            return Served::answered;
        }
    } else if (const auto since = parseHttpDate(request.header("If-Unmodified-Since")); since && modifiedSecond > *since) {
        response.refuse(412, "precondition failed");
        return Served::answered;
    }
    bool notModified = false;
    // When If-None-Match is present, it alone decides: If-Modified-Since is not read even if no
    // tag matches.
    if (request.hasHeader("If-None-Match")) notModified = tagListMatches(request.header("If-None-Match"), tag, true);
    else if (const auto since = parseHttpDate(request.header("If-Modified-Since")); since) notModified = modifiedSecond <= *since;
    if (notModified) {
        response.status = 304;
        response.body.clear();
        response.headers.erase(std::remove_if(response.headers.begin(), response.headers.end(),
                                              [](const auto& header) { return header.first == "Content-Type"; }),
                               response.headers.end());
        return Served::answered;
    }

    ByteRange range {0, size};
    RangeKind kind = RangeKind::ignore;
    if (request.hasHeader("Range")) {
        bool rangeStillValid = true;
        if (request.hasHeader("If-Range")) {
            const std::string condition = trim(request.header("If-Range"));
            // If-Range holds either a tag or a date. A weak tag cannot equal ours, which starts
            // with a quote, and an unreadable date gives no value to match. In both cases the
            // Range header is dropped and the whole file is sent, so a client does not join pieces
            // of two versions.
            if (condition.rfind("\"", 0) == 0 || condition.rfind("W/", 0) == 0) rangeStillValid = condition == tag;
            else rangeStillValid = parseHttpDate(condition) == std::optional<std::int64_t>(modifiedSecond);
        }
        if (rangeStillValid) kind = parseRange(request.header("Range"), size, range);
    }
    if (kind == RangeKind::unsatisfiable) {
        response.refuse(416, "range not satisfiable");
        response.setHeader("Content-Range", "bytes */" + std::to_string(size));
        return Served::answered;
    }
    response.status = 200;
    if (kind == RangeKind::one) {
        response.status = 206;
        // The last position is inclusive: start 0 and length 100 of 1000 bytes reads "bytes
        // 0-99/1000".
        response.setHeader("Content-Range", "bytes " + std::to_string(range.start) + "-" +
                                                std::to_string(range.start + range.length - 1) + "/" +
                                                std::to_string(size));
    }
    response.body.clear();
    response.streamLength = range.length;
    response.streamBody = [in, range](const std::function<bool(const char*, std::size_t)>& write) {
        in->seekg(static_cast<std::streamoff>(range.start));
        std::vector<char> buffer(chunkSize);
        std::uint64_t left = range.length;
        // Ends when the range is sent, when the file yields no more bytes, or when write returns
        // false. The smaller of left and the buffer size keeps the last read from passing the
        // range's end.
        while (left > 0 && *in) {
            in->read(buffer.data(), static_cast<std::streamsize>(std::min<std::uint64_t>(left, buffer.size())));
            const std::size_t got = static_cast<std::size_t>(in->gcount());
            if (got == 0 || !write(buffer.data(), got)) return;
            left -= got;
        }
    };
    return Served::answered;
}

// The target changes only at commit, which is reached with no failure recorded and the total
// within the limit. Every refusal after a successful open abandons the temporary file first.
UploadOutcome receiveUpload(Request& request, const std::filesystem::path& target, const UploadRules& rules) {
    AtomicFileWriter writer(target);
    std::string failure = writer.open();
    if (!failure.empty()) return {rules.setupFailureStatus, failure};
    std::vector<char> buffer(chunkSize);
    std::uint64_t total = 0;
    try {
        if (rules.headBytes > 0) {
            std::string head(rules.headBytes, '\0');
            std::size_t have = 0;
            // One read may return less than asked, so reading goes on until the head is full or
            // the body ends.
            while (have < head.size()) {
                const std::size_t got = request.readSome(head.data() + have, head.size() - have);
                if (got == 0) break;
                have += got;
            }
            // A body shorter than headBytes is cut to its real length, so headAccepted does not
            // see the zero padding.
            head.resize(have);
            if (rules.headAccepted && !rules.headAccepted(head)) {
                writer.abandon();
                return {400, rules.headRefused};
            }
            total = have;
            if (total > rules.limit) {
                writer.abandon();
                return {400, rules.tooLarge};
            }
            failure = writer.write(head.data(), head.size());
        }
        // At most one byte past the limit is read: enough to know the body is too large.
        while (failure.empty() && total <= rules.limit) {
            // With a limit of 10 and 8 bytes read, room is 3. Getting all 3 makes the total 11,
            // and the loop stops before writing them. A body of exactly 10 bytes passes: the next
            // read asks for 1 byte and gets none.
            const std::uint64_t room = rules.limit + 1 - total;
            const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(room, buffer.size()));
            const std::size_t got = request.readSome(buffer.data(), want);
            if (got == 0) break;
            total += got;
            if (total > rules.limit) break;
            failure = writer.write(buffer.data(), got);
        }
    } catch (const BodyError& broken) {
        failure = broken.what();
    }
    if (failure.empty() && total > rules.limit) failure = rules.tooLarge;
    if (failure.empty()) failure = writer.commit();
    if (!failure.empty()) {
        writer.abandon();
        // Read, write, size and commit failures all answer 400; setupFailureStatus applies only
        // when the writer cannot be opened.
        return {400, failure};
    }
    return {204, {}};
}

void answerUpload(Request& request, Response& response, const std::filesystem::path& target, const UploadRules& rules) {
    const UploadOutcome outcome = receiveUpload(request, target, rules);
    if (outcome.status == 204) response.status = 204;
    else response.refuse(outcome.status, outcome.message);
}
