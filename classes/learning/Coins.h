// The pupil's coin balance: `coinBalance`, mirrored in the current user's
// "coins_counts" of the user list, and reported to the server after every
// change. Reports go one at a time, in the order made, on a worker thread.
//
// Coins are never lost and never counted twice, whenever the program ends:
// - the coins of a result are recorded as a grant in "sys.db" in the same
//   transaction as the result's stars;
// - a grant reaches the balance once: the user's entry keeps, in the same
//   write as the balance, the id of the last grant the balance holds
//   ("coins_grant");
// - a grant then waits until the service acknowledged the whole balance;
//   a report that failed or never ended is sent again at the next start
//   (the report sets the service's balance, so sending it twice is harmless);
// - a report whose reply never came may still be applied by the service,
//   after any later report: the newest balance is sent once more after it,
//   but no acknowledgement in the rest of the run settles the grants, which
//   are reported again at the next start.
#pragma once

#include <string>

// The balance read clamped to int (a text that is no number reads as 0).
int coinBalanceValue();
// balance + amount, added in 64 bits and held within [INT_MIN, INT_MAX].
int addCoinsCapped(int balance, long long amount);

// Takes `amount` coins when enough remain (0 always succeeds), stores the new
// balance and starts its report; false, changing nothing, when too few remain.
bool spendCoins(int amount);

// The report of the current balance: "/addcoins_history?user_id=…&key=…&coins=…"
// (values percent-encoded; digits go out unchanged). Built on the main thread.
std::string coinReportUrl();

// Sends one report and ends; the thread owns its copy of the address. 1 when
// the service acknowledged it (a reply whose "status" is 1), else 0.
int syncCoinsThread(std::string url);

// Reports still on their way (tests and the program's end wait for them).
int coinReportsInFlight();
// Waits up to `seconds` for every report to end; true when none is left.
// Called on the main thread: acknowledged grants are settled.
bool waitForCoinReports(double seconds);

// Grants of results, kept in "sys.db" (table coin_grant) for the current user.
namespace CoinGrants {

// States of a grant.
inline const char* const kPending = "pending";  // recorded, not yet in the balance
inline const char* const kUpload = "upload";    // waits for the service to take the result's history
inline const char* const kReport = "report";    // in the balance; the service has not acknowledged it
// A purchase: recorded (with minus its price) before its goods are written,
// taken from the balance once they are.
inline const char* const kPurchase = "purchase";

// Records a grant of `coins` for the current user; call it inside the
// DBService::Batch that writes the result's stars. Its id, "" when not stored.
std::string record(int coins, const char* state);
// Adds the grant to the balance unless the balance already holds it, and
// leaves it waiting for the report.
void apply(const std::string& id, int coins);
// The service took the result with its coins: the grant is done.
void acknowledged(const std::string& id);
// The result's upload failed: its coins are not granted; the service's
// balance is set back to the program's, should it have counted them.
void refused(const std::string& id);
// Reports the whole balance; the grants waiting for it end once the service
// acknowledges it.
void reportBalance();
// At the start of a pupil's session: grants an ended run left behind reach
// the balance (an upload whose reply never came counts as taken: the report
// that follows sets the service to the same balance), purchases are paid
// when their goods were written and forgotten when not, and the balance is
// reported when anything is unacknowledged.
void settle();
// True when the current user has grants the service has not acknowledged:
// the program's balance is then the one to keep.
bool unsettled(const std::string& userId);
// Settles grants whose reports the service acknowledged (main thread).
void collectAcknowledgements();
// Tests: stands for the program's end and a new start in the same process:
// the reports of the run before, and their outcomes, are forgotten.
void forgetRun();

// A purchase of `price` coins, recorded before its goods are written; its id
// marks the goods, so that a start after an ended run can tell whether they
// were written. "" when it cannot be recorded (no current user, no database).
std::string recordPurchase(int price);
// The goods of purchase `id` are written: takes the price once (the balance
// and the grant's id are stored together) and reports the balance. Without a
// recorded purchase it spends the coins as spendCoins does. False, changing
// nothing, when too few coins remain.
bool payPurchase(const std::string& id, int price);
// The goods could not be written: the purchase is forgotten, nothing is taken.
void cancelPurchase(const std::string& id);
// Whether the goods of purchase `id` are in the documents they were written
// to. The program sets it (the play-house looks through its documents and
// completes a delivery that the end cut short between two of its writes);
// settle() takes the price of a purchase whose goods are there and forgets
// one whose goods are not, so goods are paid for exactly once.
extern bool (*purchaseDelivered)(const std::string& id);

// Tests: called at the named points of a result's write ("stars written",
// "grant applied"); a test makes it throw to stand for the program ending there.
extern void (*killPoint)(const char* where);

}  // namespace CoinGrants
