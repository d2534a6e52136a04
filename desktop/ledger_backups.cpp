// Daily backups: naming, the 90-day thinning rule, listing.
#include "ledger_backups.h"

#include <algorithm>
#include <fstream>
#include <map>

#include "atomic_file.h"
#include "clock.h"
#include "text_path.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string backupName(const std::string& prefix, const std::string& date) { return prefix + " " + date + ".json"; }

// Matches by exact length first: for prefix "books", start takes 6 characters, the date 10 and
// ".json" 5, so a candidate must have 21. The substr below relies on that check.
std::optional<std::string> backupDate(const std::string& prefix, const std::string& name) {
    const std::string start = prefix + " ";
    if (name.size() != start.size() + 10 + 5 || name.rfind(start, 0) != 0 || !name.ends_with(".json"))
        return std::nullopt;
    const std::string date = name.substr(start.size(), 10);
    for (std::size_t i = 0; i < date.size(); ++i) {
        // In YYYY-MM-DD the dashes stand at indexes 4 and 7; the other eight places must be
        // digits.
        const bool dash = i == 4 || i == 7;
        if (dash ? date[i] != '-' : !isDigit(date[i])) return std::nullopt;
    }
    return date;
}

// Works in two passes, because a month's earliest backup is known only once all names have been
// seen. Names that are not backups of this prefix are skipped in both, so they are never returned
// for deletion.
std::vector<std::string> backupsToThin(const std::string& prefix, const std::vector<std::string>& names,
                                       const std::string& today) {
    std::map<std::string, std::string> firstOfMonth;
    for (const std::string& name : names) {
        const std::optional<std::string> date = backupDate(prefix, name);
        if (!date) continue;
        // The key is the year and month, such as "2026-09". A new key starts with an empty string,
        // which the next line takes as "no date yet". Fixed-width dates compare as text in
        // calendar order.
        std::string& first = firstOfMonth[date->substr(0, 7)];
        if (first.empty() || *date < first) first = *date;
    }
    const std::string cutOff = addDays(today, -90);
    std::vector<std::string> doomed;
    for (const std::string& name : names) {
        const std::optional<std::string> date = backupDate(prefix, name);
        // With today 2026-12-20 the cut-off is 2026-09-21. A backup of that very day stays, as the
        // comparison is strict; one of 2026-09-20 goes if September has an earlier one.
        if (date && *date < cutOff && *date != firstOfMonth[date->substr(0, 7)]) doomed.push_back(name);
    }
    return doomed;
}

std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
    std::error_code kindError;
    if (!std::filesystem::is_regular_file(path, kindError)) return std::nullopt;
    // Binary mode keeps the bytes exactly as stored, without line-end translation on Windows.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // One read of the size the file has; the books file may be hundreds of megabytes.
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // If the size cannot be had, this starts empty and the loop below reads everything in pieces.
    std::string bytes(error ? 0 : static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Cuts the buffer to what was really read, in case the file shrank after its size was taken.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    // A file that grew meanwhile is read to its end.
    char piece[1 << 16];
    while (in.read(piece, sizeof piece) || in.gcount() > 0) bytes.append(piece, static_cast<std::size_t>(in.gcount()));
    if (in.bad()) return std::nullopt;
    return bytes;
}

bool makeDailyBackup(const std::filesystem::path& file, const std::filesystem::path& backups,
                     const std::string& prefix, const Clock& clock) {
    const std::string today = clock.localDate(clock.now());
    const std::filesystem::path target = backups / pathFromText(backupName(prefix, today));
    std::error_code error;
    // An error while looking also ends here, so a backup that may exist is not overwritten.
    if (std::filesystem::exists(target, error) || error) return false;
    const std::optional<std::string> current = readWholeFile(file);
    if (!current) return false;
    if (!writeAtomic(target, *current).empty()) return false;
    // Names are gathered before anything is removed, so the folder is not changed while it is
    // being walked.
    std::vector<std::string> names;
    for (std::filesystem::directory_iterator entry(backups, error), end; !error && entry != end;
         entry.increment(error))
        names.push_back(textFromPath(entry->path().filename()));
    for (const std::string& name : backupsToThin(prefix, names, today)) {
        std::error_code ignored;
        std::filesystem::remove(backups / pathFromText(name), ignored);
    }
    return true;
}

std::vector<BackupInfo> listBackups(const std::filesystem::path& backups, const std::string& prefix) {
    std::vector<BackupInfo> found;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(backups, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = textFromPath(entry->path().filename());
        if (!backupDate(prefix, name)) continue;
        std::error_code detailError;
        // An entry whose details cannot be read, for instance because it vanished during the walk,
        // is left out without ending the listing.
        if (entry->is_directory(detailError) || detailError) continue;
        const std::uintmax_t size = entry->file_size(detailError);
        if (detailError) continue;
        found.push_back({name, static_cast<std::uint64_t>(size)});
    }
    // All names share the prefix and differ only in the date, so descending name order is newest
    // first.
    std::sort(found.begin(), found.end(), [](const BackupInfo& a, const BackupInfo& b) { return a.name > b.name; });
    return found;
}
