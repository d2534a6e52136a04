// The app window's start, its arguments, when the host ends (through the clock seam), and the user's name.
#include "app_window.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "fake_clock.h"
#include "host_context.h"

namespace {

// Records what the window code asks of the browser instead of launching one. The functions made by
// control() write into this object through its pointer, so it must outlive the BrowserControl it
// hands out.
struct Recorder {
    std::filesystem::path started;
    std::vector<std::string> arguments;
    std::vector<std::string> defaultOpened;
    int waits = 0;
    bool startFails = false;

    BrowserControl control(const std::filesystem::path& browser) {
        BrowserControl control;
        control.findBrowser = [browser] { return browser; };
        control.start = [this](const std::filesystem::path& program, const std::vector<std::string>& args)
            -> std::optional<platform::ChildProcess> {
            // A failed start returns before anything is recorded, so started and arguments keep
            // their earlier values.
            if (startFails) return std::nullopt;
            started = program;
            arguments = args;
            return platform::ChildProcess {42, 0};
        };
        // Returns at once, as if the browser had already exited, so tests that wait do not block.
        control.wait = [this](const platform::ChildProcess&) { ++waits; };
        control.openDefault = [this](const std::string& address) { defaultOpened.push_back(address); };
        return control;
    }
};

platform::UserFolders someFolders() {
    platform::UserFolders folders;
    folders.appData = "/home/ann/appdata";
    // The spaces in this folder let the argument test show that the path arrives as one argument,
    // without added quotes.
    folders.localAppData = "/home/ann/local app data";
    folders.userProfile = "/home/ann";
    return folders;
}

}  // namespace

TEST(OpenWindow, StartsTheBrowserWithExactlySixArgumentsAndWaits) {
    Recorder recorder;
    WindowProfile profile;
    std::ostringstream console;
    // The true asks openWindow to wait for the browser, and a true result tells that it did.
    const bool opened = openWindow("http://127.0.0.1:47866/ledger/", true, someFolders(), profile, console,
                                   recorder.control("/opt/edge/msedge.exe"));
    EXPECT_TRUE(opened);
    EXPECT_EQ(recorder.waits, 1);
    EXPECT_EQ(recorder.started, "/opt/edge/msedge.exe");
    const std::vector<std::string> expected = {
        "--app=http://127.0.0.1:47866/ledger/",
        "--user-data-dir=/home/ann/local app data/QuillmontaneConnections/EdgeProfileLedgerDemo",
        "--no-first-run",
        "--no-default-browser-check",
        "--remote-debugging-port=0",
        "--window-size=1440,960"};
    // Comparing whole vectors fixes the number and the order of the arguments as well as their
    // text.
    EXPECT_EQ(recorder.arguments, expected);
    // The profile must name the same folder that was passed in --user-data-dir.
    EXPECT_EQ(profile.get(), "/home/ann/local app data/QuillmontaneConnections/EdgeProfileLedgerDemo");
    EXPECT_EQ(console.str(), "Opened the app window in msedge.exe.\n");
    EXPECT_TRUE(recorder.defaultOpened.empty());
}

TEST(OpenWindow, WithoutWaitingReturnsFalseAfterStartingTheBrowser) {
    Recorder recorder;
    WindowProfile profile;
    std::ostringstream console;
    // False does not mean failure here: the browser was started and the profile recorded, but
    // nobody waited for it to exit.
    EXPECT_FALSE(openWindow("http://a/", false, someFolders(), profile, console, recorder.control("/x/browser")));
    EXPECT_EQ(recorder.waits, 0);
    EXPECT_EQ(console.str(), "Opened the app window in browser.\n");
    EXPECT_FALSE(profile.get().empty());
}

TEST(OpenWindow, FallsBackToTheDefaultBrowserWhenNoneIsFoundOrItsStartFails) {
    // The first pass finds no browser, given as an empty path. The second finds one whose start
    // fails. Both must end the same way: the address opened once in the default browser, no
    // profile set, nothing printed, and false even though waiting was asked for.
    for (const bool found : {false, true}) {
        Recorder recorder;
        recorder.startFails = found;
        WindowProfile profile;
        std::ostringstream console;
        EXPECT_FALSE(openWindow("http://127.0.0.1:47866/ledger/", true, someFolders(), profile, console,
                                recorder.control(found ? "/x/msedge.exe" : "")));
        EXPECT_EQ(recorder.defaultOpened, std::vector<std::string> {"http://127.0.0.1:47866/ledger/"});
        EXPECT_TRUE(profile.get().empty());
        EXPECT_EQ(console.str(), "");
    }
}

TEST(ProfileRoot, IsRelativeWhenLocalAppDataIsEmpty) {
    platform::UserFolders folders;
    // With no local folder set, the result has no leading slash and so depends on the working
    // directory.
    EXPECT_EQ(profileRoot(folders), "QuillmontaneConnections");
    folders.localAppData = "/l";
    EXPECT_EQ(profileRoot(folders), "/l/QuillmontaneConnections");
}

class RunUntilDone : public ::testing::Test {
protected:
    FakeClock clock;
    LastAlive lastAlive;
    WindowProfile profile;
    // Declared after clock, lastAlive and profile because members are initialized in declaration
    // order and context is built from them. GoogleTest makes a new fixture for each test, so no
    // state carries over.
    HostContext context {clock, someFolders(), lastAlive, profile, "Linux program 2026.12.19"};
    Recorder recorder;
    std::ostringstream console;
};

TEST_F(RunUntilDone, EndsWhenTheWindowsBrowserExits) {
    EXPECT_EQ(runUntilDone("http://a/", context, console, recorder.control("/x/msedge.exe")), 0);
    EXPECT_EQ(console.str(), "Opened the app window in msedge.exe.\nApp window closed.\n");
    // No sleep shows that the browser's exit ended the run, not the keep-alive timeout.
    EXPECT_EQ(clock.slept(), 0);
}

TEST_F(RunUntilDone, InTheDefaultBrowserEndsBetween61And66SecondsAfterTheLastKeepAlive) {
    // The silence is counted from this call, which happens at the same clock time as start, so the
    // bounds below measure the timeout itself.
    lastAlive.set(clock.now());
    const std::int64_t start = clock.now();
    EXPECT_EQ(runUntilDone("http://a/", context, console, recorder.control("")), 0);
    EXPECT_EQ(console.str(),
              "Opened in your default browser. This window closes about a minute after the app tab is closed.\n");
    // The time is read from the fake clock. The bounds allow 5 seconds of spread, so the test does
    // not depend on the exact moment the silence is noticed.
    EXPECT_GE(clock.now() - start, 61);
    EXPECT_LE(clock.now() - start, 66);
}

TEST_F(RunUntilDone, APageThatKeepsCallingKeepsTheHostAlive) {
    lastAlive.set(clock.now());
    const std::int64_t start = clock.now();
    // The page calls every 5 seconds for ten minutes, then its tab is closed.
    clock.onSleep = [&] {
        // Calls stop once 600 seconds have passed, so the last one falls at 600 at the latest.
        if (clock.now() - start <= 600) lastAlive.set(clock.now());
    };
    EXPECT_EQ(runUntilDone("http://a/", context, console, recorder.control("")), 0);
    // The end must come at 661 to 666 seconds. A host that ignored the later calls would stop
    // after little more than a minute and fail the lower bound.
    EXPECT_GE(clock.now() - start, 600 + 61);
    EXPECT_LE(clock.now() - start, 600 + 66);
}

TEST(WindowsUser, JoinsUserAndComputerAndFallsBackToUser) {
    const auto user = [](std::map<std::string, std::string> variables) {
        // Looking up a name that is not in the map gives an empty string, which is how these cases
        // present an unset variable.
        return windowsUser([&](const std::string& name) { return variables[name]; });
    };
    EXPECT_EQ(user({{"USERNAME", "ann"}, {"COMPUTERNAME", "SHOP1"}}), "ann on SHOP1");
    EXPECT_EQ(user({{"USERNAME", "ann"}}), "ann");
    // USER fills in only when USERNAME is empty, and the computer's name is still added. The next
    // case sets both and USERNAME wins.
    EXPECT_EQ(user({{"USER", "bo"}, {"COMPUTERNAME", "SHOP1"}}), "bo on SHOP1");
    EXPECT_EQ(user({{"USERNAME", "ann"}, {"USER", "bo"}}), "ann");
    // With nothing set the result is empty, without a stray " on ".
    EXPECT_EQ(user({}), "");
}
