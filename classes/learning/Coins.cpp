#include "Coins.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include <curl/curl.h>

#include "app/Globals.h"
#include "app/Utils.h"
#include "base/CCJsonText.h"
#include "cocos2d.h"
#include "database/DBService.h"
#include "network/HttpClient.h"
#include "network/UrlEncode.h"

using namespace cocos2d;

namespace {

std::atomic<int> reportsInFlight{0};

// How a report ended.
enum class ReportEnd {
    Acknowledged,  // the service answered with status 1
    Answered,      // the service answered otherwise: it did not take the balance
    NoReply,       // sent, but no whole reply came: the service may still apply it, at any later moment
    NotSent,       // it never left (no connection): the service never sees it
};

// Reports that ended, for the main thread to settle, in the order sent:
// whose balance, the newest grant it covered, and how it ended.
struct ReportOutcome {
    std::string userId;
    long long lastGrant = 0;
    ReportEnd end = ReportEnd::NotSent;
};
std::mutex outcomesMutex;
std::vector<ReportOutcome> outcomes;

// Users with a report of this run whose reply never came (main thread). Such
// a report may land at the service after any later one, setting an older
// balance over the newer: no later acknowledgement in this run proves what
// the service holds, so their grants wait to be reported at the next start.
std::set<std::string> reportsInDoubt;

// The reply is read only for its status; a longer one is no acknowledgement.
constexpr size_t kReplyLimit = 4096;

size_t keepReply(char* data, size_t size, size_t count, void* out)
{
    std::string* reply = static_cast<std::string*>(out);
    const size_t bytes = size * count;
    if (reply->size() + bytes > kReplyLimit) return 0;
    reply->append(data, bytes);
    return bytes;
}

void noKill(const char*) {}

ReportEnd sendReport(const std::string& url)
{
    CURL* curl = curl_easy_init();
    if (!curl) return ReportEnd::NotSent;
    std::string reply;
    cocos2d::extension::setOwnThreadTransferOptions(curl, url, &keepReply, &reply);
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    const CURLcode result = curl_easy_perform(curl);
    long httpStatus = 0, requestBytes = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &httpStatus);
    curl_easy_getinfo(curl, CURLINFO_REQUEST_SIZE, &requestBytes);
    curl_easy_cleanup(curl);
    if (result == CURLE_OK)
        return httpStatus == 200 && Utils::getReplyStatus(reply) == 1 ? ReportEnd::Acknowledged : ReportEnd::Answered;
    // A reply longer than any acknowledgement, cut by keepReply: it came.
    if (result == CURLE_WRITE_ERROR) return ReportEnd::Answered;
    return requestBytes > 0 ? ReportEnd::NoReply : ReportEnd::NotSent;
}

long long idOf(const std::string& text) { return std::atoll(text.c_str()); }

// The id of the last grant the current user's balance holds.
long long appliedGrant()
{
    const Json::Value list = Utils::readUserList();
    const int index = Utils::base_int_decode("current_user", 0) - 1;
    if (index < 0 || index >= static_cast<int>(list.size()) || !list[index].isObject()) return 0;
    const Json::Value& mark = list[index]["coins_grant"];
    return mark.isIntegral() ? mark.asInt64() : 0;
}

// The balance and the grant it now holds, in one write of the user list.
void storeBalance(long long grant)
{
    Json::Value list = Utils::readUserList();
    const int index = Utils::base_int_decode("current_user", 0) - 1;
    if (index < 0 || index >= static_cast<int>(list.size()) || !list[index].isObject()) {
        CCLog("Coins: the user list has no entry for the current user; coins kept in memory only");
        return;
    }
    list[index]["coins_counts"] = coinBalance;
    if (grant > 0) list[index]["coins_grant"] = Json::Int64(grant);
    Utils::base_json_encode(list, "setting");
}

// Reports waiting to be sent, oldest first. Each report sets the service's
// balance, so they go one at a time in the order made: the next leaves once
// the previous one's reply came. Two side by side could arrive reversed, and
// the service would keep the older balance.
struct PendingReport {
    std::string url;
    std::string userId;
    long long lastGrant = 0;
    bool again = false;  // sent once more after a report whose reply never came
};
std::mutex queueMutex;
std::deque<PendingReport> queue;
bool senderRunning = false;  // a sender thread is working through the queue

// Sends the queued reports in order and ends once the queue is empty.
void sendQueuedReports()
{
    for (;;) {
        PendingReport report;
        {
            std::lock_guard<std::mutex> lock(queueMutex);
            if (queue.empty()) {
                senderRunning = false;
                return;
            }
            report = std::move(queue.front());
            queue.pop_front();
        }
        const ReportEnd end = sendReport(report.url);
        {
            std::lock_guard<std::mutex> lock(outcomesMutex);
            outcomes.push_back({report.userId, report.lastGrant, end});
        }
        if (end == ReportEnd::NoReply && !report.again) {
            // The newest balance follows it, unless a newer report already
            // does: should the first never reach the service, this one sets
            // it right now rather than at the next start.
            std::lock_guard<std::mutex> lock(queueMutex);
            const bool followed = std::any_of(queue.begin(), queue.end(),
                                              [&](const PendingReport& r) { return r.userId == report.userId; });
            if (!followed) {
                report.again = true;
                queue.push_back(std::move(report));
                ++reportsInFlight;
            }
        }
        --reportsInFlight;
    }
}

void startReport(long long lastGrant)
{
    // The address is taken now: the globals belong to the main thread.
    PendingReport report{coinReportUrl(), currentUserId, lastGrant};
    std::lock_guard<std::mutex> lock(queueMutex);
    queue.push_back(std::move(report));
    ++reportsInFlight;
    if (senderRunning) return;
    try {
        // Detached: it ends by itself once the queue is empty; the program's
        // end waits for it through waitForCoinReports.
        std::thread(&sendQueuedReports).detach();
        senderRunning = true;
    } catch (const std::system_error&) {
        queue.pop_back();
        --reportsInFlight;
        CCLog("spendCoins: the coin report could not start");
    }
}

}  // namespace

int coinBalanceValue() { return textToIntClamped(coinBalance); }

int addCoinsCapped(int balance, long long amount)
{
    const long long sum = static_cast<long long>(balance) + amount;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

std::string coinReportUrl()
{
    return URL_ADDCOINS_HISTORY + "?" +
           formBody({{"user_id", currentUserId}, {"key", sessionKey}, {"coins", coinBalance}}, ValueEncoding::Query);
}

bool spendCoins(int amount)
{
    const int balance = coinBalanceValue();
    if (amount < 0 || balance < amount) return false;
    CoinGrants::collectAcknowledgements();
    // Recorded before the balance changes: a report that fails, or a program
    // that ends before it is sent, leaves it to the next start.
    CoinGrants::record(0, CoinGrants::kReport);
    coinBalance = formatInt(balance - amount);
    // Without a current user the balance still changes in memory; the list
    // keeps what it had (the helper logs the missing entry).
    Utils::setCurrentUserMember("coins_counts", Json::Value(coinBalance));
    CoinGrants::reportBalance();
    return true;
}

int syncCoinsThread(std::string url)
{
    // A report that is not acknowledged is sent again at the next start.
    return sendReport(url) == ReportEnd::Acknowledged ? 1 : 0;
}

int coinReportsInFlight() { return reportsInFlight.load(); }

bool waitForCoinReports(double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (reportsInFlight.load() > 0) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    CoinGrants::collectAcknowledgements();
    return true;
}

namespace CoinGrants {

void (*killPoint)(const char* where) = &noKill;
bool (*purchaseDelivered)(const std::string& id) = nullptr;

std::string record(int coins, const char* state)
{
    if (currentUserId.empty()) return "";
    // Above the mark the balance holds: a grant whose row a lost write took
    // back leaves its id in the mark, and the next grant must not reuse it.
    const int id = DBService::coin_grant_insert(
        {{"account_id", currentUserId}, {"coins", formatInt(coins)}, {"state", state}}, appliedGrant());
    return id > 0 ? formatInt(id) : std::string();
}

void apply(const std::string& id, int coins)
{
    const long long grant = idOf(id);
    if (grant > 0 && grant <= appliedGrant()) {
        DBService::coin_grant_setState(id, kReport);
        return;  // the balance holds it already
    }
    coinBalance = formatInt(addCoinsCapped(coinBalanceValue(), coins));
    storeBalance(grant);
    killPoint("grant applied");
    if (grant > 0) DBService::coin_grant_setState(id, kReport);
}

void acknowledged(const std::string& id)
{
    if (!id.empty()) DBService::coin_grant_delete(id);
}

void refused(const std::string& id)
{
    if (id.empty()) return;
    DBService::coin_grant_setState(id, kReport);
    reportBalance();
}

void reportBalance()
{
    long long lastGrant = 0;
    for (const DBService::Row& row : DBService::coin_grant_getRows(currentUserId)) {
        auto state = row.find("state");
        if (state != row.end() && state->second == kReport) lastGrant = idOf(row.at("_ID"));
    }
    startReport(lastGrant);
}

std::string recordPurchase(int price) { return price > 0 ? record(-price, kPurchase) : std::string(); }

bool payPurchase(const std::string& id, int price)
{
    if (id.empty()) return spendCoins(price);
    if (price < 0 || coinBalanceValue() < price) {
        cancelPurchase(id);
        return false;
    }
    collectAcknowledgements();
    apply(id, -price);
    reportBalance();
    return true;
}

void cancelPurchase(const std::string& id)
{
    if (!id.empty()) DBService::coin_grant_delete(id);
}

bool unsettled(const std::string& userId) { return !userId.empty() && !DBService::coin_grant_getRows(userId).empty(); }

void settle()
{
    collectAcknowledgements();
    const DBService::Rows rows = DBService::coin_grant_getRows(currentUserId);
    if (rows.empty()) return;
    for (const DBService::Row& row : rows) {
        const std::string& state = row.at("state");
        if (state == kPending || state == kUpload) apply(row.at("_ID"), textToIntClamped(row.at("coins")));
        if (state != kPurchase) continue;
        // Paid when the goods were written (the balance may hold it already:
        // apply sees that), forgotten when the run ended before they were.
        if (purchaseDelivered && purchaseDelivered(row.at("_ID")))
            apply(row.at("_ID"), textToIntClamped(row.at("coins")));
        else
            cancelPurchase(row.at("_ID"));
    }
    CCLog("Coins: the balance %s is reported again", coinBalance.c_str());
    reportBalance();
}

void forgetRun()
{
    {
        std::lock_guard<std::mutex> lock(outcomesMutex);
        outcomes.clear();
    }
    reportsInDoubt.clear();
}

void collectAcknowledgements()
{
    std::vector<ReportOutcome> ended;
    {
        std::lock_guard<std::mutex> lock(outcomesMutex);
        ended.swap(outcomes);
    }
    for (const ReportOutcome& outcome : ended) {
        if (outcome.end == ReportEnd::NoReply) {
            if (reportsInDoubt.insert(outcome.userId).second)
                CCLog("Coins: a balance report got no reply; the balance is reported again at the next start");
            continue;
        }
        if (outcome.end != ReportEnd::Acknowledged || outcome.lastGrant <= 0) continue;
        if (reportsInDoubt.count(outcome.userId)) continue;
        for (const DBService::Row& row : DBService::coin_grant_getRows(outcome.userId))
            if (row.at("state") == kReport && idOf(row.at("_ID")) <= outcome.lastGrant)
                DBService::coin_grant_delete(row.at("_ID"));
    }
}

}  // namespace CoinGrants
