// The tests' HTTP client over Boost.Beast.
#include "http_client.h"

#include <utility>  // before Asio, whose coroutine header needs std::exchange
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <limits>
#include <stdexcept>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// Sends one request over a new connection and reads the whole answer. httpCall writes the request
// head by hand, so method, target and headers reach the server exactly as the test gave them, even
// malformed ones; Beast parses the answer. httpGet and httpSend merely fill an HttpCall for it.
// Header names are compared without regard to case through sameName, both in answers and when
// looking for a given Host.
bool sameName(const std::string& a, const std::string& b) { return beast::iequals(a, b); }

}  // namespace

std::string HttpAnswer::header(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (sameName(key, name)) return value;
    return {};
}

// Tells a missing header from one with an empty value, for which header() returns the same empty
// text.
bool HttpAnswer::hasHeader(const std::string& name) const {
    for (const auto& entry : headers)
        if (sameName(entry.first, name)) return true;
    return false;
}

HttpAnswer httpCall(std::uint16_t port, const HttpCall& call) {
    asio::io_context io;
    tcp::socket socket(io);
    beast::error_code error;
    socket.connect(tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), port), error);
    if (error) throw std::runtime_error("connect: " + error.message());

    std::string head = call.method + " " + call.target + " HTTP/1.1\r\n";
    bool hasHost = false;
    for (const auto& [name, value] : call.headers) {
        head += name + ": " + value + "\r\n";
        hasHost = hasHost || sameName(name, "Host");
    }
    if (!hasHost) head += "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";
    // When fill is set it replaces body, which is then ignored.
    const std::uint64_t length = call.fill ? call.streamLength : call.body.size();
    // PUT and POST announce a length even when it is 0, so the server sees an empty body and not a
    // missing length.
    if (length > 0 || call.method == "PUT" || call.method == "POST") head += "Content-Length: " + std::to_string(length) + "\r\n";
    head += "Connection: close\r\n\r\n";
    asio::write(socket, asio::buffer(head), error);
    // A server may answer before the whole body is sent; a failed write then still leaves an answer to read.
    if (!error) {
        if (call.fill) {
            std::vector<char> buffer(1 << 20);
            std::uint64_t sent = 0;
            while (sent < length && !error) {
                // The last piece is cut to what is left: a streamLength of 268436480 goes out as
                // 256 pieces of 1 MiB and one of 1024 bytes.
                const std::size_t size = call.fill(buffer.data(), static_cast<std::size_t>(
                                                                      std::min<std::uint64_t>(buffer.size(), length - sent)));
                if (size == 0) break;
                asio::write(socket, asio::buffer(buffer.data(), size), error);
                sent += size;
            }
        } else if (!call.body.empty()) {
            asio::write(socket, asio::buffer(call.body), error);
        }
    }

    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    // Beast limits a response body to 8 MiB by default, and a larger answer would end in an error.
    parser.body_limit(std::numeric_limits<std::uint64_t>::max());
    // An answer to HEAD may announce a length with no body after it; without skip the parser would
    // wait for those bytes.
    if (call.method == "HEAD") parser.skip(true);
    http::read(socket, buffer, parser, error);
    if (error && error != http::error::end_of_stream) throw std::runtime_error("read: " + error.message());
    HttpAnswer answer;
    const auto& message = parser.get();
    answer.status = static_cast<int>(message.result_int());
    // Repeated headers stay separate entries in the order received.
    for (const auto& field : message) answer.headers.emplace_back(field.name_string(), field.value());
    answer.body = message.body();
    return answer;
}

HttpAnswer httpGet(std::uint16_t port, const std::string& target) {
    HttpCall call;
    call.target = target;
    return httpCall(port, call);
}

HttpAnswer httpSend(std::uint16_t port, const std::string& method, const std::string& target, const std::string& body,
                    const std::vector<std::pair<std::string, std::string>>& headers) {
    HttpCall call;
    call.method = method;
    call.target = target;
    call.body = body;
    call.headers = headers;
    return httpCall(port, call);
}
