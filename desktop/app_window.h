// The app window: the browser started in app mode on a profile of the program's own (or, without
// one, the default browser), when the host ends, and the user's name the books store reports.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform.h"

class WindowProfile;
struct HostContext;

// The platform calls openWindow makes; tests put their own in.
struct BrowserControl {
    std::function<std::filesystem::path()> findBrowser = platform::findBrowser;
    std::function<std::optional<platform::ChildProcess>(const std::filesystem::path&, const std::vector<std::string>&)>
        start = platform::startProcess;
    std::function<void(const platform::ChildProcess&)> wait = platform::waitForExit;
    std::function<void(const std::string&)> openDefault = platform::openDefault;
};

// LOCALAPPDATA/QuillmontaneConnections (the bare name when LOCALAPPDATA is empty).
std::filesystem::path profileRoot(const platform::UserFolders& folders);

// The browser's six arguments, in order: app address, profile, and the fixed switches.
std::vector<std::string> browserArguments(const std::string& address, const std::filesystem::path& profile);

// Opens the app at address. True when the app window's browser was started and, with wait, has
// exited; false when the default browser was used or the window was started without waiting.
bool openWindow(const std::string& address, bool wait, const platform::UserFolders& folders,
                WindowProfile& windowProfile, std::ostream& console, const BrowserControl& control = {});

// Opens the window and waits until the app is done with: the window's browser has exited, or, in
// the default browser, the keep-alive calls have stopped for more than 60 seconds. Gives the exit status.
int runUntilDone(const std::string& address, HostContext& context, std::ostream& console,
                 const BrowserControl& control = {});

// "USERNAME" (or "USER"), with " on " and "COMPUTERNAME" when that is set.
std::string windowsUser(const std::function<std::string(const std::string&)>& environment = platform::environment);
