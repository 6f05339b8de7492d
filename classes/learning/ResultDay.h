// The day a practice result was stored, as the local results table keeps it
// in its "time" column. Five stars earned today pay nothing a second time on
// the same day; the practice summary and the game result layer both ask here.
#pragma once

#include <ctime>
#include <functional>
#include <string>

namespace ResultDay {

// The clock behind today(); tests freeze it.
extern std::function<std::time_t()> clock;

// Local date of a moment as stored: the number YYYYMMDD as text ("20260307"),
// since the column holds integers.
std::string dateText(std::time_t moment);
// Today's local date as stored.
std::string today();

// True when a stored "time" names the same date as `todayText`. Rows written
// by earlier versions hold only the day of the month ("07"); they name no
// month, so they never count as today: such a row pays once more and is then
// rewritten with a full date.
bool isSameDay(const std::string& stored, const std::string& todayText);

// True when a stored row (its "star" and "time" texts) already earned five
// stars today.
bool fiveStarsToday(const std::string& storedStar, const std::string& storedTime, const std::string& todayText);

}  // namespace ResultDay
