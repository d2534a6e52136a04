// The route table: patterns to handlers, the longest matching pattern winning ("/x/" takes its
// subtree), with paths cleaned and bare subtree names redirected before routing.
#pragma once

#include <string>
#include <vector>

#include "http_server.h"

struct HostContext;

class Router {
public:
    void handle(std::string pattern, Handler handler);
    // Redirects unclean paths (301 to the cleaned form) and bare subtree names (301 with the slash),
    // else calls the handler of the longest matching pattern; 404 "not found" when none matches.
    void dispatch(Request& request, Response& response) const;

private:
    struct Route {
        std::string pattern;
        Handler handler;
    };
    const Route* match(const std::string& path) const;
    std::vector<Route> routes_;
};

// Registers every store and service of the host.
void registerRoutes(Router& router, HostContext& context);
