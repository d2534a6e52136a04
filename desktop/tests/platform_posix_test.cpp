// The Linux platform layer: the user's folders from the Windows names or the XDG ones, finding the
// browser, starting and waiting for a process, and the durable rename.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "platform.h"
#include "test_host.h"

namespace {

// Sets environment variables for one test and puts the old values back afterwards.
class Environment {
public:
    // Tests call this more than once for the same name, as with APPDATA below. The value put back
    // at the end is the one from before the first call, since remember() runs ahead of each change
    // and skips names it already holds.
    void set(const std::string& name, const std::string& value) {
        remember(name);
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    void unset(const std::string& name) {
        remember(name);
        ::unsetenv(name.c_str());
    }
    // Runs also when an ASSERT leaves the test early, so a changed PATH or HOME does not leak into
    // the next test of the same process.
    ~Environment() {
        for (const auto& [name, value] : saved_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }

private:
    // Must run before the variable is changed. A variable that was unset is kept as nullopt, not
    // as an empty string, so that the destructor removes it again instead of leaving it set to
    // nothing.
    void remember(const std::string& name) {
        if (saved_.count(name)) return;
        const char* value = std::getenv(name.c_str());
        saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    std::map<std::string, std::optional<std::string>> saved_;
};

// The permissions are replaced, not added to: the owner may read, write and run the file, and
// others get no access.
void makeExecutable(const std::filesystem::path& path) {
    writeFile(path, "#!/bin/sh\nexit 0\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

}  // namespace

TEST(UserFolders, TheWindowsNamesWinWheneverTheyAreSet) {
    Environment environment;
    environment.set("HOME", "/home/ann");
    environment.set("XDG_CONFIG_HOME", "/xdg/config");
    environment.set("XDG_DATA_HOME", "/xdg/data");
    environment.set("APPDATA", "/w/appdata");
    environment.set("LOCALAPPDATA", "/w/local");
    environment.set("USERPROFILE", "/w/profile");
    platform::UserFolders folders = platform::userFolders();
    EXPECT_EQ(folders.appData, "/w/appdata");
    EXPECT_EQ(folders.localAppData, "/w/local");
    EXPECT_EQ(folders.userProfile, "/w/profile");

    // An empty variable must count the same as a missing one: APPDATA is empty here while
    // LOCALAPPDATA is gone, and both fall through to the XDG folder.
    environment.set("APPDATA", "");
    environment.unset("LOCALAPPDATA");
    environment.unset("USERPROFILE");
    folders = platform::userFolders();
    EXPECT_EQ(folders.appData, "/xdg/config");
    EXPECT_EQ(folders.localAppData, "/xdg/data");
    EXPECT_EQ(folders.userProfile, "/home/ann");

    // With the XDG names empty or missing too, the last step builds the folders from HOME.
    environment.set("XDG_CONFIG_HOME", "");
    environment.unset("XDG_DATA_HOME");
    folders = platform::userFolders();
    EXPECT_EQ(folders.appData, "/home/ann/.config");
    EXPECT_EQ(folders.localAppData, "/home/ann/.local/share");
}

TEST(FindBrowser, TakesRezovaBrowserThenSearchesPathOnlyWithADisplay) {
    TemporaryFolder folder;
    makeExecutable(folder.path() / "chromium");
    makeExecutable(folder.path() / "google-chrome");
    writeFile(folder.path() / "microsoft-edge", "not executable");
    Environment environment;
    // The first PATH entry does not exist, so the search has to pass over it and go on to the
    // next.
    environment.set("PATH", "/nonexistent:" + folder.path().string());
    environment.set("REZOVA_BROWSER", "my-wrapper");
    // The value comes back as it was given, although no such file is in the PATH folder.
    EXPECT_EQ(platform::findBrowser(), "my-wrapper");

    environment.unset("REZOVA_BROWSER");
    environment.unset("DISPLAY");
    environment.unset("WAYLAND_DISPLAY");
    // Two runnable browsers are on the PATH at this point, so the empty answer comes from the
    // missing display.
    EXPECT_EQ(platform::findBrowser(), "");

    environment.set("WAYLAND_DISPLAY", "wayland-0");
    EXPECT_EQ(platform::findBrowser(), folder.path() / "chromium");  // the edge file is not executable
    makeExecutable(folder.path() / "microsoft-edge");
    // Once it can be run, Edge wins over chromium, which itself won over google-chrome above. The
    // order of preference decides, not the order in which the files were made.
    EXPECT_EQ(platform::findBrowser(), folder.path() / "microsoft-edge");
}

TEST(StartProcess, RunsACommandByNameWithItsArgumentsAndWaitsForIt) {
    TemporaryFolder folder;
    const auto out = folder.path() / "args.txt";
    // With sh -c, the word after the script becomes $0, so "$@" starts at "one". printf repeats
    // its format for each argument, which makes the blank inside "two words" and the empty last
    // argument visible.
    const auto child = platform::startProcess("sh", {"-c", "printf '%s|' \"$@\" > '" + out.string() + "'", "sh",
                                                     "one", "two words", ""});
    ASSERT_TRUE(child);
    // The file is complete only after the shell has ended, so the wait must come before the read.
    platform::waitForExit(*child);
    EXPECT_EQ(readFile(out), "one|two words||");
    // A program that is not there must show as an empty result from the start call itself, not as
    // a child that fails later.
    EXPECT_FALSE(platform::startProcess(folder.path() / "missing-program", {}));
}

TEST(ReplaceFile, RenamesOverTheTargetAndReportsFailures) {
    TemporaryFolder folder;
    writeFile(folder.path() / "new", "new");
    writeFile(folder.path() / "target", "old");
    EXPECT_EQ(platform::replaceFile(folder.path() / "new", folder.path() / "target"), "");
    EXPECT_EQ(readFile(folder.path() / "target"), "new");
    // An empty string means success, so a failure has to carry text, and that text must name the
    // target.
    const std::string failure = platform::replaceFile(folder.path() / "gone", folder.path() / "target");
    EXPECT_NE(failure.find("target"), std::string::npos) << failure;
    std::string error;
    EXPECT_FALSE(platform::createNewFile(folder.path() / "target", error));  // it must not exist yet
    EXPECT_NE(error, "");
}
