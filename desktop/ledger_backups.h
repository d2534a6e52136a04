// The daily backups of a store's file: one copy a day, named by a prefix and the local date, made
// before the day's first save; kept every day for 90 days, and of older days the first of each month.
// The books store uses the prefix "books"; the same rules serve any store that keeps such backups.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class Clock;

struct BackupInfo {
    std::string name;
    std::uint64_t size = 0;
};

// "books 2026-12-20.json" for prefix "books" and that date.
std::string backupName(const std::string& prefix, const std::string& date);

// The date of a name of the form prefix + " " + YYYY-MM-DD + ".json" (only the form is checked).
std::optional<std::string> backupDate(const std::string& prefix, const std::string& name);

// Of these names, those to delete when today is `today`: backups dated before the date 90 days
// earlier that are not the first of their month.
std::vector<std::string> backupsToThin(const std::string& prefix, const std::vector<std::string>& names,
                                       const std::string& today);

// Copies `file` to folder/Backups/<prefix date>.json unless today's exists, then thins the old ones.
// A file that cannot be read means no backup; failures are not reported (the save goes on).
// Returns whether a new backup was written.
bool makeDailyBackup(const std::filesystem::path& file, const std::filesystem::path& backups,
                     const std::string& prefix, const Clock& clock);

// The backups in the folder, newest first; a missing folder gives none.
std::vector<BackupInfo> listBackups(const std::filesystem::path& backups, const std::string& prefix);

// The whole content of a file, or empty when it cannot be read.
std::optional<std::string> readWholeFile(const std::filesystem::path& path);
