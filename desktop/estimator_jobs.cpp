// Reading the Zorevadev's job files for the Jobs tab; the host never writes them.
#include "estimator_jobs.h"

#include <algorithm>
#include <vector>

#include "json_scan.h"
#include "ledger_backups.h"
#include "text_path.h"

std::filesystem::path defaultJobsFolder(const platform::UserFolders& folders) {
    return folders.userProfile / "Documents" / "Quillmontane" / "Jobs DEMO";
}

std::filesystem::path estimatorConfigFile(const platform::UserFolders& folders) {
    return folders.appData / "Quillmontane" / "estimator-demo.json";
}

// A setting file that cannot be read, is not a JSON object, or has a missing, non-string or empty
// "jobsFolder" leads to the default folder, with no error reported.
std::filesystem::path savedJobsFolder(const platform::UserFolders& folders) {
    const std::optional<std::string> text = readWholeFile(estimatorConfigFile(folders));
    if (text) {
        const auto members = json_scan::objectMembers(*text);
        const auto value = members ? json_scan::member(*members, "jobsFolder") : std::nullopt;
        const auto folder = value ? json_scan::stringValue(*value) : std::nullopt;
        if (folder && !folder->empty()) return pathFromText(*folder);
    }
    return defaultJobsFolder(folders);
}

// Copies chosen members as raw JSON in a fixed order instead of decoding and encoding them again.
// A job with id "7", an empty status and no other members becomes {"id":"7"}.
std::optional<std::string> jobBrief(std::string_view fileText) {
    const auto members = json_scan::objectMembers(fileText);
    if (!members) return std::nullopt;
    std::string brief = "{";
    // Nothing is escaped here: key must be plain text and value must already be valid JSON.
    const auto add = [&brief](std::string_view key, std::string_view value) {
        if (brief.size() > 1) brief += ',';
        brief += '"';
        brief += key;
        brief += "\":";
        brief += value;
    };
    // Text members: a string, or null (read as empty); any other type leaves the whole job out.
    const auto text = [&members](std::string_view key, std::string& raw) {
        const std::optional<std::string_view> value = json_scan::member(*members, key);
        if (!value || *value == "null") return true;
        const std::optional<std::string> decoded = json_scan::stringValue(*value);
        if (!decoded) return false;
        // The decoded text only serves the checks; raw keeps the quotes and escapes of the file,
        // so it can go into the brief as it stands. An empty string leaves raw empty, and the
        // member is then left out.
        if (!decoded->empty()) raw = std::string(*value);
        return true;
    };
    std::string id, status, updated, created;
    if (!text("id", id) || !text("status", status) || !text("updated", updated) || !text("created", created))
        return std::nullopt;
    // The id is the one member a job must have; missing, null or empty, it drops the job.
    if (id.empty()) return std::nullopt;
    add("id", id);
    // Unlike the text members, "info" and "sum" may be of any JSON type, and a null is copied too.
    if (const auto info = json_scan::member(*members, "info")) add("info", json_scan::compact(*info));
    if (!status.empty()) add("status", status);
    if (!updated.empty()) add("updated", updated);
    if (!created.empty()) add("created", created);
    if (const auto sum = json_scan::member(*members, "sum")) add("sum", json_scan::compact(*sum));
    return brief + "}";
}

std::string estimatorJobsIn(const std::filesystem::path& folder) {
    static const std::string ending = ".qmejob.json";
    std::vector<std::pair<std::string, std::filesystem::path>> files;
    std::error_code error;
    // The calls that take an error code do not throw; a missing folder sets error at once and ends
    // in "[]".
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = textFromPath(entry->path().filename());
        // An entry whose kind cannot be told counts as a file here and is skipped later if it
        // cannot be read.
        std::error_code kindError;
        if (!name.ends_with(ending) || entry->is_directory(kindError)) continue;
        files.emplace_back(name, entry->path());
    }
    // A listing that broke off midway gives an empty list rather than a partial one.
    if (error) files.clear();
    // Directory order is unspecified, so sorting keeps the list stable. Names compare by character
    // code, which puts "B" before "a".
    std::sort(files.begin(), files.end());
    std::string list = "[";
    for (const auto& [name, path] : files) {
        const std::optional<std::string> text = readWholeFile(path);
        // One unreadable or unusable job file is passed over without spoiling the list for the
        // others.
        if (!text) continue;
        const std::optional<std::string> brief = jobBrief(*text);
        if (!brief) continue;
        if (list.size() > 1) list += ',';
        list += *brief;
    }
    return list + "]";
}
