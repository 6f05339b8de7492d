/*
 * Works as a small state machine: press() sends each key to a handler that changes the typed
 * entry, the running value or the pending operator, and refreshes the display text. An operator
 * key stores the first number, and onEquals() combines it with the second through compute(). A
 * failed division or a result that is not plain decimal text sets the lock.
 */
#include "tools/CalculatorKeys.h"

#include <cstdio>
#include <cstdlib>

namespace {
const int kEntryLimit = 13;
// Indexed by the pending operator's code, so the order must match the cases in compute().
const char* const kSigns[] = {"", "+", "-", "\xC3\x97", "\xC3\xB7"};  // + - × ÷
const char* const kPlainCharacters = "1234567890-.";
}  // namespace

std::string CalculatorKeys::format(double v)
{
    char buffer[64];
    // Six significant digits are kept: 0.1 + 0.2 shows 0.3, but 1234567 becomes 1.23457e+06, which
    // checkPlainNumber() then rejects.
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

bool CalculatorKeys::press(int key)
{
    // While locked, clearing the memory still works but does not unlock; onAllClear() is what
    // resets the error.
    if (error && key != KEY_ALL_CLEAR && key != KEY_MEMORY_CLEAR) return false;
    if (key >= 1 && key <= 9) {
        onDigit(static_cast<char>('0' + key));
        return true;
    }
    switch (key) {
    case KEY_ZERO:
        onZero();
        return true;
    case KEY_POINT:
        onPoint();
        return true;
    case KEY_ADD:
    case KEY_SUBTRACT:
    case KEY_MULTIPLY:
    case KEY_DIVIDE:
        // Maps the key to its operator code: KEY_ADD (12) gives 1, KEY_DIVIDE (15) gives 4.
        onOperator(key - KEY_ADD + 1);
        return true;
    case KEY_SIGN:
        onSign();
        return true;
    case KEY_EQUALS:
        onEquals();
        return true;
    case KEY_ALL_CLEAR:
        onAllClear();
        return true;
    case KEY_MEMORY_CLEAR:
        memory_ = 0;
        return true;
    case KEY_MEMORY_ADD:
        memory_ += std::atof(display_.c_str());
        return true;
    case KEY_MEMORY_SUBTRACT:
        memory_ -= std::atof(display_.c_str());
        return true;
    case KEY_MEMORY_RECALL:
        onMemoryRecall();
        return true;
    default:
        return false;
    }
}

void CalculatorKeys::onDigit(char digit)
{
    if (static_cast<int>(entry_.size()) < kEntryLimit) entry_ += digit;
    display_ = entry_;
}

void CalculatorKeys::onZero()
{
    if (static_cast<int>(entry_.size()) < kEntryLimit && entry_ != "0") {
        entry_ += '0';
        display_ = entry_;
    }
}

void CalculatorKeys::onPoint()
{
    if (entry_.find('.') != std::string::npos) return;
    if (entry_.empty()) entry_ = "0";
    entry_ += '.';
    display_ = entry_;
}

void CalculatorKeys::onOperator(int op)
{
    // With nothing typed since the last operator, the new one just replaces it: 2 + × 3 = gives 6.
    if (!entry_.empty()) {
        if (pending == 0)
            value_ = std::atof(entry_.c_str());
        else
            onEquals();  // chains left to right: 2 + 3 × shows 5 first
    }
    pending = op;
    operatorSign_ = kSigns[op];
    entry_.clear();
}

void CalculatorKeys::onEquals()
{
    if (pending == 0) return;
    // An empty entry keeps the previous operand, so equals can repeat: 2 + 3 = = shows 5, then 8.
    if (!entry_.empty()) {
        operand_ = std::atof(entry_.c_str());
        entry_.clear();
    }
    value_ = compute();
    if (error) {
        display_ = "ERROR";
        return;
    }
    const std::string text = format(value_);
    display_ = text;
    const std::string::size_type odd = text.find_last_not_of(kPlainCharacters);
    say("result::::" + text + ":::::" + std::to_string(odd == std::string::npos ? -1 : static_cast<int>(odd)));
    checkPlainNumber(text);
}

double CalculatorKeys::compute()
{
    switch (pending) {
    case 1:
        return value_ + operand_;
    case 2:
        return value_ - operand_;
    case 3:
        return value_ * operand_;
    case 4:
        if (operand_ == 0) {
            error = true;
            return 0;
        }
        return value_ / operand_;
    default:
        return value_;
    }
}

void CalculatorKeys::onSign()
{
    // After 2 + 3 = the sign key turns the shown 5 into the entry -5, and the next operator starts
    // from that.
    if (entry_.empty()) {
        // The shown result becomes a number being typed.
        entry_ = display_;
        pending = 0;
        operatorSign_.clear();
    }
    if (entry_.find('-') == std::string::npos)
        entry_.insert(entry_.begin(), '-');
    else
        entry_.erase(0, 1);
    display_ = entry_;
}

// The memory is left as it was; it has its own clear key.
void CalculatorKeys::onAllClear()
{
    value_ = 0;
    operand_ = 0;
    pending = 0;
    operatorSign_.clear();
    entry_.clear();
    display_.clear();
    error = false;
}

void CalculatorKeys::onMemoryRecall()
{
    value_ = std::atof(display_.c_str()) + memory_;
    display_ = format(value_);
    checkPlainNumber(display_);
    pending = 0;
    operatorSign_.clear();
}

void CalculatorKeys::checkPlainNumber(const std::string& text)
{
    // An exponent or the letters of inf and nan fail here. The display keeps that text, whereas a
    // division by zero shows ERROR.
    if (text.find_first_not_of(kPlainCharacters) == std::string::npos) return;
    say(text);
    say("ERROR!");
    error = true;
}

void CalculatorKeys::say(const std::string& line)
{
    if (log) log(line);
}
