#include "Coins.h"

#include <atomic>
#include <cctype>
#include <system_error>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <curl/curl.h>

#include "app/Globals.h"
#include "app/Utils.h"
#include "cocos2d.h"
#include "network/HttpClient.h"

using namespace cocos2d;

namespace {

std::atomic<int> reportsInFlight{0};

std::string encoded(const std::string& value)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

}  // namespace

std::string coinReportUrl()
{
    return URL_ADDCOINS_HISTORY + "?user_id=" + encoded(currentUserId) + "&key=" + encoded(sessionKey) +
           "&coins=" + encoded(coinBalance);
}

bool spendCoins(int amount)
{
    const int balance = std::atoi(coinBalance.c_str());
    if (balance < amount) return false;
    coinBalance = formatInt(balance - amount);
    // Without a current user the balance still changes in memory; the list
    // keeps what it had (the helper logs the missing entry).
    Utils::setCurrentUserMember("coins_counts", Json::Value(coinBalance));

    // The address is taken now: the globals belong to the main thread.
    const std::string url = coinReportUrl();
    ++reportsInFlight;
    try {
        std::thread([url] {
            syncCoinsThread(url);
            --reportsInFlight;
        }).detach();
    } catch (const std::system_error&) {
        --reportsInFlight;
        CCLog("spendCoins: the coin report could not start");
    }
    return true;
}

int syncCoinsThread(std::string url)
{
    CURL* curl = curl_easy_init();
    if (!curl) return 0;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    // Web addresses only, redirects included: the engine's one rule for transfers.
    cocos2d::extension::restrictToWebProtocols(curl);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1024L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 15L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &discard);
    // The reply is not used; a failed report is not retried.
    curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return 0;
}

int coinReportsInFlight() { return reportsInFlight.load(); }

bool waitForCoinReports(double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (reportsInFlight.load() > 0) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
