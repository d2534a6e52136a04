// Save as PDF through the app window's DevTools: the checks of the request, the target list, the
// print command and its answer, and the stamp.
#include "pdf_service.h"

#include <utility>  // before Boost.Asio, whose coroutine header needs std::exchange

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include <fstream>
#include <system_error>

#include "base64.h"
#include "host_context.h"
#include "http_server.h"
#include "json_scan.h"
#include "pdf_stamp.h"
#include "routes.h"
#include "text_path.h"
#include "websocket.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr std::chrono::seconds targetListLimit {10};
// This limit is separate from the one for the target list, so a POST may wait on DevTools for
// about 10 + 180 = 190 seconds.
constexpr std::chrono::seconds printLimit {180};
constexpr std::size_t requestBodyLimit = 64 * 1024;
constexpr const char* noWindow = "Save PDF needs the Edge app window";

// Sent exactly so; DevTools takes sizes in inches.
constexpr std::string_view printCommand =
    R"({"id":1,"method":"Page.printToPDF","params":{"displayHeaderFooter":false,"marginBottom":0.4,)"
    R"("marginLeft":0.4,"marginRight":0.4,"marginTop":0.4,"paperHeight":11,"paperWidth":8.5,)"
    R"("preferCSSPageSize":true,"printBackground":true}})";

// For " 9222\r" the first kept character is at 1 and the last at 4, so 4 - 1 + 1 = 4 characters
// remain. Text of white space alone gives empty text.
std::string trimSpaces(std::string text) {
    const char* spaces = " \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(spaces);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(spaces) - first + 1);
}

// Without a "#" find gives npos, and substr then returns the whole address.
std::string cutAtHash(const std::string& address) { return address.substr(0, address.find('#')); }

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The host and port of an absolute address ("http://127.0.0.1:47866/ledger/" gives
// "127.0.0.1:47866"); empty text for an address without one; nothing when it is not an address.
std::optional<std::string> addressHost(std::string_view address) {
    for (std::size_t i = 0; i < address.size(); ++i) {
        // As a signed char, a byte above 0x7f would be negative and be refused below as a control
        // character.
        const unsigned char c = static_cast<unsigned char>(address[i]);
        if (c <= ' ' || c == 0x7f) return std::nullopt;
        // A "%" needs two hexadecimal digits after it; the length test comes first, so "%4" at the
        // very end is refused without reading past the text.
        if (c == '%' && (i + 2 >= address.size() || !isHexDigit(address[i + 1]) || !isHexDigit(address[i + 2])))
            return std::nullopt;
    }
    const std::size_t colon = address.find(':');
    const std::size_t firstStop = address.find_first_of("/?#");
    // A colon marks a scheme only before the first "/", "?" or "#": in "/a:b" it stands at 2,
    // after the slash at 0, so there is none. When no such stop exists, firstStop is npos, the
    // largest value, and the comparison still works.
    const bool hasScheme = colon != std::string_view::npos && colon > 0 && colon < firstStop;
    if (hasScheme) {
        const auto schemeChar = [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
                   c == '-' || c == '.';
        };
        const char first = address[0];
        if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) return std::nullopt;
        for (std::size_t i = 0; i < colon; ++i)
            if (!schemeChar(address[i])) return std::nullopt;
        address.remove_prefix(colon + 1);
    }
    // An address such as "about:blank" leaves "blank" here, which has no host, so the result is
    // empty text and not a refusal.
    if (address.substr(0, 2) != "//") return std::string();
    address.remove_prefix(2);
    std::string_view authority = address.substr(0, address.find_first_of("/?#"));
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) authority.remove_prefix(at + 1);
    const std::size_t portColon = authority.rfind(':');
    // In "[::1]" the last colon is followed by "]" and belongs to the address, so it starts no
    // port; in "[::1]:80" the last colon comes after the bracket and does.
    if (portColon != std::string_view::npos && authority.find(']', portColon) == std::string_view::npos) {
        for (char c : authority.substr(portColon + 1))
            if (c < '0' || c > '9') return std::nullopt;
    }
    return std::string(authority);
}

struct LocalAddress {
    std::string host;
    std::uint16_t port = 0;
};

std::optional<LocalAddress> parseBase(const std::string& base) {
    static const std::string scheme = "http://";
    if (base.rfind(scheme, 0) != 0) return std::nullopt;
    const std::string rest = base.substr(scheme.size());
    const std::size_t colon = rest.rfind(':');
    if (colon == std::string::npos || colon + 1 == rest.size() || rest.size() - colon > 6) return std::nullopt;
    unsigned port = 0;
    for (char c : rest.substr(colon + 1)) {
        if (c < '0' || c > '9') return std::nullopt;
        port = port * 10 + static_cast<unsigned>(c - '0');
    }
    if (port == 0 || port > 65535) return std::nullopt;
    return LocalAddress {rest.substr(0, colon), static_cast<std::uint16_t>(port)};
}

// A plain HTTP GET to a numeric address, whatever the status; the body, or empty with `error` set.
std::optional<std::string> fetchBody(const LocalAddress& address, const std::string& target,
                                     std::chrono::milliseconds limit, std::string& error) {
    boost::system::error_code failure;
    // make_address takes numeric addresses only and looks up no names, so "localhost" fails here.
    const asio::ip::address ip = asio::ip::make_address(address.host, failure);
    if (failure) {
        error = "bad DevTools address";
        return std::nullopt;
    }
    asio::io_context io;
    beast::tcp_stream stream(io);
    // Set once, before connecting, so a single limit covers connecting, writing and reading
    // together. A tcp_stream applies its timeout to asynchronous operations only, which is why a
    // call that waits for its result still uses them.
    stream.expires_after(limit);
    http::request<http::empty_body> request(http::verb::get, target, 11);
    request.set(http::field::host, address.host + ":" + std::to_string(address.port));
    request.set(http::field::connection, "close");
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.body_limit(64 * 1024 * 1024);
    // Each step starts the next from its handler, and a failure stores its code and starts nothing
    // more, so the chain ends there.
    stream.async_connect(tcp::endpoint(ip, address.port), [&](const boost::system::error_code& connected) {
        if (connected) {
            failure = connected;
            return;
        }
        http::async_write(stream, request, [&](const boost::system::error_code& written, std::size_t) {
            if (written) {
                failure = written;
                return;
            }
            http::async_read(stream, buffer, parser,
                             [&](const boost::system::error_code& read, std::size_t) { failure = read; });
        });
    });
    // Runs the whole chain on this thread and returns when no work is left. The handlers hold
    // references to the locals above, so the function must not return before that.
    io.run();
    boost::system::error_code ignored;
    stream.socket().close(ignored);
    if (failure) {
        error = failure == beast::error::timeout ? "DevTools did not answer in time" : failure.message();
        return std::nullopt;
    }
    return parser.release().body();
}

}  // namespace

std::optional<std::string> devtoolsPort(const std::filesystem::path& profile, std::string& error) {
    if (profile.empty()) {
        error = "no Edge app window";
        return std::nullopt;
    }
    const std::filesystem::path file = profile / "DevToolsActivePort";
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "open " + textFromPath(file) + ": " + std::generic_category().message(errno);
        return std::nullopt;
    }
    std::string line;
    std::getline(in, line);
    // Tells a failed read from an empty file; the latter goes on and ends as "no DevTools port".
    if (in.bad()) {
        error = "read " + textFromPath(file) + ": " + std::generic_category().message(errno);
        return std::nullopt;
    }
    // The file is opened in binary mode, so a carriage return before the line feed is still in the
    // line and is trimmed here.
    line = trimSpaces(line);
    if (line.empty()) {
        error = "no DevTools port";
        return std::nullopt;
    }
    return line;
}

std::optional<std::string> findTarget(const std::string& baseAddress, const std::string& pageAddress,
                                      std::chrono::milliseconds limit, std::string& error) {
    const std::optional<LocalAddress> base = parseBase(baseAddress);
    if (!base) {
        error = "bad DevTools address";
        return std::nullopt;
    }
    const std::optional<std::string> body = fetchBody(*base, "/json/list", limit, error);
    if (!body) return std::nullopt;
    // With exceptions turned off, text that is not JSON gives a discarded value, which is not an
    // array and gets its own message below.
    const nlohmann::json targets = nlohmann::json::parse(*body, nullptr, false);
    if (!targets.is_array()) {
        error = targets.is_discarded() ? "DevTools sent a target list that is not JSON"
                                       : "DevTools sent a target list that is not a list";
        return std::nullopt;
    }
    // The part after "#" only marks a place within the page, so both sides are compared without
    // it.
    const std::string wanted = cutAtHash(pageAddress);
    // A missing key or a value that is not a string reads as empty text, so an odd entry is passed
    // over instead of raising an exception.
    const auto text = [](const nlohmann::json& target, const char* key) {
        const auto found = target.find(key);
        return found != target.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    for (const nlohmann::json& target : targets) {
        if (!target.is_object()) continue;
        const std::string socket = text(target, "webSocketDebuggerUrl");
        // A target without a socket address cannot be dialled and is skipped. If the same page is
        // open twice, the first in the list is taken.
        if (text(target, "type") == "page" && !socket.empty() && cutAtHash(text(target, "url")) == wanted)
            return socket;
    }
    error = "the page was not found in Edge";
    return std::nullopt;
}

std::optional<std::string> printToPDF(const std::string& webSocketAddress, std::chrono::milliseconds limit,
                                      std::string& error) {
    std::unique_ptr<WebSocketConnection> connection = WebSocketConnection::dial(webSocketAddress, limit, error);
    if (!connection) return std::nullopt;
    error = connection->send(printCommand);
    if (!error.empty()) return std::nullopt;
    // DevTools may send other messages before the answer, so the loop drops those that are not an
    // object with id 1, the id in printCommand. It ends with that answer or when a read fails.
    for (;;) {
        std::string message;
        error = connection->read(message);
        if (!error.empty()) return std::nullopt;
        nlohmann::json answer = nlohmann::json::parse(message, nullptr, false);
        // The whole PDF arrives as text inside this message, so the raw copy is let go once it is
        // parsed.
        message = std::string();
        if (!answer.is_object()) continue;
        const auto id = answer.find("id");
        if (id == answer.end() || !id->is_number() || *id != 1) continue;
        connection->close();
        const nlohmann::json* failure = answer.contains("error") ? &answer["error"] : nullptr;
        // An "error" member that is null counts as no error.
        if (failure && !failure->is_null()) {
            const bool said = failure->is_object() && failure->contains("message") && (*failure)["message"].is_string();
            // Without a message the error stays empty, so callers must judge failure by the empty
            // result and not by the text.
            error = said ? (*failure)["message"].get<std::string>() : std::string();
            return std::nullopt;
        }
        nlohmann::json* result = answer.contains("result") && answer["result"].is_object() ? &answer["result"] : nullptr;
        nlohmann::json* data = result && result->contains("data") ? &(*result)["data"] : nullptr;
        if (!data || !data->is_string()) {
            error = "DevTools sent no PDF";
            return std::nullopt;
        }
        // Moving the text out of the JSON avoids another copy. Base64 takes four characters for
        // three bytes, so a PDF of 30 MB is 40 MB of text here.
        std::string encoded = std::move(data->get_ref<std::string&>());
        answer = nullptr;
        std::optional<std::string> pdf = base64Decode(encoded);
        if (!pdf) error = "DevTools sent a PDF that is not valid base64";
        return pdf;
    }
}

// The port is looked up first, but its absence is reported to a POST only after the method and
// header checks, so a wrong request gets 405 or 403 whether or not a window is open.
void answerPdf(Request& request, Response& response, const std::filesystem::path& profile) {
    std::string portError;
    const std::optional<std::string> port = devtoolsPort(profile, portError);
    // GET and HEAD only ask whether printing is possible: 204 when a port was found, 501 when not.
    // Nothing is printed.
    if (request.method == "GET" || request.method == "HEAD") {
        if (port) response.status = 204;
        else response.refuse(501, noWindow);
        return;
    }
    if (request.method != "POST") return response.refuse(405, "GET or POST");
    // A browser does not let a page of another origin add a header of its own without a preflight
    // request, and an OPTIONS request gets 405 above.
    if (request.header("X-QM-PDF") != "1") return response.refuse(403, "forbidden");
    if (!port) return response.refuse(501, noWindow);

    std::string body;
    bool readable = true;
    try {
        request.readUpTo(body, requestBodyLimit);
    } catch (const BodyError&) {
        // An unreadable body is only noted here; it then gets the same 400 as one without an
        // address.
        readable = false;
    }
    std::optional<std::string> pageAddress;
    const std::optional<std::size_t> end = readable ? json_scan::valueEnd(body) : std::nullopt;
    if (end) {
        const auto members = json_scan::objectMembers(std::string_view(body).substr(0, *end));
        const auto url = members ? json_scan::member(*members, "url") : std::nullopt;
        if (url) pageAddress = json_scan::stringValue(*url);
    }
    if (!pageAddress || pageAddress->empty()) return response.refuse(400, "page address missing");
    const std::optional<std::string> host = addressHost(*pageAddress);
    if (!host || *host != request.header("Host")) return response.refuse(400, "not this app's page");

    std::string failure;
    const std::optional<std::string> target =
        findTarget("http://127.0.0.1:" + *port, *pageAddress, targetListLimit, failure);
    // The status tells the stages apart: 404 when the page's target could not be found, 502 when
    // the target was found but printing failed.
    if (!target) return response.refuse(404, failure);
    std::optional<std::string> pdf = printToPDF(*target, printLimit, failure);
    if (!pdf) return response.refuse(502, "Edge could not make the PDF: " + failure);
    response.status = 200;
    response.setHeader("Content-Type", "application/pdf");
    response.setHeader("Cache-Control", "no-store");
    // stampPDFInfo returns the bytes unchanged when it cannot update the file, so a PDF it cannot
    // stamp is still handed back.
    response.body = stampPDFInfo(*pdf, pdfCreator);
}

void registerPdfService(Router& router, HostContext& context) {
    // The profile is asked for on each request because main registers the routes before the app
    // window is opened. The context is captured by reference and must outlive the router's use of
    // this handler.
    router.handle("/__pdf", [&context](Request& request, Response& response) {
        answerPdf(request, response, context.windowProfile.get());
    });
}
