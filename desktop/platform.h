// The few operating-system calls the host needs: the user's folders, the environment, starting and
// waiting for the browser, the default browser, and durable file writes. platform_posix.cpp and
// platform_win32.cpp implement them; CMake builds one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The environment variable's value; empty when unset.
std::string environment(const std::string& name);

// Makes the console show the host's UTF-8 lines as they are.
void prepareConsole();

// The user's folders the host starts from. "APPDATA", "LOCALAPPDATA" and "USERPROFILE" win whenever
// they are set; otherwise each platform's own places (on Linux the XDG folders and HOME).
struct UserFolders {
    std::filesystem::path appData;
    std::filesystem::path localAppData;
    std::filesystem::path userProfile;
};
UserFolders userFolders();

// "Windows program" or "Linux program".
std::string hostLabel();

// The browser that shows the app window, or an empty path when there is none.
std::filesystem::path findBrowser();

// A started child process.
struct ChildProcess {
    std::int64_t id = 0;
    std::uintptr_t handle = 0;
};

// Starts program with exactly these arguments, without waiting. Empty when it could not be started.
std::optional<ChildProcess> startProcess(const std::filesystem::path& program,
                                         const std::vector<std::string>& arguments);

// Blocks until the child has ended; its exit status is not looked at.
void waitForExit(const ChildProcess& child);

// Asks the system to open the address in the default browser; returns at once, failures ignored.
void openDefault(const std::string& address);

// The calendar date (YYYY-MM-DD) in this computer's time zone of a count of seconds since 1970.
std::string localDate(std::int64_t secondsSince1970);

// Seconds since 1970 UTC, now.
std::int64_t nowSeconds();

// A file opened for writing that can be flushed to the disk itself.
class WritableFile {
public:
    virtual ~WritableFile() = default;
    // Each returns an empty text on success, else the error.
    virtual std::string write(const char* data, std::size_t size) = 0;
    virtual std::string flushToDisk() = 0;
    virtual std::string close() = 0;
};

// Creates a file that must not exist yet. Empty pointer and error set when that fails.
std::unique_ptr<WritableFile> createNewFile(const std::filesystem::path& path, std::string& error);

// Renames from over to, replacing any file there. Empty text on success, else the error.
std::string replaceFile(const std::filesystem::path& from, const std::filesystem::path& to);

// Flushes a folder's entries to disk after a rename (a no-op where the system does that itself).
void syncFolder(const std::filesystem::path& folder);

// Prepares a listening socket before bind so that a second copy of the host cannot bind the same
// address while the first one listens (no port sharing).
void prepareListeningSocket(std::intptr_t nativeSocket);

// Keeps a socket from being inherited by the browser the host starts (a browser that outlives the
// host must not keep the host's address bound).
void keepFromChildren(std::intptr_t nativeSocket);

}  // namespace platform
