/*
 * Answers HTTP requests from a map of pages, one connection at a time. The server thread waits in
 * run() for a connection or a wake-up, and serve() reads the request, records its path and
 * replies. Tests call setPage() and requests() from their own thread, so m_mutex guards the pages
 * and the recorded paths. The destructor wakes the thread through a pipe and joins it before
 * closing what it polls.
 */
#pragma once

#include "tests/support/LoopbackSocket.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace pf::test {

// An HTTP server for tests on 127.0.0.1 and a free port, on its own thread: each request gets the page set for
// its path (status 200), or 404. It records the request paths.
class LoopbackHttpServer {
public:
    LoopbackHttpServer()
    {
        m_listen = openLoopbackSocket(m_port);
        if (m_listen < 0 || pipe(m_wake) != 0) {
            ADD_FAILURE() << "cannot start the loopback server";
            return;
        }
        m_thread = std::thread([this] { run(); });
    }
    ~LoopbackHttpServer()
    {
        // Joinable only if the constructor got as far as starting the thread; the byte written
        // makes the pipe readable, which ends run().
        if (m_thread.joinable()) {
            (void)!write(m_wake[1], "x", 1);
            m_thread.join();
            close(m_wake[0]);
            close(m_wake[1]);
        }
        if (m_listen >= 0) {
            close(m_listen);
        }
    }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    void setPage(const std::string& path, std::string body, std::string contentType = "text/html")
    {
        std::lock_guard lock(m_mutex);
        m_pages[path] = {std::move(body), std::move(contentType)};
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    std::vector<std::string> requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    struct Page {
        std::string body;
        std::string contentType;
    };

    void run()
    {
        for (;;) {
            pollfd fds[2] = {{m_wake[0], POLLIN, 0}, {m_listen, POLLIN, 0}};
            // Waits without a time limit. The pipe is checked first, so a stop wins over a waiting
            // connection.
            if (poll(fds, 2, -1) < 0 || fds[0].revents != 0) {
                return;
            }
            if (const int client = accept(m_listen, nullptr, nullptr); client >= 0) {
                serve(client);
                close(client);
            }
        }
    }
    void serve(int client)
    {
        // Each recv() waits at most two seconds, so a silent client cannot hold up the thread, and
        // with it the destructor's join, for good.
        timeval bound{2, 0};
        setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof(bound));
        std::string request;
        char buffer[1024];
        // Searches all the text so far, since the blank line that ends the headers may be split
        // between two reads. A request body is not waited for.
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t got = recv(client, buffer, sizeof(buffer), 0);
            if (got <= 0) {
                return;
            }
            request.append(buffer, static_cast<std::size_t>(got));
        }
        // For "GET /a HTTP/1.1" start is 4 and the next space is at 6, which gives "/a". A query
        // string stays part of the path.
        const std::size_t start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        std::string reply;
        {
            // The path is recorded before the reply goes out, so a client that has its answer will
            // find it in requests(). Sending happens after the lock is released.
            std::lock_guard lock(m_mutex);
            m_requests.push_back(path);
            const auto found = m_pages.find(path);
            const std::string body = found == m_pages.end() ? "not here" : found->second.body;
            reply = std::string(found == m_pages.end() ? "HTTP/1.1 404 Not Found" : "HTTP/1.1 200 OK") +
                    "\r\nContent-Type: " + (found == m_pages.end() ? "text/plain" : found->second.contentType) +
                    "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        }
        (void)!send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
    }

    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::map<std::string, Page> m_pages;
    std::vector<std::string> m_requests;
};

} // namespace pf::test
