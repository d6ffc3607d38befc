#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace pf {
class HttpClient;
class Runtime;
} // namespace pf

class SavedDatasStore;

// Sends page hits to the audience-measurement collector, fire and forget: one GET per hit, started at once and
// never waited for; only a failed transfer is traced. The hit carries the platform tag, the page name with the
// language tag and the installation's anonymous client id, which is made once and kept in the global record. When
// the global record comes to hold another valid id (a store that could not be read at start came back), that one is
// used from then on.
class XitiMgr {
public:
    static constexpr std::string_view DATA_ID_CLIENT = "idClient";

    struct Settings {
        // The collector's address (http or https), without the page: "/hit.xiti" is added. Empty: hits are not
        // sent.
        std::string collector;
        // The site number, decimal digits. Empty: hits are not sent.
        std::string site;
    };

    // Reads or makes the client id (writing the global record when it makes one; a stored id that is not exactly
    // 12 lower-case hexadecimal digits is replaced by a new one), fixes the platform tag from
    // the device manager and the language tag from the device's language, and becomes the instance (replacing an
    // earlier one).
    XitiMgr(pf::Runtime& runtime, SavedDatasStore& shell, Settings settings);
    ~XitiMgr();
    XitiMgr(const XitiMgr&) = delete;
    XitiMgr& operator=(const XitiMgr&) = delete;

    // The instance, or null.
    static XitiMgr* getInstance() { return current; }

    // Starts one hit for the page and returns at once. Page names hold only a-z, 0-9 and '_'; another name is
    // traced and not sent. Without a collector and a site number nothing is sent, which is traced once.
    void sendStat(std::string_view pageName);

    const std::string& getIdClient();

protected:
    void onError(const std::string& error);

private:
    static std::string makeIdClient(double random);
    void followStoredIdClient();

    static XitiMgr* current;
    pf::HttpClient& m_http;
    SavedDatasStore& m_store;
    std::string BASE_URL;
    std::string url;
    std::string idClient;
    std::string lang;
    bool m_noCollectorTraced = false;
    // Completions of hits sent by this manager are dropped once it is gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
