// The books store under "/api/ledger/": the Rezova folder with "books.json" (a revision, the books as
// raw JSON, when and by whom saved), daily backups, moving the folder, and the Zorevadev's job list
// beside it. One lock serves every request of the subtree.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform.h"

class Router;
struct HostContext;

struct LedgerRecord {
    std::int64_t rev = 0;
    std::string books = "null";  // raw JSON
    std::string savedAt;
    std::string savedBy;
};

// USERPROFILE/Documents/Quillmontane/Rezova DEMO.
std::filesystem::path defaultLedgerFolder(const platform::UserFolders& folders);
// APPDATA/Quillmontane/ledger-demo.json.
std::filesystem::path ledgerConfigFile(const platform::UserFolders& folders);
// The `folder` of a folder setting file's text, trimmed; empty when the text is not such a setting.
std::optional<std::string> folderSetting(std::string_view settingText);
// The Rezova folder in force: the setting's folder, or the default one.
std::filesystem::path ledgerFolder(const platform::UserFolders& folders);
// A folder path typed by the user, trimmed and cleaned of doubled separators, "." and "..".
std::filesystem::path cleanFolderPath(const std::string& typed);

// The books record of a books file's text; damaged or missing text gives revision 0 and no books.
LedgerRecord parseLedger(std::string_view fileText);
LedgerRecord readLedger(const std::filesystem::path& folder);
// The record as compact JSON, members in the order rev, books, savedAt, savedBy (empty ones left out).
std::string encodeLedger(const LedgerRecord& record);

// Writes the record as encodeLedger gives it to the file, atomically. Empty text, or the error.
std::string writeLedger(const std::filesystem::path& file, const LedgerRecord& record);

// Registers "/api/ledger/".
void registerLedgerApi(Router& router, HostContext& context);
