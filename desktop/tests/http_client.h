// A small blocking HTTP/1.1 client for tests: one request per connection, any method, headers and
// body as given (or streamed from a generator), the whole answer read back.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct HttpAnswer {
    int status = 0;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The first header of that name (case ignored), or empty text.
    std::string header(const std::string& name) const;
    bool hasHeader(const std::string& name) const;
};

struct HttpCall {
    std::string method = "GET";
    std::string target = "/";
    std::vector<std::pair<std::string, std::string>> headers;  // Host is added unless given
    std::string body;
    // Instead of body: a body of streamLength bytes produced piece by piece (fill returns the bytes
    // written into the buffer, 0 at the end).
    std::uint64_t streamLength = 0;
    std::function<std::size_t(char* buffer, std::size_t size)> fill;
};

// Sends one request to 127.0.0.1:port. Throws std::runtime_error when the connection fails.
HttpAnswer httpCall(std::uint16_t port, const HttpCall& call);
HttpAnswer httpGet(std::uint16_t port, const std::string& target);
HttpAnswer httpSend(std::uint16_t port, const std::string& method, const std::string& target, const std::string& body,
                    const std::vector<std::pair<std::string, std::string>>& headers = {});
