// The pupil's coin balance: `coinBalance`, mirrored in the current user's
// "coins_counts" of the user list, and reported to the server after every
// change on a worker thread of its own.
#pragma once

#include <string>

// Takes `amount` coins when enough remain (0 always succeeds), stores the new
// balance and starts its report; false, changing nothing, when too few remain.
bool spendCoins(int amount);

// The report of the current balance: "/addcoins_history?user_id=…&key=…&coins=…"
// (values percent-encoded; digits go out unchanged). Built on the main thread.
std::string coinReportUrl();

// Sends one report and ends; the thread owns its copy of the address.
int syncCoinsThread(std::string url);

// Reports still on their way (tests and the program's end wait for them).
int coinReportsInFlight();
// Waits up to `seconds` for every report to end; true when none is left.
bool waitForCoinReports(double seconds);
