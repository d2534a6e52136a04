// The books store's routes: info, books (read and revision-checked save), backups, folder moves,
// and the job list, all under one lock.
#include "ledger_api.h"

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

#include "app_window.h"
#include "atomic_file.h"
#include "estimator_jobs.h"
#include "host_context.h"
#include "json_scan.h"
#include "ledger_backups.h"
#include "routes.h"
#include "text_path.h"

namespace {

// Serves the routes under "/api/ledger/" from one shared LedgerStore, whose handle takes the lock
// and then picks the operation by path and method. The state lives in files: each request that
// needs the ledger folder looks it up in the setting file, with a default to fall back on, and
// reads books.json there. A save compares revisions, makes the backup and writes the next
// revision, all under the lock. The books themselves pass through as JSON text and are not built
// into a tree.
constexpr std::size_t saveLimit = 268435456;    // 256 MiB
constexpr std::size_t folderLimit = 209715200;  // 200 MiB

// Text of nothing but white space gives an empty string, which callers use as the test for a blank
// value.
std::string trimmed(std::string_view text) {
    const char* spaces = " \t\n\r\v\f";
    const std::size_t start = text.find_first_not_of(spaces);
    if (start == std::string_view::npos) return {};
    const std::size_t end = text.find_last_not_of(spaces);
    return std::string(text.substr(start, end - start + 1));
}

// Quotes and escapes text for the hand-built JSON answers. With the replace handler, bytes that
// are not valid UTF-8 become U+FFFD; the default handler would throw.
std::string jsonText(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A decimal integer as a query value may hold it: an optional sign and digits, within 64 bits.
std::optional<std::int64_t> revisionOf(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    std::string digits = *text;
    // integerValue takes a minus sign but no plus, so "+12" has to become "12" first.
    if (digits[0] == '+') digits.erase(0, 1);
    return json_scan::integerValue(digits);
}

// One instance serves all ledger routes. It holds a reference to the host context, which must
// outlive it.
struct LedgerStore {
    explicit LedgerStore(HostContext& host) : context(host) {}
    HostContext& context;
    std::mutex lock;

    std::filesystem::path books(const std::filesystem::path& folder) const { return folder / "books.json"; }

    // Reads and scans the whole books file to get the revision and the save details, so its cost
    // grows with the books.
    void info(Response& response) {
        const std::filesystem::path folder = ledgerFolder(context.folders);
        const LedgerRecord record = readLedger(folder);
        const std::size_t backups = listBackups(folder / "Backups", "books").size();
        response.sendJSON("{\"backups\":" + std::to_string(backups) + ",\"folder\":" + jsonText(textFromPath(folder)) +
                          ",\"rev\":" + std::to_string(record.rev) + ",\"savedAt\":" + jsonText(record.savedAt) +
                          ",\"savedBy\":" + jsonText(record.savedBy) + ",\"user\":" + jsonText(windowsUser()) + "}");
    }

    void save(Request& request, Response& response) {
        std::string body;
        try {
            // The result can be left unchecked: an object cut off at the limit has no end and is
            // refused below, while one that ends before it counts even when more bytes follow.
            request.readUpTo(body, saveLimit);
        } catch (const BodyError&) {
            response.refuse(400, "bad books");
            return;
        }
        // The first JSON value of the body counts; whatever follows it is ignored.
        const auto members = json_scan::firstObjectMembers(body);
        // The member values are views into body, so body must stay unchanged until the books are
        // copied into next.
        const json_scan::Member* books = members ? json_scan::findMember(*members, "books") : nullptr;
        const auto by = members ? json_scan::member(*members, "by") : std::nullopt;
        // A missing or null "by" counts as an empty name; a value of another type, such as a
        // number, leaves byText empty and the save is refused.
        const auto byText = by && *by != "null" ? json_scan::stringValue(*by) : std::optional<std::string>("");
        if (!books || books->value.front() != '{' || !byText) {
            response.refuse(400, "bad books");
            return;
        }
        const std::filesystem::path folder = ledgerFolder(context.folders);
        const LedgerRecord current = readLedger(folder);
        const std::optional<std::int64_t> base = revisionOf(request.query("base"));
        // The client must name the revision it started from. With revision 7 stored, base=7 is
        // saved as 8; a second save with base=7 then gets 409 and the current ledger, so it cannot
        // overwrite the first. A missing or unreadable base is treated the same way.
        if (!base || *base != current.rev) {
            response.sendJSON(encodeLedger(current), 409);
            return;
        }
        // Must come before writeLedger, while the file still holds the previous revision.
        makeDailyBackup(this->books(folder), folder / "Backups", "books", context.clock);
        LedgerRecord next;
        next.rev = current.rev + 1;
        // The scan has already noted whether space lies between the tokens, so books that are
        // compact are copied without a second pass.
        next.books = books->spaced ? json_scan::compact(books->value) : std::string(books->value);
        next.savedAt = utcStamp(context.clock.now());
        next.savedBy = trimmed(*byText);
        // Gives the memory of the request back before the write, as next now has its own copy. The
        // views in members and books are dead from here on.
        body.clear();
        body.shrink_to_fit();
        const std::string failure = writeLedger(this->books(folder), next);
        if (!failure.empty()) {
            response.refuse(500, failure);
            return;
        }
        response.sendJSON("{\"rev\":" + std::to_string(next.rev) + ",\"savedAt\":" + jsonText(next.savedAt) + "}");
    }

    void backups(Response& response) {
        std::string list = "[";
        for (const BackupInfo& backup : listBackups(ledgerFolder(context.folders) / "Backups", "books")) {
            // The list starts as "[", so a size above 1 means that an entry is already there.
            if (list.size() > 1) list += ',';
            list += "{\"name\":" + jsonText(backup.name) + ",\"size\":" + std::to_string(backup.size) + "}";
        }
        response.sendJSON(list + "]");
    }

    // The name comes from the request path and is joined to the folder only when backupDate
    // accepts it. An unknown name and an unreadable file get the same 404.
    void backup(const std::string& name, Response& response) {
        const std::optional<std::string> bytes =
            backupDate("books", name)
                ? readWholeFile(ledgerFolder(context.folders) / "Backups" / pathFromText(name))
                : std::nullopt;
        if (!bytes) {
            response.refuse(404, "not found");
            return;
        }
        response.setHeader("Content-Type", "application/json");
        response.setHeader("Cache-Control", "no-store");
        // Set directly and not through sendJSON, which would add a line end to the file's bytes.
        response.body = *bytes;
    }

    void move(Request& request, Response& response) {
        static const char* usage = "send {\"path\": \"...\"}";
        std::string body;
        // Unlike save, this needs the whole body: one over the limit and one that broke off are
        // both refused.
        if (request.readBody(body, folderLimit) != Request::BodyRead::complete) {
            response.refuse(400, usage);
            return;
        }
        // With exceptions turned off, bad JSON gives a discarded value, which is not an object and
        // so fails the next test.
        const nlohmann::json sent = nlohmann::json::parse(body, nullptr, false);
        // A blank path is refused here because cleanFolderPath would turn it into ".", the current
        // directory.
        if (!sent.is_object() || !sent.contains("path") || !sent["path"].is_string() ||
            trimmed(sent["path"].get<std::string>()).empty()) {
            response.refuse(400, usage);
            return;
        }
        if (sent["path"].get<std::string>().find('\0') != std::string::npos) {
            // The system would read the path only up to that character: another folder than the one named.
            response.refuse(400, "cannot use that folder: the path holds a NUL character");
            return;
        }
        const std::filesystem::path target = cleanFolderPath(sent["path"].get<std::string>());
        std::error_code error;
        std::filesystem::create_directories(target, error);
        // The return value of create_directories is no use here: it is false for a folder that
        // already exists, so the error code and the folder itself are tested.
        if (error || !std::filesystem::is_directory(target)) {
            const std::string reason = error ? error.message() : "not a folder";
            response.refuse(400, "cannot use that folder: mkdir " + textFromPath(target) + ": " + reason);
            return;
        }
        const std::filesystem::path targetBooks = target / "books.json";
        std::error_code existsError;
        // symlink_status looks at the entry itself, so a link named books.json counts as present
        // even when its target is missing.
        const bool had = std::filesystem::exists(std::filesystem::symlink_status(targetBooks, existsError));
        // Books already in the target are left as they are and become the current ones, which
        // "had" tells the client. Otherwise the present file is copied over; the old folder keeps
        // its own.
        if (!had) {
            const std::optional<std::string> current = readWholeFile(this->books(ledgerFolder(context.folders)));
            if (current) {
                const std::string failure = writeAtomic(targetBooks, *current);
                if (!failure.empty()) {
                    response.refuse(400, "cannot write there: " + failure);
                    return;
                }
            }
        }
        const nlohmann::json setting = {{"folder", textFromPath(target)}};
        // Written last: until this succeeds ledgerFolder still gives the old folder, so a failed
        // copy leaves the store where it was.
        const std::string failure = writeAtomic(ledgerConfigFile(context.folders),
                                                setting.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
        if (!failure.empty()) {
            response.refuse(500, failure);
            return;
        }
        response.sendJSON("{\"folder\":" + jsonText(textFromPath(target)) + ",\"had\":" + (had ? "true" : "false") + "}");
    }

    void handle(Request& request, Response& response) {
        // Held for the whole request, body reading included, so the revision check and the write
        // in save cannot interleave with another save or a folder move.
        std::lock_guard<std::mutex> guard(lock);
        // Relies on being registered under this prefix; substr would throw for a path shorter than
        // it.
        const std::string operation = request.path.substr(std::string("/api/ledger/").size());
        const std::string& method = request.method;
        if (operation == "info") return info(response);
        if (operation == "books") {
            if (method == "GET") return response.sendJSON(encodeLedger(readLedger(ledgerFolder(context.folders))));
            if (method == "PUT") return save(request, response);
            return response.refuse(405, "not allowed");
        }
        if (operation == "backups") return backups(response);
        // The 8 is the length of "backups/": the operation "backups/x" asks for the file named
        // "x".
        if (operation.rfind("backups/", 0) == 0) return backup(operation.substr(8), response);
        if (operation == "folder" && method == "POST") return move(request, response);
        if (operation == "estimator" && method == "GET")
            return response.sendJSON(estimatorJobsIn(savedJobsFolder(context.folders)));
        response.refuse(404, "not found");
    }
};

}  // namespace

std::filesystem::path defaultLedgerFolder(const platform::UserFolders& folders) {
    return folders.userProfile / "Documents" / "Quillmontane" / "Rezova DEMO";
}

// Kept outside the ledger folder, since it is the file that says where that folder is.
std::filesystem::path ledgerConfigFile(const platform::UserFolders& folders) {
    return folders.appData / "Quillmontane" / "ledger-demo.json";
}

// Needs the whole text to be one JSON object with a string "folder". A blank string counts as no
// setting; otherwise the text is returned as it stands, untrimmed.
std::optional<std::string> folderSetting(std::string_view settingText) {
    const auto members = json_scan::objectMembers(settingText);
    const auto value = members ? json_scan::member(*members, "folder") : std::nullopt;
    const auto folder = value ? json_scan::stringValue(*value) : std::nullopt;
    if (!folder || trimmed(*folder).empty()) return std::nullopt;
    return *folder;
}

// Reads the setting on each call, so a move takes effect with the next request and without a
// restart. A missing or malformed setting gives the default folder.
std::filesystem::path ledgerFolder(const platform::UserFolders& folders) {
    const std::optional<std::string> text = readWholeFile(ledgerConfigFile(folders));
    const std::optional<std::string> folder = text ? folderSetting(*text) : std::nullopt;
    return folder ? pathFromText(*folder) : defaultLedgerFolder(folders);
}

// Makes one spelling of a typed folder: " C:/a/../b/ " is trimmed, normalized to "C:/b/" and then
// loses its last separator. A bare root such as "C:/" has no relative part and keeps its own.
std::filesystem::path cleanFolderPath(const std::string& typed) {
    std::filesystem::path cleaned = pathFromText(trimmed(typed)).lexically_normal();
    // lexically_normal keeps a final separator ("a/b/"); the folder's own name is wanted.
    if (!cleaned.has_filename() && cleaned.has_relative_path()) cleaned = cleaned.parent_path();
    if (cleaned.empty()) cleaned = ".";
    return cleaned;
}

// Takes each member by itself: one that is missing or of the wrong type leaves that field at its
// default. Text that is not one whole JSON object gives an entirely default record, the same as
// readLedger gives for a file it cannot read.
LedgerRecord parseLedger(std::string_view fileText) {
    LedgerRecord record;
    const auto members = json_scan::objectMembers(fileText);
    if (!members) return record;
    if (const auto rev = json_scan::member(*members, "rev"))
        if (const auto number = json_scan::integerValue(*rev)) record.rev = *number;
    // Copied as raw JSON text, since the file's text is gone once readLedger returns.
    if (const auto books = json_scan::member(*members, "books")) record.books = std::string(*books);
    if (const auto savedAt = json_scan::member(*members, "savedAt"))
        if (const auto text = json_scan::stringValue(*savedAt)) record.savedAt = *text;
    if (const auto savedBy = json_scan::member(*members, "savedBy"))
        if (const auto text = json_scan::stringValue(*savedBy)) record.savedBy = *text;
    return record;
}

LedgerRecord readLedger(const std::filesystem::path& folder) {
    const std::optional<std::string> text = readWholeFile(folder / "books.json");
    return text ? parseLedger(*text) : LedgerRecord();
}

std::string encodeLedger(const LedgerRecord& record) {
    std::string text = "{\"rev\":" + std::to_string(record.rev) + ",\"books\":";
    // Reserves room for the books and a short tail at once, so that large books are not moved
    // again as the string grows.
    text.reserve(text.size() + record.books.size() + 128);
    // Goes in without quotes, as it is already JSON; the record must hold a valid value or the
    // whole answer breaks.
    text += record.books;
    if (!record.savedAt.empty()) text += ",\"savedAt\":" + jsonText(record.savedAt);
    if (!record.savedBy.empty()) text += ",\"savedBy\":" + jsonText(record.savedBy);
    text += "}";
    return text;
}

// Each step runs only while failure is empty, so commit is reached after every write has
// succeeded; the first failure text goes back to the caller, and an empty one means success. A
// change to the layout here has to be made in encodeLedger too.
std::string writeLedger(const std::filesystem::path& file, const LedgerRecord& record) {
    // The same bytes as encodeLedger, written in pieces so the books are not copied once more.
    const std::string head = "{\"rev\":" + std::to_string(record.rev) + ",\"books\":";
    std::string tail;
    if (!record.savedAt.empty()) tail += ",\"savedAt\":" + jsonText(record.savedAt);
    if (!record.savedBy.empty()) tail += ",\"savedBy\":" + jsonText(record.savedBy);
    tail += "}";
    AtomicFileWriter writer(file);
    std::string failure = writer.open();
    if (failure.empty()) failure = writer.write(head.data(), head.size());
    if (failure.empty()) failure = writer.write(record.books.data(), record.books.size());
    if (failure.empty()) failure = writer.write(tail.data(), tail.size());
    if (failure.empty()) failure = writer.commit();
    return failure;
}

void registerLedgerApi(Router& router, HostContext& context) {
    // The handler's copy of the pointer keeps the store alive after this function returns.
    // std::function needs a copyable callable, and the store with its mutex cannot be copied.
    auto store = std::make_shared<LedgerStore>(context);
    router.handle("/api/ledger/", [store](Request& request, Response& response) { store->handle(request, response); });
}
