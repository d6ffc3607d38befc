/*
 * Runs GET requests on one libcurl multi handle without blocking a runtime turn. get() sets up an
 * easy handle and stores its transfer; poll() lets libcurl work, and collectFinished() takes out
 * what is done and has complete() post the callback to the runtime. A transfer whose active flag
 * has gone false counts as cancelled, and dropCancelled() frees it on the next poll. shutdown()
 * ends polling and delivery first, then drives the remaining transfers until the grace time is
 * over.
 */
#include "platform/net/HttpClient.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/Runtime.hpp"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

namespace pf {
namespace {

constexpr std::string_view kTag = "http";

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b);
           });
}

bool hasWebScheme(std::string_view url)
{
    return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://");
}

long toCurlMs(Duration d)
{
    // libcurl takes a timeout of 0 as "use the default" or "no limit", so anything shorter than a
    // millisecond becomes 1.
    return static_cast<long>(std::max<std::int64_t>(1, toMilliseconds(d)));
}

void initCurlOnce()
{
    // The static makes the global initialisation run once however many clients are created; a
    // failure is logged for each of them.
    static const bool done = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!done) {
        log(Level::Error, kTag, "libcurl failed to initialise");
    }
}

} // namespace

// One request from get() to its callback. libcurl holds raw pointers to this object and to its
// errorText, so it must stay alive until release() has freed the easy handle.
struct HttpClient::Transfer : detail::Slot {
    CURL* easy = nullptr;
    std::string url;
    Callback callback;
    Response response;
    std::size_t maxBodyBytes = 0;
    // Set by the write callback, so that collectFinished() can tell a body over the limit from
    // other failures.
    bool overCap = false;
    char errorText[CURL_ERROR_SIZE] = {};
};

HttpClient::HttpClient(Runtime& runtime)
    : HttpClient(runtime, Settings{})
{
}

// The comma operator in the initialiser of m_multi makes sure libcurl is initialised before the
// multi handle is created.
HttpClient::HttpClient(Runtime& runtime, Settings settings)
    : m_runtime(runtime)
    , m_settings(settings)
    , m_multi((initCurlOnce(), curl_multi_init()))
    , m_alive(std::make_shared<int>(0))
{
    m_poller = m_runtime.addPoller([this] { poll(); });
}

HttpClient::~HttpClient()
{
    // The easy handles have to leave the multi handle before it is cleaned up, and shutdown() sees
    // to that.
    shutdown(m_settings.exitGrace);
    curl_multi_cleanup(m_multi);
}

Connection HttpClient::get(std::string url, Callback callback)
{
    // An empty m_alive marks the client as shut down. The callback is dropped here without being
    // run.
    if (!m_alive) {
        log(Level::Warning, kTag, "request after shutdown dropped: " + url);
        return {};
    }
    auto transfer = std::make_shared<Transfer>();
    transfer->url = std::move(url);
    transfer->callback = std::move(callback);
    transfer->maxBodyBytes = m_settings.maxBodyBytes;
    // Made before the checks, so that a request refused below also has a handle that can cancel
    // its posted callback.
    Connection handle(transfer);
    if (!hasWebScheme(transfer->url)) {
        complete(transfer, "only http and https addresses are fetched");
        return handle;
    }
    if (inFlight() >= m_settings.maxInFlight) {
        log(Level::Warning, kTag, "too many requests in flight, dropped: " + transfer->url);
        complete(transfer, "too many requests in flight");
        return handle;
    }
    CURL* easy = curl_easy_init();
    if (easy == nullptr) {
        complete(transfer, "cannot create a transfer");
        return handle;
    }
    transfer->easy = easy;
    // The unary plus turns the lambda into a plain function pointer, which the variadic
    // curl_easy_setopt() needs.
    const auto write = +[](char* data, std::size_t size, std::size_t count, void* user) -> std::size_t {
        auto* owner = static_cast<Transfer*>(user);
        const std::size_t bytes = size * count;
        // A body of exactly the limit passes. With a limit of 4194304, 4194000 bytes held and 400
        // more arriving make 4194400, so the chunk is refused; returning 0 for it makes libcurl
        // abort the transfer.
        if (owner->response.body.size() + bytes > owner->maxBodyBytes) {
            owner->overCap = true;
            return 0;
        }
        owner->response.body.append(data, bytes);
        return bytes;
    };
    curl_easy_setopt(easy, CURLOPT_URL, transfer->url.c_str());
    // Without this libcurl would resolve "/../" and "/./" in the path before sending it.
    curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, toCurlMs(m_settings.connectTimeout));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, toCurlMs(m_settings.totalTimeout));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    if (curl_multi_add_handle(m_multi, easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        transfer->easy = nullptr;
        complete(transfer, "cannot start the transfer");
        return handle;
    }
    m_transfers.push_back(std::move(transfer));
    return handle;
}

std::size_t HttpClient::inFlight() const
{
    // Cancelled transfers stay in the list until the next poll, so the flag is counted and not the
    // list size.
    return static_cast<std::size_t>(
        std::count_if(m_transfers.begin(), m_transfers.end(), [](const auto& transfer) { return transfer->active; }));
}

void HttpClient::complete(const std::shared_ptr<Transfer>& transfer, std::string error)
{
    transfer->response.error = std::move(error);
    m_runtime.post(
        [transfer] {
            // The handle may have been disconnected between the post and this turn.
            if (!transfer->active) {
                return;
            }
            // Cleared before the callback runs, so inside it the request already counts as over.
            // Moving the callback and response into locals frees them when this function ends,
            // however long the transfer itself lives.
            transfer->active = false;
            const Callback callback = std::move(transfer->callback);
            const Response response = std::move(transfer->response);
            if (callback) {
                callback(response);
            }
        },
        m_alive);
}

void HttpClient::release(Transfer& transfer)
{
    // Removal from the multi handle must come before the cleanup. Setting the pointer to null
    // makes a second call harmless.
    if (transfer.easy != nullptr) {
        curl_multi_remove_handle(m_multi, transfer.easy);
        curl_easy_cleanup(transfer.easy);
        transfer.easy = nullptr;
    }
}

void HttpClient::dropCancelled()
{
    std::erase_if(m_transfers, [this](const auto& transfer) {
        if (!transfer->active) {
            release(*transfer);
            return true;
        }
        return false;
    });
}

void HttpClient::poll()
{
    // Comes first so that libcurl does no more work for cancelled transfers and none of them is
    // collected as finished.
    dropCancelled();
    if (m_transfers.empty()) {
        return;
    }
    int running = 0;
    curl_multi_perform(m_multi, &running);
    collectFinished(true);
}

// Takes every finished transfer out of m_transfers. With `deliver` false, as in shutdown(), it is
// only marked inactive and no callback is posted.
void HttpClient::collectFinished(bool deliver)
{
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        // Both values are copied now because the message is no longer valid once release() removes
        // the handle.
        CURL* easy = message->easy_handle;
        const CURLcode code = message->data.result;
        const auto found = std::find_if(m_transfers.begin(), m_transfers.end(),
                                        [easy](const auto& transfer) { return transfer->easy == easy; });
        if (found == m_transfers.end()) {
            continue;
        }
        // Taken out of the list before the erase, which would otherwise drop the list's hold on a
        // transfer still needed below.
        std::shared_ptr<Transfer> transfer = std::move(*found);
        m_transfers.erase(found);
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        transfer->response.status = static_cast<int>(status);
        release(*transfer);
        if (!deliver) {
            transfer->active = false;
            continue;
        }
        // An HTTP error status such as 404 also ends here, with an empty error; Response::ok()
        // tells it apart by the status.
        if (code == CURLE_OK) {
            complete(transfer, {});
        } else if (transfer->overCap) {
            transfer->response.body.clear();
            complete(transfer, "response body over " + std::to_string(transfer->maxBodyBytes) + " bytes");
        } else {
            transfer->response.body.clear();
            // The buffer holds libcurl's more detailed text when it wrote one; the general text
            // for the code stands in otherwise.
            complete(transfer, transfer->errorText[0] != '\0' ? transfer->errorText : curl_easy_strerror(code));
        }
    }
}

void HttpClient::shutdown(Duration grace)
{
    if (!m_alive) {
        return;
    }
    // Drops completions already posted, makes later get() calls refuse, and turns a second
    // shutdown() into a no-op.
    m_alive.reset();
    m_poller.disconnect();
    dropCancelled();
    const auto deadline = std::chrono::steady_clock::now() + grace;
    // libcurl is driven at least once, even with a grace of 0. Each wait lasts at most 100 ms or
    // the time left, whichever is shorter: with 250 ms left it is 100, with 40 left it is 40.
    for (;;) {
        int running = 0;
        curl_multi_perform(m_multi, &running);
        collectFinished(false);
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (m_transfers.empty() || left <= 0) {
            break;
        }
        curl_multi_poll(m_multi, nullptr, 0, static_cast<int>(std::min<std::int64_t>(left, 100)), nullptr);
    }
    // The grace is over: what still runs is aborted without its callback.
    for (auto& transfer : m_transfers) {
        transfer->active = false;
        release(*transfer);
    }
    m_transfers.clear();
}

} // namespace pf
