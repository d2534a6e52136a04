// The notebook store under "/api/note/" for the suite's Note app: one notebook document with a
// revision checked on every save and a backup before each day's first save, and a folder of
// attached files with a bin from which a deleted file comes back when it is asked for again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform.h"

class Router;
struct HostContext;

// The folder "Note" inside the jobs folder in force.
std::filesystem::path noteFolder(const platform::UserFolders& folders);

struct NoteRecord {
    std::int64_t rev = 0;
    std::string book = "null";  // raw JSON
};

// The record of a notebook file's text; missing or damaged text gives revision 0 and no notebook.
NoteRecord parseNote(std::string_view fileText);
// {"rev":N,"book":...}, compact.
std::string encodeNote(const NoteRecord& record);

// A valid attached file id: a store id that does not end with ".tmp" (the mark of a file being written).
bool validNoteFileId(std::string_view id);

// Moves an attached file to the bin (deleting it outright when that fails) and stamps it with `now`.
void binNoteFile(const std::filesystem::path& folder, const std::string& id, std::int64_t now);
// Deletes the binned files last modified more than 90 days before `now`.
void clearNoteBin(const std::filesystem::path& folder, std::int64_t now);

// Registers "/api/note/".
void registerNoteStore(Router& router, HostContext& context);
