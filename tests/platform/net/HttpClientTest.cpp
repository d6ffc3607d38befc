/*
 * Checks HttpClient against real sockets on the loopback address. A small server thread either
 * sends a canned reply or stalls, and notes what it saw; the test thread runs turns with turnUntil
 * until the response, or the server's notes, show the expected state. Callbacks run during turns
 * on the test thread, so the locals they capture need no lock, while the server's notes are shared
 * between threads and guarded by its mutex. The tests go from ordinary answers and failures
 * through timeouts and cancelling to what happens to open requests at exit.
 */
#include "platform/net/HttpClient.hpp"

#include "platform/core/RealClock.hpp"
#include "platform/core/Runtime.hpp"
#include "tests/support/LoopbackSocket.hpp"
#include "tests/support/TestRuntime.hpp"
#include "tests/support/TurnUntil.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace pf {
namespace {

using test::turnUntil;

// Content-Length is taken from the body, so "hello" gives 5. Extra headers must each end in CR LF
// themselves, because the blank line that closes the header block follows them directly.
std::string httpReply(int status, std::string_view reason, std::string_view body, std::string_view headers = {})
{
    return "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" + std::string(headers) +
           "\r\n" + std::string(body);
}

// A one-thread HTTP server on 127.0.0.1 and a free port. It records each request line, then either sends
// the reply and closes, or stalls (holds the connection open, answering nothing) until the client leaves.
class LoopbackServer {
public:
    // Without a reply the server stalls. The thread starts last, after the socket, the port and
    // the pipe that run() depends on are set up; if the setup fails there is no thread to join.
    explicit LoopbackServer(std::optional<std::string> reply)
        : m_reply(std::move(reply))
    {
        m_listen = test::openLoopbackSocket(m_port);
        if (m_listen < 0 || pipe(m_wake) != 0) {
            ADD_FAILURE() << "cannot start the loopback server";
            return;
        }
        m_thread = std::thread([this] { run(); });
    }
    // run() waits in poll without a time limit, so a byte in the pipe is what wakes it to finish.
    // The descriptors it uses are closed after the join, when the thread can no longer touch them.
    ~LoopbackServer()
    {
        if (m_thread.joinable()) {
            (void)!write(m_wake[1], "x", 1);
            m_thread.join();
            close(m_wake[0]);
            close(m_wake[1]);
        }
        close(m_listen);
    }
    // The thread holds a pointer to this object and the object owns its descriptors, so it must
    // not be copied.
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string url(std::string_view pathAndQuery) const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + std::string(pathAndQuery);
    }
    // Returns a copy made under the lock, since the server thread may append at any moment.
    std::vector<std::string> requestLines() const
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    // Stalled connections the client has closed.
    int closedByClient() const
    {
        std::lock_guard lock(m_mutex);
        return m_closed;
    }

private:
    // One loop handles the wake pipe, new connections and stalled clients, so held needs no lock:
    // it belongs to this thread.
    void run()
    {
        std::vector<int> held;
        for (;;) {
            // The positions matter below: 0 is the wake pipe, 1 the listening socket, and stalled
            // clients start at 2. The list is rebuilt each round because held changes.
            std::vector<pollfd> fds = {{m_wake[0], POLLIN, 0}, {m_listen, POLLIN, 0}};
            for (int fd : held) {
                fds.push_back({fd, POLLIN, 0});
            }
            if (poll(fds.data(), fds.size(), -1) < 0 || fds[0].revents != 0) {
                break;
            }
            for (std::size_t i = 2; i < fds.size(); ++i) {
                char byte = 0;
                // A result of zero or less means the client has gone. Further data from a client
                // that is still there is read a byte at a time and dropped.
                if (fds[i].revents != 0 && recv(fds[i].fd, &byte, 1, 0) <= 0) {
                    close(fds[i].fd);
                    // Safe for the loop, which walks fds and not held.
                    std::erase(held, fds[i].fd);
                    std::lock_guard lock(m_mutex);
                    ++m_closed;
                }
            }
            if (fds[1].revents != 0) {
                if (const int client = accept(m_listen, nullptr, nullptr); client >= 0) {
                    serve(client, held);
                }
            }
        }
        for (int fd : held) {
            close(fd);
        }
    }
    // Runs on the server thread, so no other connection is handled until it returns.
    void serve(int client, std::vector<int>& held)
    {
        // Limits each recv to 2 seconds, so that a silent client cannot block the thread, and with
        // it the join in the destructor, for good.
        timeval bound{2, 0};
        setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof(bound));
        std::string request;
        char buffer[1024];
        // The request may come in several pieces, so the search covers everything received so far.
        // The blank line ends the headers, and no body is expected after it.
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t got = recv(client, buffer, sizeof(buffer), 0);
            if (got <= 0) {
                break;
            }
            request.append(buffer, static_cast<std::size_t>(got));
        }
        {
            // The line is recorded before the reply goes out, so a test that has its response also
            // finds the request in requestLines().
            std::lock_guard lock(m_mutex);
            m_lines.push_back(request.substr(0, request.find("\r\n")));
        }
        // A stalled client stays open in held, where run() watches for it to close.
        if (!m_reply) {
            held.push_back(client);
            return;
        }
        (void)!send(client, m_reply->data(), m_reply->size(), MSG_NOSIGNAL);
        close(client);
    }

    std::optional<std::string> m_reply;
    int m_listen = -1;
    // Index 0 is the end that run() polls, index 1 the end that the destructor writes to.
    int m_wake[2] = {-1, -1};
    int m_port = 0;
    std::thread m_thread;
    // Guards m_lines and m_closed; mutable so that the const readers can lock it.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    int m_closed = 0;
};

// With no grace at exit, destroying a client does not wait for a request to a stalled server.
HttpClient::Settings quickExit()
{
    HttpClient::Settings settings;
    settings.exitGrace = Duration::zero();
    return settings;
}

TEST(HttpClient, AnswersArriveOnALaterTurn)
{
    // failed and ok are not opposites: failed says that an error text is set, while a 404 has no
    // error text and still is not ok.
    struct Case {
        std::string name;
        std::string reply;
        int status;
        std::string body;
        bool failed;
        bool ok;
    };
    // The last two cases fail after the status has arrived, so it is kept while the body is empty.
    // The final body has 65 bytes, one more than the cap of 64 set below.
    const std::vector<Case> cases = {
        {"success", httpReply(200, "OK", "hello"), 200, "hello", false, true},
        {"not found", httpReply(404, "Not Found", "missing"), 404, "missing", false, false},
        {"server error", httpReply(500, "Oops", ""), 500, "", false, false},
        {"redirect to a file", httpReply(302, "Found", "", "Location: file:///etc/passwd\r\n"), 302, "", true, false},
        {"body over the cap", httpReply(200, "OK", std::string(65, 'b')), 200, "", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestRuntime runtime;
        LoopbackServer server(c.reply);
        HttpClient::Settings settings = quickExit();
        settings.maxBodyBytes = 64;
        HttpClient client(runtime.runtime(), settings);
        // The brackets and the trailing ampersand must reach the server as written; the request
        // line is compared with this same string.
        const std::string query = "/hit.xiti?s=1&mfmd=[google]-[android]&p=game_menu_esp&idclient=0123456789ab&";

        std::optional<HttpClient::Response> response;
        // The handle has to stay in a variable, because destroying it cancels the request.
        Connection request = client.get(server.url(query), [&](const HttpClient::Response& r) { response = r; });
        // Even a quick server must not be answered from inside get().
        EXPECT_FALSE(response);
        ASSERT_TRUE(turnUntil(runtime.runtime(), [&] { return response.has_value(); }));

        EXPECT_EQ(response->status, c.status);
        EXPECT_EQ(response->body, c.body);
        EXPECT_EQ(!response->error.empty(), c.failed) << response->error;
        EXPECT_EQ(response->ok(), c.ok);
        EXPECT_EQ(server.requestLines(), std::vector<std::string>{"GET " + query + " HTTP/1.1"});
        EXPECT_EQ(client.inFlight(), 0u);
    }
}

TEST(HttpClient, RefusedConnectionFails)
{
    // A bound socket that does not listen refuses connections, and nobody else can take its port meanwhile.
    const int closed = socket(AF_INET, SOCK_STREAM, 0);
    // The port is left at 0, so the system picks a free one at bind; getsockname then reads back
    // which, in network byte order.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    ASSERT_EQ(bind(closed, reinterpret_cast<sockaddr*>(&address), size), 0);
    ASSERT_EQ(getsockname(closed, reinterpret_cast<sockaddr*>(&address), &size), 0);

    test::TestRuntime runtime;
    HttpClient client(runtime.runtime(), quickExit());
    std::optional<HttpClient::Response> response;
    Connection request = client.get("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/",
                                    [&](const HttpClient::Response& r) { response = r; });
    ASSERT_TRUE(turnUntil(runtime.runtime(), [&] { return response.has_value(); }));
    // Closed after the answer, so the port stays taken while the client tries it.
    close(closed);
    EXPECT_EQ(response->status, 0);
    EXPECT_FALSE(response->error.empty());
    EXPECT_FALSE(response->ok());
}

TEST(HttpClient, OtherSchemesFailOnTheNextTurn)
{
    test::TestRuntime runtime;
    HttpClient client(runtime.runtime(), quickExit());
    for (const char* url : {"ftp://127.0.0.1/x", "file:///etc/passwd", "javascript:alert(1)", "", "httpx://a",
                            "127.0.0.1/hit", "gopher://127.0.0.1:70/"}) {
        SCOPED_TRACE(url);
        std::optional<HttpClient::Response> response;
        Connection request = client.get(url, [&](const HttpClient::Response& r) { response = r; });
        EXPECT_FALSE(response);
        // A refused scheme never takes a slot, yet its error still arrives through the callback,
        // one turn later.
        EXPECT_EQ(client.inFlight(), 0u);
        runtime.turn();
        ASSERT_TRUE(response);
        EXPECT_EQ(response->error, "only http and https addresses are fetched");
    }
}

TEST(HttpClient, SlowServerHitsTheTotalTimeout)
{
    // The timeout is a stretch of real time, so this test runs on the real clock.
    Runtime runtime(std::make_unique<RealClock>());
    LoopbackServer server(std::nullopt);
    HttpClient::Settings settings = quickExit();
    settings.totalTimeout = fromMilliseconds(300);
    HttpClient client(runtime, settings);
    std::optional<HttpClient::Response> response;
    Connection request = client.get(server.url("/slow"), [&](const HttpClient::Response& r) { response = r; });
    ASSERT_TRUE(turnUntil(runtime, [&] { return response.has_value(); }));
    EXPECT_EQ(response->status, 0);
    EXPECT_NE(response->error.find("timed out"), std::string::npos) << response->error;
    // Timing out must also drop the connection, which the server notices as a close.
    EXPECT_TRUE(turnUntil(runtime, [&] { return server.closedByClient() == 1; }));
}

TEST(HttpClient, StalledServerCostsNoFrame)
{
    // A blocking client would sit in the first turn until the 15 s timeout and then call back.
    test::TestRuntime runtime;
    LoopbackServer server(std::nullopt);
    HttpClient client(runtime.runtime(), quickExit());
    bool called = false;
    Connection request = client.get(server.url("/stall"), [&](const HttpClient::Response&) { called = true; });
    // Waits until the request has reached the server, so that the frames counted next run with the
    // transfer truly under way.
    ASSERT_TRUE(turnUntil(runtime.runtime(), [&] { return server.requestLines().size() == 1; }));
    const auto frames = runtime.runtime().frameCount();
    runtime.tick(30);
    EXPECT_EQ(runtime.runtime().frameCount(), frames + 30);
    EXPECT_FALSE(called);
    EXPECT_EQ(client.inFlight(), 1u);
}

TEST(HttpClient, CancelledRequestAbortsAndNeverCallsBack)
{
    enum class How { Disconnect, DestroyHandle };
    for (How how : {How::Disconnect, How::DestroyHandle}) {
        SCOPED_TRACE(static_cast<int>(how));
        test::TestRuntime runtime;
        LoopbackServer server(std::nullopt);
        HttpClient client(runtime.runtime(), quickExit());
        bool called = false;
        // Held in an optional so that one of the two cases can destroy the handle at a chosen
        // moment.
        std::optional<Connection> request =
            client.get(server.url("/stall"), [&](const HttpClient::Response&) { called = true; });
        ASSERT_TRUE(turnUntil(runtime.runtime(), [&] { return server.requestLines().size() == 1; }));
        EXPECT_EQ(client.inFlight(), 1u);

        if (how == How::Disconnect) {
            request->disconnect();
        } else {
            request.reset();
        }
        // The count drops at once, before any turn; the server sees the close later.
        EXPECT_EQ(client.inFlight(), 0u);
        ASSERT_TRUE(turnUntil(runtime.runtime(), [&] { return server.closedByClient() == 1; }));
        // One more turn gives a leftover callback its chance to run.
        runtime.turn();
        EXPECT_FALSE(called);
    }
}

TEST(HttpClient, CallbackMayDestroyItsCallerAndStartAnotherRequest)
{
    // Owns the handle of the request whose callback destroys it.
    struct Caller {
        Connection request;
        std::string seen;
    };
    test::TestRuntime runtime;
    LoopbackServer server(httpReply(200, "OK", "page"));
    HttpClient client(runtime.runtime(), quickExit());
    auto caller = std::make_shared<Caller>();
    std::optional<HttpClient::Response> second;
    Connection followUp;
    caller->request = client.get(server.url("/first"), [&](const HttpClient::Response& r) {
        caller->seen = r.body;
        // Releases the last reference, and with it the connection whose callback is running now.
        // The lines after it use locals of the test, not the caller.
        caller.reset();
        followUp = client.get(server.url("/second"), [&](const HttpClient::Response& again) { second = again; });
    });
    ASSERT_TRUE(turnUntil(runtime.runtime(), [&] { return second.has_value(); }));
    EXPECT_FALSE(caller);
    EXPECT_EQ(second->body, "page");
    EXPECT_EQ(server.requestLines(), (std::vector<std::string>{"GET /first HTTP/1.1", "GET /second HTTP/1.1"}));
}

// Three requests meet a bound of 2: the first two stall, and the third fails on the next turn, so
// exactly one error is collected.
TEST(HttpClient, RequestsBeyondTheBoundFail)
{
    test::TestRuntime runtime;
    LoopbackServer server(std::nullopt);
    HttpClient::Settings settings = quickExit();
    settings.maxInFlight = 2;
    HttpClient client(runtime.runtime(), settings);
    std::vector<std::string> errors;
    std::vector<Connection> requests;
    for (int i = 0; i < 3; ++i) {
        // The handles are kept in the vector, as dropping them would cancel the requests and free
        // their slots.
        requests.push_back(client.get(server.url("/" + std::to_string(i)),
                                      [&](const HttpClient::Response& r) { errors.push_back(r.error); }));
    }
    EXPECT_EQ(client.inFlight(), 2u);
    runtime.turn();
    EXPECT_EQ(errors, std::vector<std::string>{"too many requests in flight"});
    EXPECT_TRUE(runtime.logContains("too many requests in flight"));
}

TEST(HttpClient, RequestsStartedBeforeExitGetTheGrace)
{
    enum class How { Shutdown, Destructor };
    for (How how : {How::Shutdown, How::Destructor}) {
        SCOPED_TRACE(static_cast<int>(how));
        test::TestRuntime runtime;
        LoopbackServer server(httpReply(200, "OK", ""));
        // Default settings here instead of quickExit(), because the destructor case depends on a
        // grace that is not zero.
        auto client = std::make_unique<HttpClient>(runtime.runtime());
        bool called = false;
        // No turn runs: without the grace the request would never leave.
        client->get(server.url("/hit.xiti?p=last&"), [&](const HttpClient::Response&) { called = true; }).detach();
        if (how == How::Shutdown) {
            // Gives the open request up to a second to finish; afterwards nothing is in flight,
            // whether it finished or not.
            client->shutdown(fromMilliseconds(1'000));
            EXPECT_EQ(client->inFlight(), 0u);
            // The client no longer accepts work: this request is logged and dropped, and the
            // server must not see it.
            client->get(server.url("/late"), [&](const HttpClient::Response&) { called = true; }).detach();
            EXPECT_TRUE(runtime.logContains("request after shutdown dropped"));
        }
        client.reset();
        // The request went out, but its answer must not be delivered after exit, even when a turn
        // still runs.
        runtime.turn();
        EXPECT_EQ(server.requestLines(), std::vector<std::string>{"GET /hit.xiti?p=last& HTTP/1.1"});
        EXPECT_FALSE(called);
    }
}

TEST(HttpClient, ExitGraceEndsAtItsBound)
{
    test::TestRuntime runtime;
    LoopbackServer server(std::nullopt);
    HttpClient client(runtime.runtime());
    bool called = false;
    // detach() lets the request live on without a handle; otherwise the temporary would cancel it
    // at the end of the statement.
    client.get(server.url("/never"), [&](const HttpClient::Response&) { called = true; }).detach();
    // The server never answers, so shutdown can return only by giving up after its 200 ms and
    // dropping the request.
    client.shutdown(fromMilliseconds(200));
    EXPECT_EQ(client.inFlight(), 0u);
    runtime.turn();
    EXPECT_FALSE(called);
}

} // namespace
} // namespace pf
