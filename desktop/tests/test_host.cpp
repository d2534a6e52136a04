// The in-process host fixture and small file helpers for tests.
#include "test_host.h"

#include <fstream>
#include <random>

#include "routes.h"

// Gives each test a folder of its own and runs the real server over it. SetUp builds the context
// and starts the server, and TearDown stops it before the folder goes.
TemporaryFolder::TemporaryFolder() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() / ("rezova-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(path_);
}

// Gives the owner rights back first, since a test may have taken them away and the removal would
// fail. Errors are ignored because a destructor must not throw.
TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

// Makes missing parent folders and replaces an existing file.
void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The order matters: the context needs the folders, and the routes must be registered before the
// background thread begins to answer.
void TestHost::SetUp() {
    folders.appData = home.path() / "appdata";
    folders.localAppData = home.path() / "localappdata";
    folders.userProfile = home.path() / "userprofile";
    context.reset(new HostContext {clock, folders, lastAlive, windowProfile, "Linux program 2026.12.19"});
    server = std::make_unique<HttpServer>(0, clock);
    std::string error;
    ASSERT_TRUE(server->listen(error)) << error;
    registerRoutes(server->routes(), *context);
    server->serveInBackground();
}

// The server must stop before the context its routes refer to is destroyed. It is null if SetUp
// ended before making it.
void TestHost::TearDown() {
    if (server) server->stop();
    server.reset();
}
