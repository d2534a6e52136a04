// The library store under "/api/library/" for the suite's Library app: one PDF file per item and a
// list that names the items and sorts them into groups. A save of the list based on an old revision
// is merged with what is stored rather than refused: items another window added, whose PDF is
// present, are kept.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform.h"

class Router;
struct HostContext;

// The folder "Library" inside the jobs folder in force.
std::filesystem::path libraryFolder(const platform::UserFolders& folders);

struct LibraryList {
    std::int64_t rev = 0;
    std::vector<std::string> groups;
    std::vector<nlohmann::json> items;  // objects, numbers held as doubles
};

// The list of a "list.json" text; a missing or damaged text, or missing or null lists, give empty ones.
LibraryList parseStoredList(std::string_view fileText);
// The list of a sent body; empty with `error` set (the reader's text) when it is not a list record.
std::optional<LibraryList> parseSentList(std::string_view body, std::string& error);

// The list a save writes: the stored revision plus one, the sent items with valid distinct ids and,
// for a save based on an older revision, the stored items it lacks whose PDF is present (`hasPdf`),
// with the groups of both trimmed and each kept once.
LibraryList mergeLists(const LibraryList& sent, const LibraryList& stored, std::int64_t base,
                       const std::function<bool(const std::string& id)>& hasPdf);

// The list as JSON: members rev, groups, items in that order, each item's members in name order;
// indent -1 for compact text.
std::string encodeList(const LibraryList& list, int indent);

// Registers "/api/library/".
void registerLibraryStore(Router& router, HostContext& context);
