// The Zorevadev's job list: the jobs folder that the Zorevadev names in its own setting file (or the
// default one), and the briefs of the ".qmejob.json" files in it. The notebook and library stores
// keep their folders inside the same jobs folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform.h"

// USERPROFILE/Documents/Quillmontane/Jobs DEMO.
std::filesystem::path defaultJobsFolder(const platform::UserFolders& folders);
// APPDATA/Quillmontane/estimator-demo.json.
std::filesystem::path estimatorConfigFile(const platform::UserFolders& folders);
// The jobs folder in force, read afresh from the Zorevadev's setting file.
std::filesystem::path savedJobsFolder(const platform::UserFolders& folders);

// The brief of one job file's text as compact JSON, or empty when the file is left out.
std::optional<std::string> jobBrief(std::string_view fileText);
// The JSON array of the briefs of the job files in the folder, in order of file name.
std::string estimatorJobsIn(const std::filesystem::path& folder);
