// The WebSocket client against a scripted peer on a real loopback socket.
#include "websocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "base64.h"
#include "fake_devtools.h"

using tcp = boost::asio::ip::tcp;
using namespace std::chrono_literals;

namespace {

// Plays both ends of a WebSocket connection: a FakeDevTools peer runs a scripted exchange over
// loopback while the test dials, sends and reads. The scripts write raw frames, so a test decides
// exactly where a message is split, cut off or held back. Calls report failure as text, and an
// empty string means success. The limit given to dial covers the handshake and the later reads
// together. A failed dial is reported here without ending the test, and the result is then null.
std::unique_ptr<WebSocketConnection> dialOrFail(const std::string& address, std::chrono::milliseconds limit = 5s) {
    std::string error;
    auto connection = WebSocketConnection::dial(address, limit, error);
    EXPECT_TRUE(connection) << error;
    return connection;
}

}  // namespace

TEST(WebSocket, HandshakeSendsExactlyTheUpgradeRequestWithAFreshKeyAndNoOrigin) {
    std::mutex lock;
    std::vector<std::string> heads;
    // The script runs once for each connection, alongside the test's own thread, so the shared
    // list is guarded.
    FakeDevTools peer([&](tcp::socket& socket) {
        const std::string head = fake::readHead(socket);
        {
            std::lock_guard<std::mutex> guard(lock);
            // The head is stored before the answer goes out. Once dialOrFail has returned, it is
            // in the list and the test need not wait.
            heads.push_back(head);
        }
        fake::sendAll(socket, fake::switchingProtocols());
    });
    // Each connection is dropped at once. The part after # belongs to the client and must not show
    // up in the request line checked below.
    for (int i = 0; i < 2; ++i) dialOrFail(peer.address("/devtools/page/AB12?x=1#ignored"));

    ASSERT_EQ(heads.size(), 2u);
    const std::string port = std::to_string(peer.port());
    std::vector<std::string> keys;
    for (const std::string& head : heads) {
        const std::string before = "GET /devtools/page/AB12?x=1 HTTP/1.1\r\nHost: 127.0.0.1:" + port +
                                   "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: ";
        const std::string after = "\r\nSec-WebSocket-Version: 13\r\n\r\n";
        // The request is matched from both ends, and the key is what remains between. An extra
        // header such as Origin would land in that remainder and spoil the decoding. Both checks
        // must hold before the length of the key is worked out.
        ASSERT_EQ(head.substr(0, before.size()), before) << head;
        ASSERT_EQ(head.substr(head.size() - after.size()), after) << head;
        const std::string key = head.substr(before.size(), head.size() - before.size() - after.size());
        const auto decoded = base64Decode(key);
        ASSERT_TRUE(decoded) << key;
        // The protocol asks for a key of 16 bytes in base64.
        EXPECT_EQ(decoded->size(), 16u);
        keys.push_back(key);
    }
    EXPECT_NE(keys[0], keys[1]);
}

TEST(WebSocket, AnswerOtherThanSwitchingProtocolsIsRefusedWithItsStatus) {
    FakeDevTools peer([](tcp::socket& socket) {
        fake::readHead(socket);
        fake::sendAll(socket, "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
    });
    std::string error;
    EXPECT_FALSE(WebSocketConnection::dial(peer.address("/x"), 5s, error));
    // The message repeats the code and the reason from the peer's status line.
    EXPECT_EQ(error, "DevTools refused the connection (403 Forbidden)");
}

TEST(WebSocket, AddressesOffThisComputerAreRefusedBeforeConnecting) {
    // The first address is reserved for documentation and the second name can never resolve. The
    // third is the IPv6 loopback, which is refused as well.
    for (const char* address : {"ws://192.0.2.1:9222/devtools/page/1", "ws://example.invalid/x", "ws://[::1]:9/x"}) {
        std::string error;
        const auto started = std::chrono::steady_clock::now();
        EXPECT_FALSE(WebSocketConnection::dial(address, 5s, error));
        EXPECT_EQ(error, "DevTools must be on this computer") << address;
        // The limit is five seconds, so an answer within one shows that the client did not wait
        // for a connection.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
    }
    std::string error;
    // The right host does not help when the scheme is not that of a WebSocket.
    EXPECT_FALSE(WebSocketConnection::dial("http://127.0.0.1:9222/x", 5s, error));
    EXPECT_FALSE(error.empty());
}

TEST(WebSocket, LocalhostIsAcceptedAsThisComputer) {
    FakeDevTools peer([](tcp::socket& socket) {
        fake::readHead(socket);
        fake::sendAll(socket, fake::switchingProtocols());
    });
    // Goes by name and not by number, so the check of the host must accept both.
    dialOrFail("ws://localhost:" + std::to_string(peer.port()) + "/x");
}

TEST(WebSocket, SentMessagesAreSingleMaskedFinalTextFrames) {
    // The sizes stand on both sides of the points where the length form changes, 125 to 126 and
    // 65535 to 65536, with the empty message and a much larger one besides.
    const std::vector<std::size_t> sizes {0, 125, 126, 65535, 65536, 200000};
    std::vector<std::string> received;
    std::vector<bool> maskedFlags;
    std::vector<unsigned char> firstBytes;
    {
        FakeDevTools peer([&](tcp::socket& socket) {
            // One buffer is handed to readHead and to each frame read after it, so bytes that
            // arrive early are kept for the next call.
            std::string pending;
            fake::readHead(socket, &pending);
            fake::sendAll(socket, fake::switchingProtocols());
            for (std::size_t i = 0; i < sizes.size(); ++i) {
                bool masked = false;
                unsigned char first = 0;
                received.push_back(fake::readClientFrame(socket, pending, &masked, &first));
                maskedFlags.push_back(masked);
                firstBytes.push_back(first);
            }
        });
        {
            // The inner block closes the connection first and the outer one then ends the peer.
            // The script fills the three lists without a lock, so they must not be read before
            // that.
            auto connection = dialOrFail(peer.address("/x"));
            for (std::size_t size : sizes) {
                std::string text(size, 'a');
                // Repeating the alphabet ties each letter to its place, so a shifted mask would
                // give a wrong letter.
                for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i % 26);
                EXPECT_EQ(connection->send(text), "");
            }
        }
    }
    ASSERT_EQ(received.size(), sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_EQ(received[i].size(), sizes[i]);
        // An empty string has no last character to look at. For 125 bytes the last one is 'a' +
        // 124 % 26, which is u.
        if (!received[i].empty()) {
            EXPECT_EQ(received[i].back(), static_cast<char>('a' + (sizes[i] - 1) % 26));
        }
        EXPECT_TRUE(maskedFlags[i]);
        // 0x81 is the final bit 0x80 together with opcode 1 for text.
        EXPECT_EQ(firstBytes[i], 0x81);
    }
}

TEST(WebSocket, FrameLengthTakesTheShortestOfTheThreeForms) {
    // A fixed mask makes the bytes of the frame predictable.
    const unsigned char mask[4] = {1, 2, 3, 4};
    // The second byte is the mask bit 0x80 plus the length, or plus 126 or 127 when two or eight
    // length bytes follow, highest first. So 125 gives fd, 126 gives fe 00 7e and 65536 gives ff
    // with eight bytes. Headers with zero bytes need an explicit length, or the string would end
    // at the first one.
    const struct {
        std::size_t length;
        std::string header;
    } cases[] = {
        {0, "\x81\x80"},
        {125, "\x81\xfd"},
        {126, std::string("\x81\xfe\x00\x7e", 4)},
        {65535, "\x81\xfe\xff\xff"},
        {65536, std::string("\x81\xff\x00\x00\x00\x00\x00\x01\x00\x00", 10)},
    };
    for (const auto& row : cases) {
        const std::string frame = maskedTextFrame(std::string(row.length, 'x'), mask);
        EXPECT_EQ(frame.substr(0, row.header.size()), row.header) << row.length;
        EXPECT_EQ(frame.substr(row.header.size(), 4), "\x01\x02\x03\x04");
        // Between header and text stand the four mask bytes: a text of 126 makes 4 + 4 + 126 = 134
        // bytes.
        EXPECT_EQ(frame.size(), row.header.size() + 4 + row.length);
        if (row.length > 0) {
            // The first byte of the text is combined with the first byte of the mask.
            EXPECT_EQ(frame[row.header.size() + 4], static_cast<char>('x' ^ 1));
        }
    }
}

TEST(WebSocket, FragmentedMessageIsJoinedAcrossPingsAndPongs) {
    const unsigned char serverMask[4] = {0x11, 0x22, 0x33, 0x44};
    // At 70000 bytes this fragment needs the eight-byte length form on the reading side too.
    const std::string big(70000, 'b');
    FakeDevTools peer([&](tcp::socket& socket) {
        fake::readHead(socket);
        // The handshake answer and the first frames arrive in one piece.
        fake::sendAll(socket, fake::switchingProtocols() + fake::frame(1, "{\"id\":", false) + fake::frame(9, "ping"));
        // This fragment is masked, so the client must undo the mask before joining it. Opcode 0
        // continues the message, and the pong after it must not become part of the text.
        fake::sendAll(socket, fake::frame(0, "1,\"x\":\"", false, serverMask) + fake::frame(10, ""));
        // The message ends with the last piece, the first of its fragments with the final bit set.
        fake::sendAll(socket, fake::frame(0, big, false) + fake::frame(0, "\"}", true));
        fake::sendAll(socket, fake::frame(1, "second"));
    });
    auto connection = dialOrFail(peer.address("/x"));
    std::string message;
    ASSERT_EQ(connection->read(message), "");
    EXPECT_EQ(message, "{\"id\":1,\"x\":\"" + big + "\"}");
    ASSERT_EQ(connection->read(message), "");
    // The same string is passed again, so a read must replace the old text and not add to it.
    EXPECT_EQ(message, "second");
}

TEST(WebSocket, CloseFrameEndsTheReadWithAnError) {
    FakeDevTools peer([](tcp::socket& socket) {
        fake::readHead(socket);
        // The close frame comes after an unfinished text, which must not be handed over as a
        // message. Its two bytes are the status 1000, a normal close.
        fake::sendAll(socket, fake::switchingProtocols() + fake::frame(1, "part", false) + fake::frame(8, "\x03\xe8"));
        // Keeps the script from ending at once, so the error comes from the close frame and not
        // from a lost connection.
        std::this_thread::sleep_for(300ms);
    });
    auto connection = dialOrFail(peer.address("/x"));
    std::string message;
    EXPECT_EQ(connection->read(message), "DevTools closed the connection");
}

TEST(WebSocket, FramesOverOneGibibyteAreRefusedWithoutReadingThem) {
    // Builds just the start of a frame: the first byte with or without the final bit, 127 to
    // announce eight length bytes, and the length with its highest byte first. No content follows,
    // so a client that tried to read it would be left waiting.
    const auto header = [](std::uint64_t length, bool final) {
        std::string bytes;
        bytes += static_cast<char>(final ? 0x81 : 0x01);
        bytes += static_cast<char>(127);
        for (int shift = 56; shift >= 0; shift -= 8) bytes += static_cast<char>((length >> shift) & 0xff);
        return bytes;
    };
    // In the last row no single frame is over the cap, but 10 bytes are already held and 10 + (cap
    // - 5) is 5 too many. The client therefore has to check the sum.
    const struct {
        const char* why;
        std::string frames;
    } cases[] = {
        {"one frame a byte over", header(maxWebSocketFrame + 1, true)},
        {"a length with the top bit set", header(~std::uint64_t {0}, true)},
        {"fragments that add up past the cap", fake::frame(1, "0123456789", false) + header(maxWebSocketFrame - 5, true)},
    };
    for (const auto& row : cases) {
        FakeDevTools peer([&](tcp::socket& socket) {
            fake::readHead(socket);
            fake::sendAll(socket, fake::switchingProtocols() + row.frames);
            std::this_thread::sleep_for(300ms);
        });
        auto connection = dialOrFail(peer.address("/x"));
        std::string message;
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(connection->read(message), "DevTools message too large") << row.why;
        // The bound is shorter than the peer's pause of 300 ms, so the refusal must come from the
        // length and not from the connection ending.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 250ms) << row.why;
    }
}

TEST(WebSocket, ConnectionBrokenInsideAFrameFailsTheRead) {
    FakeDevTools peer([](tcp::socket& socket) {
        fake::readHead(socket);
        // The frame has 4 bytes of header and 1000 of content. The 500 bytes sent hold the full
        // header and 496 bytes of content, so the break falls inside the content.
        const std::string frame = fake::frame(1, std::string(1000, 'z'));
        fake::sendAll(socket, fake::switchingProtocols() + frame.substr(0, 500));
    });
    auto connection = dialOrFail(peer.address("/x"));
    std::string message;
    // How the loss is worded can depend on how the socket ended, so any error text will do.
    EXPECT_NE(connection->read(message), "");
}

TEST(WebSocket, TheTimeLimitCountsFromConnectingAndCoversLaterReads) {
    FakeDevTools peer([](tcp::socket& socket) {
        fake::readHead(socket);
        fake::sendAll(socket, fake::switchingProtocols());
        // The pause outlasts the time limit, so the peer is still there when the read gives up.
        std::this_thread::sleep_for(1500ms);
    });
    const auto started = std::chrono::steady_clock::now();
    auto connection = dialOrFail(peer.address("/x"), 600ms);
    // Uses up 350 of the 600 ms before the read starts, which leaves it about 250.
    std::this_thread::sleep_for(350ms);
    std::string message;
    EXPECT_EQ(connection->read(message), "DevTools did not answer in time");
    const auto took = std::chrono::steady_clock::now() - started;
    // The clock started before the dial, so the total should be near 600 ms. The bounds leave room
    // for timers and a busy machine.
    EXPECT_GE(took, 550ms);
    EXPECT_LT(took, 1000ms);
}

TEST(WebSocket, APeerThatNeverAnswersTheHandshakeTimesOut) {
    FakeDevTools peer([](tcp::socket& socket) {
        // The connection is made and the request is read, so what runs out is the wait for the
        // answer.
        fake::readHead(socket);
        std::this_thread::sleep_for(1200ms);
    });
    std::string error;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(WebSocketConnection::dial(peer.address("/x"), 300ms, error));
    EXPECT_EQ(error, "DevTools did not answer in time");
    // Stays below the peer's pause of 1200 ms, so the client gave up by itself.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1000ms);
}
