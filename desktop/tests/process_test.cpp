// The real build/rezova as a process, on its fixed port, with a throw-away set of user folders and a
// fake browser (REZOVA_BROWSER) that records its arguments: the console lines, the second copy, the
// window's end, a save cut off by killing the host, and the default-browser ending.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "http_client.h"
#include "json_scan.h"

// Runs the built program from outside and judges it by its console lines, its exit status, its
// HTTP answers and the files it leaves. A test first makes a Home, usually writes a fake browser
// script into it, and then starts a HostProcess whose environment points at that Home. A reader
// thread gathers the console lines while the test polls for the one it needs, because requests can
// be answered only once the program is listening. The Home must be declared before the processes
// that use it, so that it is destroyed after them.
extern char** environ;

namespace {

using namespace std::chrono_literals;
// The program is not told a port, so this must equal the one it uses by itself. The same number is
// written out in the expected addresses below.
constexpr std::uint16_t hostPort = 47866;

// One throw-away tree per test. The books, the browser profile and the fake browser's records all
// land under base, so tests do not see each other's data.
struct Home {
    std::filesystem::path base;
    Home() {
        // mkdtemp writes the chosen name over the six X characters, which is why this is a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/rezova-process-XXXXXX";
        base = ::mkdtemp(pattern);
        for (const char* folder : {"home", "appdata", "localappdata", "userprofile"})
            std::filesystem::create_directories(base / folder);
    }
    ~Home() {
        std::ofstream(base / "stop") << "";  // ends the fake browsers still waiting
        // The scripts look for the stop file every 0.1 seconds, so this gives them about two
        // rounds to see it before the folder goes.
        std::this_thread::sleep_for(200ms);
        // With an error code remove_all reports failure without throwing, which matters inside a
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(base, ignored);
    }
    std::filesystem::path books() const { return base / "userprofile" / "Documents" / "Quillmontane" / "Rezova DEMO" / "books.json"; }
};

// Gives an empty string when the file cannot be opened. Binary mode keeps the bytes as they are
// for exact comparison.
std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A browser stand-in: records its arguments in a file, then waits the given seconds (or until the
// test ends) and exits as a closed window would. It keeps off the host's console pipe.
std::filesystem::path fakeBrowser(const Home& home, const std::string& name, int seconds) {
    const auto path = home.base / name;
    // The script moves its output to /dev/null before anything else, because an inherited pipe
    // would keep the reader thread from seeing the end of the host's output. Arguments are
    // appended one to a line, so several launches add up in one file. The wait counts tenths: 1
    // second becomes 10 rounds of sleep 0.1.
    std::ofstream(path) << "#!/bin/sh\nexec >/dev/null 2>&1\nprintf '%s\\n' \"$@\" >> '"
                        << (home.base / (name + ".args")).string() << "'\nn=0\nwhile [ $n -lt " << seconds * 10
                        << " ] && [ ! -e '" << (home.base / "stop").string() << "' ]; do sleep 0.1; n=$((n+1)); done\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

// Owns one child process and the thread that reads its output. The reader and the test share only
// lines_, guarded by lock_; pid_ and ended_ belong to the test's thread.
class HostProcess {
public:
    // The prefix words go in front of the program's path, so a wrapper command can start it. An
    // empty browser path leaves REZOVA_BROWSER unset.
    HostProcess(const Home& home, const std::filesystem::path& browser, std::vector<std::string> prefix = {}) {
        std::vector<std::string> env;
        for (char** variable = environ; *variable; ++variable) {
            const std::string text = *variable;
            // The user's real folders and display must not reach the program. With both display
            // names gone and no REZOVA_BROWSER, it takes the default-browser way. The "=" in each
            // entry keeps HOME= from also matching a longer name that starts with HOME.
            for (const char* dropped : {"HOME=", "APPDATA=", "LOCALAPPDATA=", "USERPROFILE=", "XDG_CONFIG_HOME=",
                                        "XDG_DATA_HOME=", "REZOVA_BROWSER=", "DISPLAY=", "WAYLAND_DISPLAY="})
                if (text.rfind(dropped, 0) == 0) goto skip;
            env.push_back(text);
        skip:;
        }
        env.push_back("HOME=" + (home.base / "home").string());
        env.push_back("APPDATA=" + (home.base / "appdata").string());
        env.push_back("LOCALAPPDATA=" + (home.base / "localappdata").string());
        env.push_back("USERPROFILE=" + (home.base / "userprofile").string());
        if (!browser.empty()) env.push_back("REZOVA_BROWSER=" + browser.string());
        std::vector<char*> envp;
        // These pointers reach into the strings of env, so env must be complete by now: a later
        // push_back could move the strings and leave the pointers dangling.
        for (auto& text : env) envp.push_back(text.data());
        envp.push_back(nullptr);

        std::vector<std::string> words = std::move(prefix);
        words.push_back(REZOVA_EXECUTABLE);
        std::vector<char*> argv;
        for (auto& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);

        int pipe[2];
        // Close-on-exec keeps the pipe's own two descriptors out of the child. Only the copy made
        // as descriptor 1 survives there, so no stray write end can hold the pipe open.
        EXPECT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addchdir_np(&actions, home.base.c_str());
        // The spawnp form looks argv[0] up on the PATH, which a prefix such as "unshare" needs.
        EXPECT_EQ(::posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe[1]);
        // The write end is closed on this side first, so read() returns 0 once the child and its
        // heirs have let go of theirs. That ends the thread.
        reader_ = std::thread([this, fd = pipe[0]] {
            char buffer[4096];
            std::string partial;
            for (;;) {
                const ssize_t got = ::read(fd, buffer, sizeof buffer);
                if (got <= 0) break;
                std::lock_guard<std::mutex> guard(lock_);
                partial.append(buffer, static_cast<std::size_t>(got));
                // A read may stop in the middle of a line, so the rest waits in partial. "Serv"
                // followed by "ing\nOpen" gives the line "Serving" and keeps "Open". Text without
                // a final line break is not recorded.
                for (std::size_t end; (end = partial.find('\n')) != std::string::npos; partial.erase(0, end + 1))
                    lines_.push_back(partial.substr(0, end));
            }
            ::close(fd);
        });
    }

    // A process already waited for is not signalled, as its number may belong to another by then.
    // The reader is joined last, since its loop ends only when the pipe does.
    ~HostProcess() {
        if (!ended_) {
            ::kill(pid_, SIGKILL);
            waitForExit(5s);
        }
        if (reader_.joinable()) reader_.join();
    }

    // Returns a copy taken under the lock, so the caller can walk it while the reader goes on
    // adding.
    std::vector<std::string> lines() {
        std::lock_guard<std::mutex> guard(lock_);
        return lines_;
    }

    // Matches the beginning of a line, so callers can leave out the part that varies. It keeps
    // polling up to the limit even if the process has already ended.
    bool waitForLine(const std::string& start, std::chrono::milliseconds limit = 15s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            for (const std::string& line : lines())
                if (line.rfind(start, 0) == 0) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    // The exit status, or -1 when the process is still running at the limit.
    int waitForExit(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            int status = 0;
            const pid_t done = ::waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                ended_ = true;
                // A process ended by a signal gives 128 plus its number, as a shell would: SIGKILL
                // is 9, so 137. A successful wait uses up the child's status, so a later call
                // could only run to its limit and return -1.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (std::chrono::steady_clock::now() > deadline) return -1;
            std::this_thread::sleep_for(20ms);
        }
    }

    // Sends the signal without waiting. The caller still has to call waitForExit() to know that
    // the process is gone.
    void kill() { ::kill(pid_, SIGKILL); }

private:
    pid_t pid_ = 0;
    bool ended_ = false;
    std::thread reader_;
    std::mutex lock_;
    std::vector<std::string> lines_;
};

std::vector<std::string> linesOf(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The whole command line in its order, as the tests compare it exactly.
std::vector<std::string> browserArguments(const Home& home) {
    const std::string profile = (home.base / "localappdata" / "QuillmontaneConnections" / "EdgeProfileLedgerDemo").string();
    return {"--app=http://127.0.0.1:47866/ledger/", "--user-data-dir=" + profile, "--no-first-run",
            "--no-default-browser-check", "--remote-debugging-port=0", "--window-size=1440,960"};
}

TEST(HostProcess, PrintsItsStartUpLinesAndEndsWhenTheWindowsBrowserExits) {
    Home home;
    // The window's browser asks for the app page, then exits as a closed window would.
    const auto browser = fakeBrowser(home, "browser.sh", 1);
    HostProcess host(home, browser);
    ASSERT_TRUE(host.waitForLine("Serving the app at"));
    const HttpAnswer page = httpGet(hostPort, "/ledger/");
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("+\"Linux program 2026.12.19\"})</script></body>"), std::string::npos);
    EXPECT_EQ(host.waitForExit(10s), 0);
    const std::vector<std::string> expected = {
        "Quillmontane Rezova",
        "Rezova folder (the books, with a backup each day): " +
            (home.base / "userprofile" / "Documents" / "Quillmontane" / "Rezova DEMO").string(),
        "Serving the app at http://127.0.0.1:47866/ledger/ (this computer only)",
        "Opened the app window in browser.sh.",
        "App window closed.",
    };
    // The comparison is exact, so one extra or missing console line fails the test.
    EXPECT_EQ(host.lines(), expected);
    EXPECT_EQ(linesOf(home.base / "browser.sh.args"), browserArguments(home));
}

TEST(HostProcess, ASecondCopyOpensAnotherWindowOnTheFirstAndEndsAtOnce) {
    Home home;
    // Thirty seconds keeps the first copy's window open through the whole test, so the first copy
    // does not end by itself.
    const auto browser = fakeBrowser(home, "browser.sh", 30);
    HostProcess first(home, browser);
    ASSERT_TRUE(first.waitForLine("Opened the app window in"));
    ASSERT_EQ(httpSend(hostPort, "PUT", "/api/ledger/books?base=0", "{\"books\":{\"kept\":1}}").status, 200);

    HostProcess second(home, browser);
    // The limit of 5 seconds is well below the browser's 30, so the second copy cannot be waiting
    // for the window it opened.
    EXPECT_EQ(second.waitForExit(5s), 0);
    EXPECT_EQ(second.lines(), (std::vector<std::string> {"Quillmontane Rezova",
                                                         "The app is already running; opening another window.",
                                                         "Opened the app window in browser.sh."}));
    // Both windows were asked for with the same address and profile.
    std::vector<std::string> twice = browserArguments(home);
    // The copy is needed because a vector must not be given its own range to insert.
    const std::vector<std::string> once = twice;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(linesOf(home.base / "browser.sh.args"), twice);
    // The first copy goes on serving its books.
    EXPECT_EQ(httpGet(hostPort, "/__alive").status, 204);
    EXPECT_NE(httpGet(hostPort, "/api/ledger/books").body.find("{\"kept\":1}"), std::string::npos);
}

TEST(HostProcess, ASaveCutOffByKillingTheHostLeavesTheBooksFileWhole) {
    Home home;
    const auto browser = fakeBrowser(home, "browser.sh", 60);
    const std::string before = "{\"books\":{\"version\":\"before\"}}";
    // The padding is 48 MiB, which makes the upload and the write long enough to be caught midway.
    std::string after = "{\"books\":{\"version\":\"after\",\"pad\":\"" + std::string(48 << 20, 'p') + "\"}}";
    // The Home lives across all six attempts, so each one starts from whatever the last kill left
    // and has to ask for the current revision.
    for (int attempt = 0; attempt < 6; ++attempt) {
        HostProcess host(home, browser);
        ASSERT_TRUE(host.waitForLine("Serving the app at"));
        const HttpAnswer current = httpGet(hostPort, "/api/ledger/books");
        const std::string record = current.body.substr(0, current.body.size() - 1);
        const auto members = json_scan::objectMembers(record);
        ASSERT_TRUE(members);
        const std::string rev(*json_scan::member(*members, "rev"));
        ASSERT_EQ(httpSend(hostPort, "PUT", "/api/ledger/books?base=" + rev, before).status, 200);
        const std::string whole = slurp(home.books());

        // The large save is cut at a different moment each time: while its body arrives, or while it is written.
        std::thread saver([&] {
            // The kill breaks the connection under the client. An exception leaving the thread's
            // function would end the whole test program.
            try {
                // The small save above raised the revision by one, so the large one must build on
                // that. If 4 was read, the small save made it 5, and the base here is 5.
                httpSend(hostPort, "PUT", "/api/ledger/books?base=" + std::to_string(std::stoll(rev) + 1), after);
            } catch (const std::exception&) {
            }
        });
        // The delays run 30, 70, 110, 150, 190 and 230 milliseconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(30 + attempt * 40));
        host.kill();
        saver.join();
        // The old process must be gone before the file is judged and before the next attempt takes
        // the port.
        host.waitForExit(5s);

        const std::string left = slurp(home.books());
        EXPECT_TRUE(json_scan::isValue(left)) << "attempt " << attempt << ": " << left.size() << " bytes";
        // Two outcomes are allowed: the earlier file byte for byte, or the new one in full. The
        // size test catches a file that has the "after" mark but lost part of its padding.
        const bool old = left == whole;
        const bool complete = left.find("\"after\"") != std::string::npos && left.size() > after.size();
        EXPECT_TRUE(old || complete) << "attempt " << attempt;
    }
}

// In a network namespace of its own, so its minute of waiting does not hold the fixed port.
TEST(HostProcessAlone, InTheDefaultBrowserEndsAboutAMinuteAfterTheLastKeepAlive) {
    // Making a network namespace may need rights the test user lacks, so it is tried first with a
    // command that does nothing.
    if (::system("unshare -n true 2>/dev/null") != 0) GTEST_SKIP() << "no network namespaces here";
    Home home;
    // The program's path follows the script, so sh sees it as $0. A new namespace starts with its
    // loopback down, hence the ip command. The exec keeps the process number, so the signals and
    // the wait reach the program itself and not a shell around it.
    HostProcess host(home, "", {"unshare", "-n", "sh", "-c", "ip link set lo up 2>/dev/null; exec \"$0\""});
    ASSERT_TRUE(host.waitForLine("Opened in your default browser."));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(host.lines().back(),
              "Opened in your default browser. This window closes about a minute after the app tab is closed.");
    EXPECT_EQ(host.waitForExit(75s), 0);
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // No page ever sends a keep-alive here, so the minute counts from the start. The upper bound
    // leaves seven seconds for the program to notice.
    EXPECT_GE(waited.count(), 60000);
    EXPECT_LE(waited.count(), 67000);
}

}  // namespace
