// The hand-off store under "/api/handoff/": one small file per allowed key in APPDATA's
// "Quillmontane/handoff-demo" folder, kept byte for byte, through which the suite's programs (each at
// an address of its own) trade what their pages would otherwise share in local storage.
#pragma once

#include <filesystem>

#include "platform.h"

class Router;
struct HostContext;

// APPDATA/Quillmontane/handoff-demo.
std::filesystem::path handoffFolder(const platform::UserFolders& folders);

// Registers "/api/handoff/".
void registerHandoffApi(Router& router, HostContext& context);
