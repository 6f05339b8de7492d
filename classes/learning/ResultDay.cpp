#include "ResultDay.h"

#include <cstdio>
#include <cstdlib>
#include "base/CCJsonText.h"

namespace ResultDay {

std::function<std::time_t()> clock = [] { return std::time(nullptr); };

std::string dateText(std::time_t moment)
{
    std::tm local{};
    localtime_r(&moment, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d", &local);
    return text;
}

std::string today() { return dateText(clock()); }

bool isSameDay(const std::string& stored, const std::string& todayText)
{
    // Only a full date can name today; a bare day of the month cannot.
    return stored.size() == 8 && stored == todayText;
}

bool fiveStarsToday(const std::string& storedStar, const std::string& storedTime, const std::string& todayText)
{
    return cocos2d::textToIntClamped(storedStar) == 5 && isSameDay(storedTime, todayText);
}

}  // namespace ResultDay
