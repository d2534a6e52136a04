// The notebook's routes: the record and its backups under the store's lock, the attached files and
// their bin without one (each file is written through its own temporary file and a rename).
#include "note_store.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "atomic_file.h"
#include "estimator_jobs.h"
#include "host_context.h"
#include "json_scan.h"
#include "ledger_backups.h"
#include "routes.h"
#include "stored_files.h"
#include "text_path.h"

namespace {

constexpr std::size_t notebookLimit = 67108864;          // 64 MiB
constexpr std::uint64_t fileLimit = 536870912;           // 512 MiB
// 90 * 86400 is 7776000 seconds; clearNoteBin takes it from the current time to get its cutoff.
constexpr std::int64_t binKeepSeconds = 90 * 86400;
constexpr const char* backupPrefix = "notebook";

std::filesystem::path notebookFile(const std::filesystem::path& folder) { return folder / "notebook.json"; }
std::filesystem::path filesFolder(const std::filesystem::path& folder) { return folder / "files"; }
std::filesystem::path backupsFolder(const std::filesystem::path& folder) { return folder / "Backups"; }
// The bin lies inside the backups folder, and a deleted file keeps its name there: files/a1 goes
// to Backups/files/a1, which is where file() looks for it.
std::filesystem::path binFolder(const std::filesystem::path& folder) { return backupsFolder(folder) / "files"; }

// A file that cannot be read gives the default record, so with no notebook yet the first save must
// come with base=0.
NoteRecord readNote(const std::filesystem::path& folder) {
    const std::optional<std::string> text = readWholeFile(notebookFile(folder));
    return text ? parseNote(*text) : NoteRecord {};
}

std::string backupsJSON(const std::vector<BackupInfo>& backups) {
    std::string text = "[";
    for (const BackupInfo& backup : backups) {
        // The text starts as "[", so a length above 1 means an entry is already written; an empty
        // list gives "[]".
        if (text.size() > 1) text += ",";
        // Backup names are "notebook YYYY-MM-DD.json": nothing in them needs escaping.
        text += "{\"name\":\"" + backup.name + "\",\"size\":" + std::to_string(backup.size) + "}";
    }
    return text + "]";
}

// The lock is taken in answer(), so save() and backup() must be called with it held and must not
// lock it again, as std::mutex is not recursive. listFiles() and file() run without it.
struct NoteStore {
    explicit NoteStore(HostContext& host) : context(host) {}
    HostContext& context;
    std::mutex lock;

    std::filesystem::path folder() const { return noteFolder(context.folders); }

    // The client sends as "base" the revision its changes start from. With revision 7 stored,
    // base=7 writes revision 8 and answers {"rev":8}; another save with base=7 then gets 409 with
    // the record of revision 8, and nothing is written.
    void save(Request& request, Response& response) {
        std::string body;
        try {
            request.readUpTo(body, notebookLimit);
        } catch (const BodyError&) {
            return response.refuse(400, "bad notebook");
        }
        const std::optional<std::size_t> end = json_scan::valueEnd(body);
        const auto members = end ? json_scan::objectMembers(std::string_view(body).substr(0, *end)) : std::nullopt;
        const auto book = members ? json_scan::member(*members, "book") : std::nullopt;
        // Only an object is accepted, so a save cannot put null or a list in place of the
        // notebook.
        if (!book || book->front() != '{') return response.refuse(400, "bad notebook");

        const std::filesystem::path place = folder();
        const NoteRecord current = readNote(place);
        const std::optional<std::int64_t> base = revisionOf(request.query("base"));
        // A base that gives no revision counts as a conflict too; the 409 carries the current
        // record, so the client learns the revision to start from.
        if (!base || *base != current.rev) return response.sendJSON(encodeNote(current), 409);

        // This must come before writeAtomic, because the backup has to hold the notebook as it was
        // before this save. The bin is cleared only when makeDailyBackup returns true, not on
        // every save.
        if (makeDailyBackup(notebookFile(place), backupsFolder(place), backupPrefix, context.clock))
            clearNoteBin(place, context.clock.now());
        const NoteRecord next {current.rev + 1, json_scan::compact(*book)};
        const std::string failure = writeAtomic(notebookFile(place), encodeNote(next));
        // The new revision is announced only after the write has succeeded.
        if (!failure.empty()) return response.refuse(500, failure);
        response.sendJSON("{\"rev\":" + std::to_string(next.rev) + "}");
    }

    // The name has to pass backupDate before it becomes part of a path. After that a failed step
    // leaves the later optionals empty, so a bad name, an unreadable file and damaged JSON all end
    // in the same 404.
    void backup(const std::string& name, Response& response) {
        const std::optional<std::string> text =
            backupDate(backupPrefix, name) ? readWholeFile(backupsFolder(folder()) / pathFromText(name)) : std::nullopt;
        const std::optional<std::size_t> end = text ? json_scan::valueEnd(*text) : std::nullopt;
        const auto members = end ? json_scan::objectMembers(std::string_view(*text).substr(0, *end)) : std::nullopt;
        const auto book = members ? json_scan::member(*members, "book") : std::nullopt;
        const auto rev = members ? json_scan::member(*members, "rev") : std::nullopt;
        // A backup without "rev" counts as revision 0, while one whose "rev" is not an integer
        // leaves this empty and is refused.
        const auto revision = rev ? json_scan::integerValue(*rev) : std::optional<std::int64_t>(0);
        if (!book || !revision) return response.refuse(404, "not found");
        response.sendJSON(encodeNote({*revision, json_scan::compact(*book)}));
    }

    void listFiles(Response& response) const {
        struct Entry {
            std::string id;
            std::int64_t age;
        };
        std::vector<Entry> entries;
        const double now = context.clock.preciseNow();
        std::error_code error;
        // The error-code forms keep the iterator from throwing. A missing folder skips the loop
        // and gives "[]"; a failure midway ends it, and the entries found so far are still sent.
        for (std::filesystem::directory_iterator entry(filesFolder(folder()), error), end; !error && entry != end;
             entry.increment(error)) {
            const std::string id = textFromPath(entry->path().filename());
            std::error_code detailError;
            // The id check also leaves out ".tmp" files, which are uploads still being written. As
            // no lock is held, a file may vanish during the walk; it is then skipped here or at
            // the modification time.
            if (!validNoteFileId(id) || entry->is_directory(detailError) || detailError) continue;
            const std::optional<double> modified = modifiedSeconds(entry->path());
            if (!modified) continue;
            // Whole seconds since the change, the fraction dropped.
            entries.push_back({id, static_cast<std::int64_t>(now - *modified)});
        }
        // Directory order is unspecified, so sorting by id gives the list a steady order.
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
        std::string text = "[";
        for (const Entry& entry : entries) {
            if (text.size() > 1) text += ",";
            text += "{\"id\":\"" + entry.id + "\",\"age\":" + std::to_string(entry.age) + "}";
        }
        response.sendJSON(text + "]");
    }

    // The id goes straight into paths here, so the caller must have passed it through
    // validNoteFileId, as answer() does.
    void file(Request& request, Response& response, const std::string& id) const {
        const std::filesystem::path place = folder();
        const std::filesystem::path path = filesFolder(place) / pathFromText(id);
        if (request.method == "GET" || request.method == "HEAD") {
            if (serveStoredFile(request, response, path, "application/octet-stream") == Served::answered) return;
            // Asked for again after a delete: bring it back from the bin.
            std::error_code ignored;
            std::filesystem::create_directories(filesFolder(place), ignored);
            // replaceFile returns empty text on success, so the file is served only after it has
            // moved back; a failure of either step gives 404. A HEAD brings the file back just as
            // a GET does.
            if (!platform::replaceFile(binFolder(place) / pathFromText(id), path).empty() ||
                serveStoredFile(request, response, path, "application/octet-stream") == Served::missing)
                response.refuse(404, "not found");
            return;
        }
        if (request.method == "PUT") {
            UploadRules rules;
            rules.limit = fileLimit;
            // The wording repeats fileLimit, so the two must change together.
            rules.tooLarge = "the file is larger than 512 MB";
            rules.setupFailureStatus = 500;
            return answerUpload(request, response, path, rules);
        }
        if (request.method == "DELETE") {
            // binNoteFile reports nothing, so deleting an id that does not exist also answers 204.
            binNoteFile(place, id, context.clock.now());
            response.status = 204;
            return;
        }
        response.refuse(405, "not allowed");
    }

    // The path must start with "/api/note/", the prefix registered below. "/api/note/files/a1"
    // leaves "files/a1", and from that the id "a1".
    void answer(Request& request, Response& response) {
        const std::string rest = request.path.substr(std::string("/api/note/").size());
        if (rest == "book") {
            if (request.method == "GET") {
                std::lock_guard<std::mutex> guard(lock);
                return response.sendJSON(encodeNote(readNote(folder())));
            }
            if (request.method == "PUT") {
                // The guard spans reading the revision, comparing it and writing. Without it two
                // saves with the same base could both pass the check, and the second would
                // overwrite the first.
                std::lock_guard<std::mutex> guard(lock);
                return save(request, response);
            }
            return response.refuse(405, "not allowed");
        }
        if (rest == "files") return listFiles(response);
        if (rest == "backups") {
            std::lock_guard<std::mutex> guard(lock);
            return response.sendJSON(backupsJSON(listBackups(backupsFolder(folder()), backupPrefix)));
        }
        if (rest.rfind("backups/", 0) == 0) {
            std::lock_guard<std::mutex> guard(lock);
            return backup(rest.substr(std::string("backups/").size()), response);
        }
        if (rest.rfind("files/", 0) == 0) {
            const std::string id = rest.substr(std::string("files/").size());
            // An id that fails the check falls through to the 404 at the end.
            if (validNoteFileId(id)) return file(request, response, id);
        }
        response.refuse(404, "not found");
    }
};

}  // namespace

std::filesystem::path noteFolder(const platform::UserFolders& folders) { return savedJobsFolder(folders) / "Note"; }

// The two members are read independently: a "rev" that is not an integer becomes 0 and the book is
// still kept, as raw text.
NoteRecord parseNote(std::string_view fileText) {
    NoteRecord record;
    const std::optional<std::size_t> end = json_scan::valueEnd(fileText);
    const auto members = end ? json_scan::objectMembers(fileText.substr(0, *end)) : std::nullopt;
    if (!members) return record;
    if (const auto rev = json_scan::member(*members, "rev")) record.rev = json_scan::integerValue(*rev).value_or(0);
    if (const auto book = json_scan::member(*members, "book")) record.book = std::string(*book);
    return record;
}

// The book is inserted as it stands, so it must already be valid JSON. The default record gives
// {"rev":0,"book":null}.
std::string encodeNote(const NoteRecord& record) {
    return "{\"rev\":" + std::to_string(record.rev) + ",\"book\":" + record.book + "}";
}

bool validNoteFileId(std::string_view id) { return validStoreId(id) && !id.ends_with(".tmp"); }

void binNoteFile(const std::filesystem::path& folder, const std::string& id, std::int64_t now) {
    const std::filesystem::path file = filesFolder(folder) / pathFromText(id);
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return;
    const std::filesystem::path binned = binFolder(folder) / pathFromText(id);
    std::filesystem::create_directories(binFolder(folder), error);
    // When the bin cannot take the file it is removed instead, so that a delete still takes
    // effect; such a file cannot be brought back.
    if (error || !platform::replaceFile(file, binned).empty()) {
        std::filesystem::remove(file, error);
        return;
    }
    // The bin is cleared by the time of deletion, not by when the file was last written.
    setModifiedSeconds(binned, now);
}

void clearNoteBin(const std::filesystem::path& folder, std::int64_t now) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(binFolder(folder), error), end; !error && entry != end;
         entry.increment(error)) {
        std::error_code detailError;
        if (entry->is_directory(detailError) || detailError) continue;
        const std::optional<double> modified = modifiedSeconds(entry->path());
        // With now at 10000000 the cutoff is 2224000: a file stamped 2223999 is deleted, one
        // stamped 2224000 stays. A file whose time cannot be read stays too.
        if (modified && *modified < static_cast<double>(now - binKeepSeconds)) {
            std::error_code ignored;
            std::filesystem::remove(entry->path(), ignored);
        }
    }
}

void registerNoteStore(Router& router, HostContext& context) {
    // The handler shares ownership of the store, which keeps the store alive and gives all
    // requests the same lock. The store holds only a reference to the context, which must outlive
    // it.
    auto store = std::make_shared<NoteStore>(context);
    router.handle("/api/note/", [store](Request& request, Response& response) { store->answer(request, response); });
}
