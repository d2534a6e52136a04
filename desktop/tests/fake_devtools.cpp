// The fake DevTools endpoint and its frame helpers.
#include "fake_devtools.h"

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

FakeDevTools::FakeDevTools(Script script) : acceptor_(io_, tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 0)) {
    port_ = acceptor_.local_endpoint().port();
    thread_ = std::thread([this, script = std::move(script)] {
        for (;;) {
            tcp::socket socket(io_);
            boost::system::error_code error;
            acceptor_.accept(socket, error);
            // The destructor's own connection also comes out of accept, so the flag is tested
            // before the connection is counted or given to the script.
            if (stopping_ || error) return;
            ++connections_;
            try {
                script(socket);
            } catch (const std::exception&) {
                // The client went away mid-script; that is for the test to judge.
            }
            socket.shutdown(tcp::socket::shutdown_both, error);
            socket.close(error);
        }
    });
}

// The flag is set before connecting, since the connection is there to wake a blocked accept and
// would otherwise be served as a client. The join also waits for a running script, so a script
// stuck in a read holds the destructor until its client closes.
FakeDevTools::~FakeDevTools() {
    stopping_ = true;
    asio::io_context io;
    tcp::socket waker(io);
    boost::system::error_code ignored;
    waker.connect(tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), port_), ignored);
    thread_.join();
}

std::string FakeDevTools::address(const std::string& path) const {
    return "ws://127.0.0.1:" + std::to_string(port_) + path;
}

namespace fake {

// Searches all the data after each read, so a blank line split over two reads is still found.
// Without rest, bytes that arrived after the head are lost to the caller.
std::string readHead(tcp::socket& socket, std::string* rest) {
    std::string data;
    char buffer[1024];
    for (;;) {
        const std::size_t blank = data.find("\r\n\r\n");
        if (blank != std::string::npos) {
            if (rest) *rest = data.substr(blank + 4);
            return data.substr(0, blank + 4);
        }
        const std::size_t got = socket.read_some(asio::buffer(buffer));
        data.append(buffer, got);
    }
}

void sendAll(tcp::socket& socket, const std::string& bytes) { asio::write(socket, asio::buffer(bytes)); }

std::string switchingProtocols() {
    return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Accept: ignored\r\n\r\n";
}

// Uses the shortest of the three length forms. A final text frame (opcode 1) of 5 bytes starts
// 0x81 0x05; with 300 bytes it starts 0x81 0x7E 0x01 0x2C, the length in network byte order.
std::string frame(int opcode, const std::string& payload, bool final, const unsigned char* mask) {
    std::string bytes;
    bytes += static_cast<char>((final ? 0x80 : 0) | opcode);
    const std::uint64_t length = payload.size();
    const int maskBit = mask ? 0x80 : 0;
    if (length < 126) {
        bytes += static_cast<char>(maskBit | static_cast<int>(length));
    } else if (length < 65536) {
        bytes += static_cast<char>(maskBit | 126);
        bytes += static_cast<char>(length >> 8);
        bytes += static_cast<char>(length & 0xff);
    } else {
        bytes += static_cast<char>(maskBit | 127);
        for (int shift = 56; shift >= 0; shift -= 8) bytes += static_cast<char>((length >> shift) & 0xff);
    }
    if (mask) bytes.append(reinterpret_cast<const char*>(mask), 4);
    for (std::size_t i = 0; i < payload.size(); ++i) bytes += static_cast<char>(mask ? payload[i] ^ mask[i % 4] : payload[i]);
    return bytes;
}

namespace {

// May read past count into the next frame, so the surplus stays in pending.
void need(tcp::socket& socket, std::string& pending, std::size_t count) {
    char buffer[65536];
    while (pending.size() < count) {
        const std::size_t got = socket.read_some(asio::buffer(buffer));
        pending.append(buffer, got);
    }
}

}  // namespace

// Takes one frame off the front of pending and leaves the bytes behind it, so a script must pass
// the same string on each call, starting with the rest from readHead. Fragments are not joined.
std::string readClientFrame(tcp::socket& socket, std::string& pending, bool* masked, unsigned char* firstByte) {
    need(socket, pending, 2);
    const unsigned char first = static_cast<unsigned char>(pending[0]);
    const unsigned char second = static_cast<unsigned char>(pending[1]);
    if (firstByte) *firstByte = first;
    if (masked) *masked = (second & 0x80) != 0;
    std::size_t at = 2;
    std::uint64_t length = second & 0x7f;
    if (length >= 126) {
        const std::size_t size = length == 126 ? 2 : 8;
        need(socket, pending, at + size);
        length = 0;
        for (std::size_t i = 0; i < size; ++i) length = (length << 8) | static_cast<unsigned char>(pending[at + i]);
        at += size;
    }
    unsigned char mask[4] = {0, 0, 0, 0};
    if (second & 0x80) {
        need(socket, pending, at + 4);
        for (int i = 0; i < 4; ++i) mask[i] = static_cast<unsigned char>(pending[at + i]);
        at += 4;
    }
    need(socket, pending, at + length);
    std::string payload = pending.substr(at, length);
    for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(payload[i] ^ mask[i % 4]);
    pending.erase(0, at + length);
    return payload;
}

std::string httpAnswer(const std::string& statusLine, const std::string& body) {
    return "HTTP/1.1 " + statusLine + "\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace fake
