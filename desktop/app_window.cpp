// Starting the app window and deciding when the host ends.
#include "app_window.h"

#include "host_context.h"
#include "text_path.h"

// With an empty localAppData the result is a relative path, so the profile then lands under the
// host's working directory.
std::filesystem::path profileRoot(const platform::UserFolders& folders) {
    if (folders.localAppData.empty()) return "QuillmontaneConnections";
    return folders.localAppData / "QuillmontaneConnections";
}

// Port 0 makes a Chromium browser pick a free debugging port itself and write the number into its
// profile folder.
std::vector<std::string> browserArguments(const std::string& address, const std::filesystem::path& profile) {
    return {"--app=" + address,
            "--user-data-dir=" + textFromPath(profile),
            "--no-first-run",
            "--no-default-browser-check",
            "--remote-debugging-port=0",
            "--window-size=1440,960"};
}

bool openWindow(const std::string& address, bool wait, const platform::UserFolders& folders,
                WindowProfile& windowProfile, std::ostream& console, const BrowserControl& control) {
    const std::filesystem::path browser = control.findBrowser();
    if (!browser.empty()) {
        // A user data folder of its own makes the browser run as a separate process instead of
        // handing the address to one already open, so waiting for the child means waiting for this
        // window.
        const std::filesystem::path profile = profileRoot(folders) / "EdgeProfileLedgerDemo";
        const std::optional<platform::ChildProcess> child = control.start(browser, browserArguments(address, profile));
        if (child) {
            // Set only after a successful start, and before the wait, because server threads read
            // it while this thread blocks.
            windowProfile.set(profile);
            console << "Opened the app window in " << textFromPath(browser.filename()) << "." << std::endl;
            if (!wait) return false;
            control.wait(*child);
            return true;
        }
    }
    control.openDefault(address);
    return false;
}

int runUntilDone(const std::string& address, HostContext& context, std::ostream& console,
                 const BrowserControl& control) {
    if (openWindow(address, true, context.folders, context.windowProfile, console, control)) {
        console << "App window closed." << std::endl;
        return 0;
    }
    console << "Opened in your default browser. This window closes about a minute after the app tab is closed."
            << std::endl;
    // The host ends at the first check more than 60 seconds after the last sign of life: with
    // lastAlive at 1000, a check at 1060 goes on and one at 1065 ends. Since lastAlive starts at
    // 0, it must hold a recent time before the first check, or the host ends after five seconds.
    for (;;) {
        context.clock.sleepSeconds(5);
        if (context.clock.now() > context.lastAlive.get() + 60) return 0;
    }
}

std::string windowsUser(const std::function<std::string(const std::string&)>& environment) {
    std::string user = environment("USERNAME");
    if (user.empty()) user = environment("USER");
    const std::string computer = environment("COMPUTERNAME");
    return computer.empty() ? user : user + " on " + computer;
}
