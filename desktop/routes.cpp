// Matching requests to the host's stores, and the host's route table.
#include "routes.h"

#include "handoff_api.h"
#include "host_context.h"
#include "static_files.h"
#include "ledger_api.h"
#include "library_store.h"
#include "note_store.h"
#include "pdf_service.h"
#include "url_text.h"

// Patterns are not checked for duplicates; of two equal ones, match() keeps the one registered
// first.
void Router::handle(std::string pattern, Handler handler) {
    routes_.push_back({std::move(pattern), std::move(handler)});
}

// Returns null when nothing matches. The pointer leads into routes_, so a later handle() call can
// invalidate it.
const Router::Route* Router::match(const std::string& path) const {
    const Route* best = nullptr;
    for (const Route& route : routes_) {
        const bool subtree = !route.pattern.empty() && route.pattern.back() == '/';
        // Searching backwards from position 0 can only match at the start, which makes this a
        // prefix test. For "/api/ledger/x", "/api/ledger/" beats "/api/" by length.
        const bool matches = subtree ? path.rfind(route.pattern, 0) == 0 : path == route.pattern;
        if (matches && (!best || route.pattern.size() > best->pattern.size())) best = &route;
    }
    return best;
}

void Router::dispatch(Request& request, Response& response) const {
    // Carried onto both redirects, so the query survives them.
    const std::string query = request.rawQuery.empty() ? "" : "?" + request.rawQuery;
    const std::string cleaned = cleanPath(request.path);
    if (cleaned != request.path) {
        response.redirect(301, encodePath(cleaned) + query);
        return;
    }
    // "/api/ledger" names the subtree "/api/ledger/" when no route takes the bare name itself.
    bool exact = false, subtreeOfBareName = false;
    // Looks through the whole table first, so the order of registration does not matter.
    for (const Route& route : routes_) {
        exact = exact || route.pattern == request.path;
        subtreeOfBareName = subtreeOfBareName || route.pattern == request.path + "/";
    }
    // Comes before match(), since a broader subtree such as "/" would otherwise take the bare
    // name.
    if (subtreeOfBareName && !exact) {
        response.redirect(301, encodePath(request.path + "/") + query);
        return;
    }
    const Route* found = match(request.path);
    if (!found) {
        response.refuse(404, "not found");
        return;
    }
    found->handler(request, response);
}

namespace {

// "/__alive": any method; the page calls it every 5 seconds while it is open.
void registerKeepAlive(Router& router, HostContext& context) {
    // The handler keeps a reference, so the context must outlive the router.
    router.handle("/__alive", [&context](Request&, Response& response) {
        context.lastAlive.set(context.clock.now());
        response.status = 204;
    });
}

}  // namespace

void registerRoutes(Router& router, HostContext& context) {
    registerLedgerApi(router, context);
    registerHandoffApi(router, context);
    registerLibraryStore(router, context);
    registerNoteStore(router, context);
    registerPdfService(router, context);
    registerKeepAlive(router, context);
    registerAppFiles(router, context);
}
