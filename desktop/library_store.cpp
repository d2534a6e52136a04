// The library's routes: the list read and saved (merged when based on an old revision) under the
// store's lock, the PDFs streamed in and out without one.
#include "library_store.h"

#include <memory>
#include <mutex>
#include <set>

#include "atomic_file.h"
#include "estimator_jobs.h"
#include "host_context.h"
#include "json_scan.h"
#include "ledger_backups.h"
#include "routes.h"
#include "stored_files.h"
#include "text_path.h"

namespace {

constexpr std::size_t listLimit = 8388608;                  // 8 MiB
// This is 2 to the power of 32, one more than a 32-bit unsigned integer holds, hence the 64-bit
// type.
constexpr std::uint64_t pdfLimit = 4294967296;              // 4 GiB
constexpr std::size_t pdfMarkerWindow = 1024;
// Deeper nesting than any list needs would only exhaust the stack of the JSON writer.
constexpr int nestingLimit = 256;

// Scans the raw text without recursion, so it can run ahead of the parser. Depth 256 passes, and
// the bracket that opens level 257 stops the scan. Brackets inside strings don't count.
bool nestedTooDeeply(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string and a following
            // bracket is not miscounted.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > nestingLimit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// Numbers as double-precision values, as the Library app's own reader keeps them; whole ones stay
// written without a fraction.
void numbersAsDoubles(nlohmann::json& value) {
    if (value.is_number()) {
        const double number = value.get<double>();
        // The bounds lie just inside the ranges of the 64-bit types, since casting a double
        // outside them is undefined. So 3.0 becomes 3, 0.5 stays a double, and 9007199254740993
        // becomes 9007199254740992, the nearest double.
        if (number >= 0 && number < 1.8e19 && number == static_cast<double>(static_cast<std::uint64_t>(number)))
            value = static_cast<std::uint64_t>(number);
        else if (number < 0 && number > -9.2e18 && number == static_cast<double>(static_cast<std::int64_t>(number)))
            value = static_cast<std::int64_t>(number);
        else
            value = number;
    } else if (value.is_structured()) {
        // Recurses once per nesting level; both parse functions run nestedTooDeeply beforehand,
        // which bounds the depth.
        for (nlohmann::json& inner : value) numbersAsDoubles(inner);
    }
}

std::string trimSpaces(const std::string& text) {
    const char* spaces = " \t\n\r\v\f";
    const std::size_t first = text.find_first_not_of(spaces);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(spaces) - first + 1);
}

std::optional<std::string> itemId(const nlohmann::json& item) {
    const auto id = item.find("id");
    if (id == item.end() || !id->is_string()) return std::nullopt;
    return id->get<std::string>();
}

// Uses the id as a file name unchecked, so callers must have passed it through validStoreId, as
// answer and mergeLists do.
std::filesystem::path pdfPath(const std::filesystem::path& folder, const std::string& id) {
    return folder / pathFromText(id + ".pdf");
}

// Shared by the lenient reader of the stored file and the strict one of sent bodies: it reports
// the first problem in error, which parseStoredList drops. Missing and null members count as
// empty, while a member of a wrong type refuses the whole list.
std::optional<LibraryList> listFromValue(const nlohmann::json& value, std::string& error) {
    if (!value.is_object()) {
        error = "the list is not a JSON object";
        return std::nullopt;
    }
    LibraryList list;
    if (const auto rev = value.find("rev"); rev != value.end() && !rev->is_null()) {
        // The test is on the JSON type, so 3 passes but 3.0, a floating-point number, does not.
        if (!rev->is_number_integer()) {
            error = "rev is not a whole number";
            return std::nullopt;
        }
        list.rev = rev->get<std::int64_t>();
    }
    if (const auto groups = value.find("groups"); groups != value.end() && !groups->is_null()) {
        if (!groups->is_array()) {
            error = "groups is not a list";
            return std::nullopt;
        }
        for (const nlohmann::json& group : *groups) {
            if (!group.is_string() && !group.is_null()) {
                error = "groups must hold texts";
                return std::nullopt;
            }
            // A null group becomes an empty text, which mergeLists later drops.
            list.groups.push_back(group.is_string() ? group.get<std::string>() : std::string());
        }
    }
    if (const auto items = value.find("items"); items != value.end() && !items->is_null()) {
        if (!items->is_array()) {
            error = "items is not a list";
            return std::nullopt;
        }
        for (const nlohmann::json& item : *items) {
            if (item.is_null()) continue;
            if (!item.is_object()) {
                error = "items must hold objects";
                return std::nullopt;
            }
            // The source value is const, so the item is copied first and its numbers are converted
            // in the copy.
            list.items.push_back(item);
            numbersAsDoubles(list.items.back());
        }
    }
    return list;
}

// One instance serves all requests under the route. The context is held by reference and must
// outlive it.
struct LibraryStore {
    explicit LibraryStore(HostContext& host) : context(host) {}
    HostContext& context;
    // Guards list.json from the read of the stored list to the write of the merged one. Taken in
    // answer for list requests only, so long PDF transfers don't hold up the list.
    std::mutex lock;

    // Worked out again at each call, not kept. A save takes it once, so that its read, PDF checks
    // and write use the same folder.
    std::filesystem::path folder() const { return libraryFolder(context.folders); }

    LibraryList stored(const std::filesystem::path& place) const {
        // A missing file gives revision 0 and no items, so the first save writes revision 1.
        const std::optional<std::string> text = readWholeFile(place / "list.json");
        return text ? parseStoredList(*text) : LibraryList {};
    }

    // Must run with the lock held: two saves that read the same stored list would otherwise both
    // write the same next revision, and the later would overwrite the earlier.
    void save(Request& request, Response& response) {
        std::string body;
        std::string error;
        std::optional<LibraryList> sent;
        // Both kinds of failure, a body that cannot be read and a text that is no list, leave sent
        // empty with error filled, and share the 400 answer below.
        try {
            request.readUpTo(body, listLimit);
            sent = parseSentList(body, error);
        } catch (const BodyError& broken) {
            error = broken.what();
        }
        if (!sent) return response.refuse(400, "bad list: " + error);
        const std::filesystem::path place = folder();
        // Anything but a decimal integer counts as a save based on nothing (revision 0).
        const std::int64_t base = revisionOf(request.query("base")).value_or(0);
        // The merge learns through this callback whether a PDF is present, which keeps mergeLists
        // itself free of file access. A lookup error counts as no PDF.
        const LibraryList next = mergeLists(*sent, stored(place), base, [&](const std::string& id) {
            std::error_code ignored;
            return std::filesystem::is_regular_file(pdfPath(place, id), ignored);
        });
        const std::string failure = writeAtomic(place / "list.json", encodeList(next, 1));
        if (!failure.empty()) return response.refuse(500, failure);
        // Answers with the merged list, not the sent one, so the sender learns the new revision
        // and any items kept from the store.
        response.sendJSON(encodeList(next, -1));
    }

    void file(Request& request, Response& response, const std::string& id) const {
        const std::filesystem::path path = pdfPath(folder(), id);
        if (request.method == "GET" || request.method == "HEAD") {
            if (serveStoredFile(request, response, path, "application/pdf") == Served::missing)
                response.refuse(404, "not found");
            return;
        }
        if (request.method == "PUT") {
            UploadRules rules;
            rules.limit = pdfLimit;
            rules.tooLarge = "the PDF is larger than 4 GB";
            rules.headBytes = pdfMarkerWindow;
            // The marker may stand anywhere in the head, not just at its first byte.
            rules.headAccepted = [](std::string_view head) { return head.find("%PDF-") != std::string_view::npos; };
            rules.headRefused = "not a PDF";
            rules.setupFailureStatus = 400;
            return answerUpload(request, response, path, rules);
        }
        // Removes only the PDF; the list is left as it is. A file that is already gone also gives
        // 204, so a repeated delete gets the same answer.
        if (request.method == "DELETE") {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
            response.status = 204;
            return;
        }
        response.refuse(405, "not allowed");
    }

    void answer(Request& request, Response& response) {
        const std::string rest = request.path.substr(std::string("/api/library/").size());
        if (rest == "list") {
            // Held until the response is filled, so for a PUT it covers the whole of save.
            std::lock_guard<std::mutex> guard(lock);
            if (request.method == "GET") return response.sendJSON(encodeList(stored(folder()), -1));
            if (request.method == "PUT") return save(request, response);
            return response.refuse(405, "not allowed");
        }
        if (rest.rfind("files/", 0) == 0) {
            const std::string id = rest.substr(std::string("files/").size());
            // An id that fails the check falls through to the 404 below and never becomes a path.
            if (validStoreId(id)) return file(request, response, id);
        }
        response.refuse(404, "not found");
    }
};

}  // namespace

std::filesystem::path libraryFolder(const platform::UserFolders& folders) {
    return savedJobsFolder(folders) / "Library";
}

// Parsing runs with exceptions off: broken text yields a discarded value, which is not an object,
// so listFromValue refuses it and the default list is returned.
LibraryList parseStoredList(std::string_view fileText) {
    if (nestedTooDeeply(fileText)) return {};
    const nlohmann::json value = nlohmann::json::parse(fileText, nullptr, false);
    std::string ignored;
    return listFromValue(value, ignored).value_or(LibraryList {});
}

std::optional<LibraryList> parseSentList(std::string_view body, std::string& error) {
    if (nestedTooDeeply(body)) {
        error = "the list is nested too deeply";
        return std::nullopt;
    }
    // The first JSON value counts; a body that holds none is parsed whole for the reader's own message.
    const std::optional<std::size_t> end = json_scan::valueEnd(body);
    nlohmann::json value;
    try {
        // For a body such as {"rev":1} followed by other text, only the object is parsed and the
        // rest is ignored.
        value = nlohmann::json::parse(end ? body.substr(0, *end) : body);
    } catch (const nlohmann::json::exception& failure) {
        error = failure.what();
        return std::nullopt;
    }
    return listFromValue(value, error);
}

// Example: the store has revision 7 with items a and b, and a save sends a and c. With base 7 the
// result is revision 8 with a and c, so b counts as removed. With base 6 it is a, c and also b, if
// b's PDF is present.
LibraryList mergeLists(const LibraryList& sent, const LibraryList& stored, std::int64_t base,
                       const std::function<bool(const std::string& id)>& hasPdf) {
    LibraryList next;
    next.rev = stored.rev + 1;
    std::set<std::string> kept;
    for (const nlohmann::json& item : sent.items) {
        const std::optional<std::string> id = itemId(item);
        // Of several sent items with the same id the first wins; items without a valid text id are
        // dropped.
        if (id && validStoreId(*id) && kept.insert(*id).second) next.items.push_back(item);
    }
    std::vector<std::string> groups = sent.groups;
    // Any difference counts, not just a lower number, so a save without a usable base, taken as 0,
    // merges with whatever later revision is stored.
    if (base != stored.rev) {
        // Based on an older list: keep what another window added meanwhile, where its PDF arrived.
        for (const nlohmann::json& item : stored.items) {
            const std::optional<std::string> id = itemId(item);
            if (id && validStoreId(*id) && !kept.count(*id) && hasPdf(*id)) {
                kept.insert(*id);
                next.items.push_back(item);
            }
        }
        // Stored groups go after the sent ones, so the sent order leads and stored names missing
        // from it follow at the end.
        groups.insert(groups.end(), stored.groups.begin(), stored.groups.end());
    }
    std::set<std::string> seen;
    for (const std::string& group : groups) {
        // Trimmed before the duplicate check, so " A" and "A" become one group.
        const std::string name = trimSpaces(group);
        if (!name.empty() && seen.insert(name).second) next.groups.push_back(name);
    }
    return next;
}

std::string encodeList(const LibraryList& list, int indent) {
    nlohmann::ordered_json value;
    value["rev"] = list.rev;
    // Set to an array up front, so that a list without groups is written as [] and not as null.
    value["groups"] = nlohmann::ordered_json::array();
    for (const std::string& group : list.groups) value["groups"].push_back(group);
    value["items"] = nlohmann::ordered_json::array();
    // Converted from the sorted kind, so every object's members come in name order.
    for (const nlohmann::json& item : list.items) value["items"].push_back(nlohmann::ordered_json(item));
    // Invalid UTF-8 is written as the replacement character; the default handler would throw here.
    return value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void registerLibraryStore(Router& router, HostContext& context) {
    // The handler shares ownership of the store, which keeps the store and its lock alive as long
    // as the handler exists.
    auto store = std::make_shared<LibraryStore>(context);
    router.handle("/api/library/", [store](Request& request, Response& response) { store->answer(request, response); });
}
