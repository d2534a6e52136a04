// The platform layer on Linux (and other POSIX systems): XDG folders, a browser named by
// REZOVA_BROWSER or found on PATH, posix_spawn, xdg-open, and fsync-based durable writes.
#include "platform.h"

#include "text_path.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

// POSIX leaves this declaration to the program. startProcess passes it on so that the child sees
// the host's own environment.
extern char** environ;

namespace platform {

namespace {

// The code is a parameter so that callers read errno right at the failing call, before building
// the text can change it.
std::string systemError(const std::string& action, const std::filesystem::path& path, int code) {
    return action + " " + textFromPath(path) + ": " + std::strerror(code);
}

// A variable set to empty text counts as unset. The fallback is computed before the call, so
// nested calls form a chain in which the outermost name wins.
std::filesystem::path fromEnvironmentOr(const char* name, const std::filesystem::path& fallback) {
    const std::string value = environment(name);
    return value.empty() ? fallback : std::filesystem::path(value);
}

// Owns the descriptor from construction on. A failure while closing in the destructor is lost, so
// a caller that needs to know calls close() itself first.
class PosixFile : public WritableFile {
public:
    PosixFile(int descriptor, std::filesystem::path path) : descriptor_(descriptor), path_(std::move(path)) {}
    ~PosixFile() override { close(); }

    std::string write(const char* data, std::size_t size) override {
        // The kernel may take fewer bytes than offered: if 4 of 10 are written, the next pass
        // offers the remaining 6 from 4 bytes further on.
        while (size > 0) {
            const ssize_t written = ::write(descriptor_, data, size);
            if (written < 0) {
                // A signal arrived before anything was written, so nothing has advanced and the
                // same piece is offered again.
                if (errno == EINTR) continue;
                return systemError("write", path_, errno);
            }
            data += written;
            size -= static_cast<std::size_t>(written);
        }
        return {};
    }

    std::string flushToDisk() override {
        // write() only hands the bytes to the kernel; this waits until they have been passed on to
        // the disk.
        if (::fsync(descriptor_) != 0) return systemError("sync", path_, errno);
        return {};
    }

    std::string close() override {
        // Makes a second close harmless, including the destructor's after an explicit one; the
        // number may by then belong to another open file.
        if (descriptor_ < 0) return {};
        const int result = ::close(descriptor_);
        // Cleared before the result is checked, so a failed close is not tried again.
        descriptor_ = -1;
        if (result != 0) return systemError("close", path_, errno);
        return {};
    }

private:
    int descriptor_;
    std::filesystem::path path_;
};

bool isExecutableFile(const std::filesystem::path& path) {
    struct stat details {};
    // The regular-file test is needed because X_OK also succeeds on a folder, where it means
    // permission to enter. stat follows symbolic links, so a link to a program counts.
    return ::stat(path.c_str(), &details) == 0 && S_ISREG(details.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::filesystem::path searchPath(const std::string& name) {
    const std::string path = environment("PATH");
    std::size_t start = 0;
    // For "/usr/bin:/bin" the first colon is at 8, giving "/usr/bin" and a new start of 9; the
    // second search finds no colon, takes the rest and ends the loop.
    while (start <= path.size()) {
        const std::size_t end = path.find(':', start);
        const std::string folder = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Shells read an empty PATH entry as the current folder; here it is skipped.
        if (!folder.empty()) {
            const std::filesystem::path candidate = std::filesystem::path(folder) / name;
            if (isExecutableFile(candidate)) return candidate;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

}  // namespace

std::string environment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    // getenv returns null for an unset name, and a std::string must not be built from null.
    return value ? value : "";
}

void prepareConsole() {}

UserFolders userFolders() {
    const std::filesystem::path home = environment("HOME");
    UserFolders folders;
    // With "APPDATA" unset, XDG_CONFIG_HOME decides; with both unset and HOME at /home/u the
    // result is /home/u/.config.
    folders.appData = fromEnvironmentOr("APPDATA", fromEnvironmentOr("XDG_CONFIG_HOME", home / ".config"));
    folders.localAppData =
        fromEnvironmentOr("LOCALAPPDATA", fromEnvironmentOr("XDG_DATA_HOME", home / ".local" / "share"));
    folders.userProfile = fromEnvironmentOr("USERPROFILE", home);
    return folders;
}

std::string hostLabel() { return "Linux program"; }

std::filesystem::path findBrowser() {
    const std::string chosen = environment("REZOVA_BROWSER");
    // Taken as it stands, without checking that it exists or that there is a display. A bare
    // command name works too, since startProcess searches PATH.
    if (!chosen.empty()) return chosen;
    // With neither an X11 nor a Wayland display named, a browser would have nowhere to show its
    // window.
    if (environment("DISPLAY").empty() && environment("WAYLAND_DISPLAY").empty()) return {};
    // The order is the preference: the first name found in any PATH folder is used.
    for (const char* name : {"microsoft-edge", "microsoft-edge-stable", "chromium", "chromium-browser",
                             "google-chrome", "google-chrome-stable"}) {
        std::filesystem::path found = searchPath(name);
        if (!found.empty()) return found;
    }
    return {};
}

std::optional<ChildProcess> startProcess(const std::filesystem::path& program,
                                         const std::vector<std::string>& arguments) {
    std::vector<std::string> words;
    words.push_back(program.string());
    words.insert(words.end(), arguments.begin(), arguments.end());
    // Holds pointers into words, so words must be complete first: a later push_back could move the
    // strings and leave these dangling. The list has to end in a null pointer.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    // posix_spawnp searches PATH for a bare command name and reports a failed exec as an error.
    if (::posix_spawnp(&child, words[0].c_str(), nullptr, nullptr, argv.data(), environ) != 0) return std::nullopt;
    ChildProcess started;
    started.id = child;
    return started;
}

void waitForExit(const ChildProcess& child) {
    int status = 0;
    // Waiting also reaps the child, after which the system may reuse its id, so wait once per
    // child. Only an interrupting signal repeats the call; any other error ends the wait.
    while (::waitpid(static_cast<pid_t>(child.id), &status, 0) < 0 && errno == EINTR) {
    }
}

void openDefault(const std::string& address) {
    const std::optional<ChildProcess> opener = startProcess("xdg-open", {address});
    if (!opener) return;
    // Reaped in the background so no zombie stays behind; its outcome is not looked at.
    std::thread([child = *opener] { waitForExit(child); }).detach();
}

std::string localDate(std::int64_t secondsSince1970) {
    const std::time_t when = static_cast<std::time_t>(secondsSince1970);
    std::tm local {};
    ::localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

std::int64_t nowSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::unique_ptr<WritableFile> createNewFile(const std::filesystem::path& path, std::string& error) {
    // O_EXCL makes the call fail when the path already exists, in one step with creating it.
    // O_CLOEXEC keeps the descriptor out of the browser started later.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        error = systemError("open", path, errno);
        return nullptr;
    }
    return std::make_unique<PosixFile>(descriptor, path);
}

std::string replaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    // The switch is atomic: a reader of the target sees the old file or the new one. Both paths
    // must lie on the same file system, or rename fails.
    if (::rename(from.c_str(), to.c_str()) != 0) return systemError("rename", to, errno);
    return {};
}

void syncFolder(const std::filesystem::path& folder) {
    // A rename changes the folder's entries, not the file, so the folder itself needs the fsync.
    // Failures here are not reported.
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    ::fsync(descriptor);
    ::close(descriptor);
}

void prepareListeningSocket(std::intptr_t nativeSocket) {
    // Address reuse lets a restart bind past connections left in TIME_WAIT; unlike port sharing it never
    // lets two listeners hold one address, so a second copy still fails to bind.
    const int on = 1;
    ::setsockopt(static_cast<int>(nativeSocket), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    keepFromChildren(nativeSocket);
}

void keepFromChildren(std::intptr_t nativeSocket) {
    // The current flags are read first so that only close-on-exec is added. It takes effect when a
    // child executes its program; the host's own use of the socket is unchanged.
    const int descriptor = static_cast<int>(nativeSocket);
    ::fcntl(descriptor, F_SETFD, ::fcntl(descriptor, F_GETFD) | FD_CLOEXEC);
}

}  // namespace platform
