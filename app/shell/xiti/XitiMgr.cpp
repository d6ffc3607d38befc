/*
 * Builds the address of each page hit and hands it to the HTTP client. The constructor prepares
 * the parts that stay fixed: the base with the site number, the platform tag and the language tag.
 * sendStat joins them with the page name and the client id, which is compared with the global
 * record before each hit. An empty BASE_URL is the sign that hits are not to be sent.
 */
#include "app/shell/xiti/XitiMgr.hpp"

#include "app/device/MobileDeviceMgr.hpp"
#include "app/shell/datas/SavedDatasStore.hpp"
#include "framework/shell/MySystem.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/device/DeviceServices.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/Md5.hpp"

#include <chrono>
#include <cmath>

XitiMgr* XitiMgr::current = nullptr;

namespace {

bool isSiteNumber(std::string_view site)
{
    return !site.empty() && site.find_first_not_of("0123456789") == std::string_view::npos;
}

bool isCollector(std::string_view collector)
{
    return collector.starts_with("http://") || collector.starts_with("https://");
}

bool isIdClient(std::string_view id)
{
    return id.size() == 12 && id.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

bool isPageName(std::string_view page)
{
    return !page.empty() && page.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string_view::npos;
}

std::string platformTag()
{
    const MobileDeviceMgr* device = MobileDeviceMgr::getInstance();
    // Without a device manager the hit is tagged as Android.
    if (device == nullptr || !device->isIOS()) {
        return "[google]-[android]";
    }
    return device->isTablet() ? "[apple]-[ipad]" : "[apple]-[iphone]";
}

std::string languageTag(std::string_view code)
{
    if (code == "de") {
        return "_de";
    }
    if (code == "es") {
        return "_esp";
    }
    // Every code other than "de" and "es" is reported as English.
    return "_en";
}

} // namespace

XitiMgr::XitiMgr(pf::Runtime& runtime, SavedDatasStore& shell, Settings settings)
    : m_http(runtime.service<pf::HttpClient>(runtime))
    , m_store(shell)
{
    SavedDatasPelmoProfile global = *shell.getSavedDatas(std::nullopt, true);
    std::string collector = std::move(settings.collector);
    // Trailing slashes go first, as "/hit.xiti" brings its own: "host//" becomes "host".
    while (collector.ends_with('/')) {
        collector.pop_back();
    }
    // If either setting is refused, BASE_URL stays empty and the manager still works as the holder
    // of the client id.
    if (isCollector(collector) && isSiteNumber(settings.site)) {
        BASE_URL = collector + "/hit.xiti?s=" + settings.site + "&mfmd=";
    }
    url = BASE_URL + platformTag() + "&p=";
    const auto stored = global.getKeyValue(DATA_ID_CLIENT);
    if (stored && isIdClient(*stored)) {
        idClient = *stored;
    } else {
        if (stored) {
            MySystem::traceDebug("WARNING : XitiMgr : identifiant client stocké refusé '" + *stored + "' ; remplacé");
        }
        idClient = makeIdClient(runtime.random());
        // The id is set on the local record object, which then has to be handed back to the store
        // to be kept.
        global.setKeyValue(std::string(DATA_ID_CLIENT), idClient);
        shell.setSavedDatas(std::nullopt, &global);
    }
    MySystem::traceDebug(idClient);
    current = this;
    // lang also holds the start of the next parameter, for example "_en&idclient=", so the id can
    // be appended directly after it.
    lang = languageTag(runtime.service<pf::DeviceServices>(runtime).languageCode()) + "&idclient=";
}

XitiMgr::~XitiMgr()
{
    // A later manager may have taken over as the instance, and it must not be cleared by the end
    // of an earlier one.
    if (current == this) {
        current = nullptr;
    }
}

std::string XitiMgr::makeIdClient(double random)
{
    // Hashes a random number followed by the time in milliseconds and keeps the first 12
    // characters. A random value of 0.5 puts 500000 in front of the time.
    const auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
    const auto drawn = static_cast<long long>(std::floor(1000000 * random));
    return pf::Md5::hex(std::to_string(drawn) + std::to_string(now.count())).substr(0, 12);
}

void XitiMgr::followStoredIdClient()
{
    // A missing or malformed stored id leaves the present one in use, and nothing is written back
    // here.
    const auto stored = m_store.getSavedDatas(std::nullopt, true)->getKeyValue(DATA_ID_CLIENT);
    if (stored && isIdClient(*stored) && *stored != idClient) {
        idClient = *stored;
        MySystem::traceDebug(idClient);
    }
}

const std::string& XitiMgr::getIdClient()
{
    // The result refers to the member itself, so its text can change on a later call.
    followStoredIdClient();
    return idClient;
}

void XitiMgr::sendStat(std::string_view pageName)
{
    // The name goes into the query unescaped, so this check also keeps out '&' and '='.
    if (!isPageName(pageName)) {
        MySystem::traceDebug("WARNING : XitiMgr::sendStat : nom de page refusé '" + std::string(pageName) + "'");
        return;
    }
    if (BASE_URL.empty()) {
        if (!m_noCollectorTraced) {
            m_noCollectorTraced = true;
            MySystem::traceDebug("INFO : XitiMgr::sendStat : pas de collecteur ni de site réglés ; aucune visite "
                                 "n'est envoyée");
        }
        return;
    }
    // For the page "menu" in English the hit ends with "&p=menu_en&idclient=", the id and "&".
    std::string hit = url + std::string(pageName) + lang + getIdClient() + "&";
    MySystem::traceDebug(hit);
    std::weak_ptr<int> alive = m_alive;
    m_http
        .get(std::move(hit),
             [this, alive](const pf::HttpClient::Response& response) {
                 // The manager holds the only lasting reference behind alive, so this test has to
                 // come before any use of this.
                 if (!alive.expired() && !response.error.empty()) {
                     onError(response.error);
                 }
             })
        .detach();
}

void XitiMgr::onError(const std::string& error)
{
    MySystem::traceDebug("ERROR : XitiMgr::onError : " + error);
}
