// The platform layer on Windows: the user's folders from the environment, Edge in its usual places,
// CreateProcess and a wait on its handle, "cmd /c start" for the default browser, and
// FlushFileBuffers plus MoveFileEx for durable writes.
#include "platform.h"

#include <winsock2.h>
#include <windows.h>

#include <ctime>

#include "text_path.h"

namespace platform {

namespace {

// Converts UTF-8 to UTF-16 in two calls: the first only measures, the second fills. Passing the
// length explicitly means no terminator is counted or written.
std::wstring wide(const std::string& text) {
    // The conversion call reports a length of zero as an error, so empty text is answered here.
    if (text.empty()) return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size);
    return result;
}

// The reverse of wide(), with the same measure-then-fill pair. The last two arguments must be null
// for UTF-8.
std::string narrow(const std::wstring& text) {
    if (text.empty()) return {};
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size, nullptr,
                        nullptr);
    return result;
}

std::string errorText(DWORD code) {
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in buffer, hence
    // the cast of a pointer to a pointer; LocalFree below releases it. IGNORE_INSERTS leaves
    // placeholders such as %1 alone, as there are no values to fill them.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // A code the system has no message for is still reported by number, such as "error 12345".
    std::string text = length ? narrow(std::wstring(buffer, length)) : "error " + std::to_string(code);
    if (buffer) LocalFree(buffer);
    // System messages usually end in a full stop and a line break: "Access is denied.\r\n" becomes
    // "Access is denied".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    return text;
}

std::string systemError(const std::string& action, const std::filesystem::path& path, DWORD code) {
    return action + " " + textFromPath(path) + ": " + errorText(code);
}

// Quotes one argument the way CommandLineToArgvW reads it back.
std::wstring quoteArgument(const std::wstring& argument) {
    // Text without blanks or quotes goes through untouched, backslashes included. An empty
    // argument must be quoted, or it would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
    std::wstring quoted = L"\"";
    // Length of the current run of backslashes, held back because how they are written depends on
    // the character after them.
    std::size_t backslashes = 0;
    for (wchar_t character : argument) {
        if (character == L'\\') {
            ++backslashes;
            continue;
        }
        // Before a quote, each backslash is doubled and one more escapes the quote, so one
        // backslash and a quote become three backslashes and a quote. Before any other character
        // the run is written unchanged.
        if (character == L'"') quoted.append(backslashes * 2 + 1, L'\\');
        else quoted.append(backslashes, L'\\');
        backslashes = 0;
        quoted += character;
    }
    quoted.append(backslashes * 2, L'\\');
    quoted += L'"';
    return quoted;
}

// Owns the handle, with INVALID_HANDLE_VALUE marking it closed. The destructor drops the error
// text, so a caller that needs it calls close() first.
class WindowsFile : public WritableFile {
public:
    WindowsFile(HANDLE handle, std::filesystem::path path) : handle_(handle), path_(std::move(path)) {}
    ~WindowsFile() override { close(); }

    std::string write(const char* data, std::size_t size) override {
        while (size > 0) {
            // WriteFile takes a 32-bit count, so a larger buffer goes out in pieces of at most 1
            // GiB: 2.5 GiB takes three. Casting the full size directly would cut off its high
            // bits.
            const DWORD piece = static_cast<DWORD>(size > (1u << 30) ? (1u << 30) : size);
            DWORD written = 0;
            if (!WriteFile(handle_, data, piece, &written, nullptr)) return systemError("write", path_, GetLastError());
            data += written;
            size -= written;
        }
        return {};
    }

    std::string flushToDisk() override {
        if (!FlushFileBuffers(handle_)) return systemError("sync", path_, GetLastError());
        return {};
    }

    std::string close() override {
        // Lets the destructor run after an explicit close without closing a handle value that may
        // have been given out again.
        if (handle_ == INVALID_HANDLE_VALUE) return {};
        const BOOL closed = CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        if (!closed) return systemError("close", path_, GetLastError());
        return {};
    }

private:
    HANDLE handle_;
    std::filesystem::path path_;
};

}  // namespace

std::string environment(const std::string& name) {
    const std::wstring key = wide(name);
    // Called without a buffer, this returns the size including the terminator, and 0 when the
    // variable is unset.
    const DWORD size = GetEnvironmentVariableW(key.c_str(), nullptr, 0);
    if (size == 0) return {};
    std::wstring value(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(key.c_str(), value.data(), size);
    // On success the second call returns the length without the terminator: for "abc" the size is
    // 4 and the length 3, so the resize drops the trailing null.
    value.resize(length);
    return narrow(value);
}

void prepareConsole() { SetConsoleOutputCP(CP_UTF8); }

// Unlike on Linux there are no fallbacks: these three variables are the only source.
UserFolders userFolders() {
    UserFolders folders;
    folders.appData = pathFromText(environment("APPDATA"));
    folders.localAppData = pathFromText(environment("LOCALAPPDATA"));
    folders.userProfile = pathFromText(environment("USERPROFILE"));
    return folders;
}

std::string hostLabel() { return "Windows program"; }

std::filesystem::path findBrowser() {
    // The machine-wide folders are tried before the user's own installation, and an unset variable
    // skips its place.
    for (const char* name : {"ProgramFiles(x86)", "ProgramFiles", "LOCALAPPDATA"}) {
        const std::string folder = environment(name);
        if (folder.empty()) continue;
        const std::filesystem::path candidate =
            pathFromText(folder) / "Microsoft" / "Edge" / "Application" / "msedge.exe";
        // With an error code passed in, a folder that cannot be examined counts as having no
        // browser instead of throwing.
        std::error_code ignored;
        if (std::filesystem::exists(candidate, ignored)) return candidate;
    }
    return {};
}

std::optional<ChildProcess> startProcess(const std::filesystem::path& program,
                                         const std::vector<std::string>& arguments) {
    // The program's own name comes first because the child reads the first word of the command
    // line as its name.
    std::wstring commandLine = quoteArgument(program.wstring());
    for (const std::string& argument : arguments) commandLine += L" " + quoteArgument(wide(argument));
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started {};
    // A bare name ("cmd") is looked up on PATH by CreateProcess when no application name is given.
    const bool bareName = !program.has_parent_path();
    const std::wstring application = program.wstring();
    // CreateProcessW may write into the command line, so it gets the string's own mutable buffer.
    // FALSE means the child inherits none of the host's handles.
    if (!CreateProcessW(bareName ? nullptr : application.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                        nullptr, nullptr, &startup, &started))
        return std::nullopt;
    // Success yields two handles. The thread's is not needed and is closed at once; the process
    // handle passes to the caller, who must close it, as waitForExit does.
    CloseHandle(started.hThread);
    ChildProcess child;
    child.id = started.dwProcessId;
    child.handle = reinterpret_cast<std::uintptr_t>(started.hProcess);
    return child;
}

// Closes the handle after waiting, so call it once per child; copies of the ChildProcess share
// that one handle.
void waitForExit(const ChildProcess& child) {
    const HANDLE handle = reinterpret_cast<HANDLE>(child.handle);
    WaitForSingleObject(handle, INFINITE);
    CloseHandle(handle);
}

void openDefault(const std::string& address) {
    // "start" is built into cmd rather than being a program of its own, and cmd is a bare name
    // that startProcess leaves to the system to find.
    const std::optional<ChildProcess> command = startProcess("cmd", {"/c", "start", "", address});
    // Closing the handle does not end the process; it only gives up the means to wait for it.
    if (command) CloseHandle(reinterpret_cast<HANDLE>(command->handle));
}

std::string localDate(std::int64_t secondsSince1970) {
    const std::time_t when = static_cast<std::time_t>(secondsSince1970);
    std::tm local {};
    // The result comes first here, the reverse of localtime_r's argument order.
    localtime_s(&local, &when);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

std::int64_t nowSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::unique_ptr<WritableFile> createNewFile(const std::filesystem::path& path, std::string& error) {
    // CREATE_NEW fails when the path already exists. The share mode of 0 keeps others from opening
    // the file until it is closed.
    const HANDLE handle = CreateFileW(path.wstring().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = systemError("open", path, GetLastError());
        return nullptr;
    }
    return std::make_unique<WindowsFile>(handle, path);
}

std::string replaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    // WRITE_THROUGH returns only once the move has reached the disk, and syncFolder relies on
    // that. Without permission to copy, a move to another volume fails.
    if (!MoveFileExW(from.wstring().c_str(), to.wstring().c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return systemError("rename", to, GetLastError());
    return {};
}

void syncFolder(const std::filesystem::path&) {
    // MOVEFILE_WRITE_THROUGH has already made the rename durable.
}

void prepareListeningSocket(std::intptr_t nativeSocket) {
    // Without this, Windows lets another socket bind the same address and take over the port.
    const BOOL on = TRUE;
    setsockopt(static_cast<SOCKET>(nativeSocket), SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
               reinterpret_cast<const char*>(&on), sizeof on);
    keepFromChildren(nativeSocket);
}

void keepFromChildren(std::intptr_t nativeSocket) {
    // The third argument selects which flag to change and the last gives its new value, so this
    // clears inheritance and leaves other flags alone.
    SetHandleInformation(reinterpret_cast<HANDLE>(nativeSocket), HANDLE_FLAG_INHERIT, 0);
}

}  // namespace platform
