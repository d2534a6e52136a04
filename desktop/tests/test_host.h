// The in-process host for HTTP tests: the real server and route table on a free port, over a
// temporary set of user folders and a FakeClock. Stores' tests derive from TestHost.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "fake_clock.h"
#include "host_context.h"
#include "http_client.h"
#include "http_server.h"

// A fresh folder under the system's temporary folder, removed again when the object goes.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

void writeFile(const std::filesystem::path& path, const std::string& bytes);
std::string readFile(const std::filesystem::path& path);

class TestHost : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    HttpAnswer get(const std::string& target) { return httpGet(port(), target); }
    HttpAnswer send(const std::string& method, const std::string& target, const std::string& body = {},
                    const std::vector<std::pair<std::string, std::string>>& headers = {}) {
        return httpSend(port(), method, target, body, headers);
    }
    std::uint16_t port() const { return server->port(); }

    TemporaryFolder home;
    FakeClock clock;
    LastAlive lastAlive;
    WindowProfile windowProfile;
    platform::UserFolders folders;  // APPDATA, LOCALAPPDATA and USERPROFILE inside `home`
    std::unique_ptr<HostContext> context;
    std::unique_ptr<HttpServer> server;
};
