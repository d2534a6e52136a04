// "/__pdf": prints a page that is open in the app window to PDF through the window's DevTools port
// (the target list over HTTP, then Page.printToPDF over a WebSocket), stamps the document
// information, and hands the file back to the page that asked.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

class Request;
class Response;
class Router;
struct HostContext;

// The creator name stamped into every PDF the route hands back.
inline constexpr const char* pdfCreator = "Quillmontane Rezova";

// The first line, trimmed, of DevToolsActivePort in the profile; empty with `error` set when there is
// no profile ("no Edge app window"), the file cannot be read, or the line is empty ("no DevTools port").
std::optional<std::string> devtoolsPort(const std::filesystem::path& profile, std::string& error);

// The WebSocket address of the first page target whose address, cut at "#", equals pageAddress cut
// at "#"; baseAddress is "http://127.0.0.1:" + port. Empty with `error` set otherwise.
std::optional<std::string> findTarget(const std::string& baseAddress, const std::string& pageAddress,
                                      std::chrono::milliseconds limit, std::string& error);

// The PDF that DevTools prints for the target, decoded; empty with `error` set (DevTools' own
// message when it refused). The limit covers connecting, the handshake, the command and the answer.
std::optional<std::string> printToPDF(const std::string& webSocketAddress, std::chrono::milliseconds limit,
                                      std::string& error);

// Answers one request to "/__pdf" for the app window whose profile folder is given (empty: none).
void answerPdf(Request& request, Response& response, const std::filesystem::path& profile);

void registerPdfService(Router& router, HostContext& context);
