// Quillmontane Rezova's desktop host: start-up in order (the single copy on the fixed address, the
// books folder, the routes, serving), then the app window until the app is done with.
#include <cstdlib>
#include <iostream>
#include <string>

#include "app_window.h"
#include "clock.h"
#include "host_context.h"
#include "http_server.h"
#include "ledger_api.h"
#include "platform.h"
#include "routes.h"
#include "static_files.h"
#include "text_path.h"

namespace {

constexpr std::uint16_t hostPort = 47866;
const char* const versionText = "2026.12.19";

// Ends at once, as the process does when the window is done with: open connections are cut.
[[noreturn]] void end(int status) {
    std::cout.flush();
    std::_Exit(status);
}

}  // namespace

int main() {
    platform::prepareConsole();
    std::cout << "Quillmontane Rezova" << std::endl;
    const std::string listening = "127.0.0.1:" + std::to_string(hostPort);
    const std::string appAddress = "http://" + listening + "/" + "ledger/";

    SystemClock clock;
    LastAlive lastAlive;
    WindowProfile windowProfile;
    const platform::UserFolders folders = platform::userFolders();

    HttpServer server(hostPort, clock);
    std::string failure;
    if (!server.listen(failure)) {
        std::cout << "The app is already running; opening another window." << std::endl;
        openWindow(appAddress, false, folders, windowProfile, std::cout);
        end(0);
    }
    if (embeddedFileCount == 0) {
        std::cout << "Embedded app files are missing: the program was built without them" << std::endl;
        end(1);
    }
    std::cout << "Rezova folder (the books, with a backup each day): " << textFromPath(ledgerFolder(folders))
              << std::endl;

    HostContext context {clock, folders, lastAlive, windowProfile, platform::hostLabel() + " " + versionText};
    registerRoutes(server.routes(), context);
    server.serveInBackground();
    std::cout << "Serving the app at " << appAddress << " (this computer only)" << std::endl;
    lastAlive.set(clock.now());
    end(runUntilDone(appAddress, context, std::cout));
}
