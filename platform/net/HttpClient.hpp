#pragma once

#include "platform/core/Connection.hpp"
#include "platform/core/Duration.hpp"
#include "platform/core/Service.hpp"

#include <curl/curl.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pf {

class Runtime;

// HTTP and HTTPS GET over libcurl's multi interface, polled at the start of every runtime turn: no call blocks
// a frame. Completions come through the runtime's completion queue, never inside get().
class HttpClient : public Service {
public:
    struct Settings {
        Duration connectTimeout = fromMilliseconds(5'000);
        // The whole request, connection included.
        Duration totalTimeout = fromMilliseconds(15'000);
        // How long requests already started may still run at shutdown.
        Duration exitGrace = fromMilliseconds(1'000);
        // A longer body fails the request.
        std::size_t maxBodyBytes = 4 * 1024 * 1024;
        // Requests running at once; one more fails at once (reported on a later turn) with a warning.
        std::size_t maxInFlight = 32;
    };

    struct Response {
        // The HTTP status of the last answer; 0 when none came.
        int status = 0;
        std::string body;
        // Why the request failed before a full answer came; empty when one came (whatever its status).
        std::string error;
        bool ok() const { return error.empty() && status >= 200 && status < 300; }
    };
    using Callback = std::function<void(const Response&)>;

    explicit HttpClient(Runtime& runtime);
    HttpClient(Runtime& runtime, Settings settings);
    // shutdown(exitGrace) unless shut down already.
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a GET of url, sent exactly as given (nothing is percent-encoded). Only http:// and https:// addresses,
    // on redirects too; any other fails. The callback runs once, on a later turn, unless the returned handle is
    // disconnected or destroyed first, which also aborts the transfer; detach() it to fire and forget.
    Connection get(std::string url, Callback callback);

    // Requests neither finished nor cancelled.
    std::size_t inFlight() const;

    // Gives the requests already started up to grace (real time) to finish, then aborts the rest. No callback
    // runs afterwards and later get() calls fail with a warning.
    void shutdown(Duration grace);

private:
    struct Transfer;

    void poll();
    void collectFinished(bool deliver);
    void dropCancelled();
    void release(Transfer& transfer);
    // Posts the callback with the response, failed when error is not empty.
    void complete(const std::shared_ptr<Transfer>& transfer, std::string error);

    Runtime& m_runtime;
    Settings m_settings;
    CURLM* m_multi;
    std::vector<std::shared_ptr<Transfer>> m_transfers;
    // Completions posted to the queue are dropped once this is gone.
    std::shared_ptr<int> m_alive;
    Connection m_poller;
};

} // namespace pf
