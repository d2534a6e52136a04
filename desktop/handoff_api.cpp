// Reading and replacing hand-off keys; no lock, each write is atomic on its own.
#include "handoff_api.h"

#include <string>

#include "atomic_file.h"
#include "host_context.h"
#include "ledger_backups.h"
#include "routes.h"

namespace {

constexpr std::size_t handoffLimit = 67108864;  // 64 MiB

// The key becomes part of a file name, so only these exact names pass; separators or ".." in a
// request path cannot reach the file system through it.
bool allowedKey(const std::string& key) {
    return key == "qm-material-ledger" || key == "qm-cashflow-link" || key == "qm-theme";
}

}  // namespace

std::filesystem::path handoffFolder(const platform::UserFolders& folders) {
    return folders.appData / "Quillmontane" / "handoff-demo";
}

void registerHandoffApi(Router& router, HostContext& context) {
    router.handle("/api/handoff/", [&context](Request& request, Response& response) {
        const std::string key = request.path.substr(std::string("/api/handoff/").size());
        if (!allowedKey(key)) return response.refuse(404, "not found");
        const std::filesystem::path file = handoffFolder(context.folders) / (key + ".json");
        if (request.method == "GET") {
            const std::optional<std::string> bytes = readWholeFile(file);
            // An allowed key without a readable file answers 204, while 404 stands for a key
            // outside the list.
            if (!bytes) {
                response.status = 204;
                return;
            }
            response.setHeader("Content-Type", "application/json");
            // The value can change with any PUT from another program, so browsers must not keep a
            // copy.
            response.setHeader("Cache-Control", "no-store");
            response.body = *bytes;
            return;
        }
        if (request.method == "PUT") {
            std::string body;
            // A body past the limit is refused whole rather than kept cut short.
            if (request.readBody(body, handoffLimit) != Request::BodyRead::complete || body.empty())
                return response.refuse(400, "nothing sent");
            // Only a complete, non-empty body gets this far, so a broken upload leaves the old
            // value in place. With two PUTs of one key at once, the later rename wins with its
            // whole body.
            const std::string failure = writeAtomic(file, body);
            if (!failure.empty()) return response.refuse(500, failure);
            response.status = 204;
            return;
        }
        // Every method but GET and PUT ends here, HEAD included.
        response.refuse(405, "not allowed");
    });
}
