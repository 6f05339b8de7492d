#include "tools/CalculatorKeys.h"

#include <cstdio>
#include <cstdlib>

namespace {
const int kEntryLimit = 13;
const char* const kSigns[] = {"", "+", "-", "\xC3\x97", "\xC3\xB7"};  // + - × ÷
const char* const kPlainCharacters = "1234567890-.";
}  // namespace

std::string CalculatorKeys::format(double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

bool CalculatorKeys::press(int key)
{
    if (m_error && key != KEY_ALL_CLEAR && key != KEY_MEMORY_CLEAR) return false;
    if (key >= 1 && key <= 9) {
        onDigit(static_cast<char>('0' + key));
        return true;
    }
    switch (key) {
    case KEY_ZERO: onZero(); return true;
    case KEY_POINT: onPoint(); return true;
    case KEY_ADD:
    case KEY_SUBTRACT:
    case KEY_MULTIPLY:
    case KEY_DIVIDE: onOperator(key - KEY_ADD + 1); return true;
    case KEY_SIGN: onSign(); return true;
    case KEY_EQUALS: onEquals(); return true;
    case KEY_ALL_CLEAR: onAllClear(); return true;
    case KEY_MEMORY_CLEAR: m_memory = 0; return true;
    case KEY_MEMORY_ADD: m_memory += std::atof(m_display.c_str()); return true;
    case KEY_MEMORY_SUBTRACT: m_memory -= std::atof(m_display.c_str()); return true;
    case KEY_MEMORY_RECALL: onMemoryRecall(); return true;
    default: return false;
    }
}

void CalculatorKeys::onDigit(char digit)
{
    if (static_cast<int>(m_entry.size()) < kEntryLimit) m_entry += digit;
    m_display = m_entry;
}

void CalculatorKeys::onZero()
{
    if (static_cast<int>(m_entry.size()) < kEntryLimit && m_entry != "0") {
        m_entry += '0';
        m_display = m_entry;
    }
}

void CalculatorKeys::onPoint()
{
    if (m_entry.find('.') != std::string::npos) return;
    if (m_entry.empty()) m_entry = "0";
    m_entry += '.';
    m_display = m_entry;
}

void CalculatorKeys::onOperator(int op)
{
    if (!m_entry.empty()) {
        if (m_pending == 0)
            m_value = std::atof(m_entry.c_str());
        else
            onEquals();  // chains left to right: 2 + 3 × shows 5 first
    }
    m_pending = op;
    m_operatorSign = kSigns[op];
    m_entry.clear();
}

void CalculatorKeys::onEquals()
{
    if (m_pending == 0) return;
    if (!m_entry.empty()) {
        m_operand = std::atof(m_entry.c_str());
        m_entry.clear();
    }
    m_value = compute();
    if (m_error) {
        m_display = "ERROR";
        return;
    }
    const std::string text = format(m_value);
    m_display = text;
    const std::string::size_type odd = text.find_last_not_of(kPlainCharacters);
    say("result::::" + text + ":::::" + std::to_string(odd == std::string::npos ? -1 : static_cast<int>(odd)));
    checkPlainNumber(text);
}

double CalculatorKeys::compute()
{
    switch (m_pending) {
    case 1: return m_value + m_operand;
    case 2: return m_value - m_operand;
    case 3: return m_value * m_operand;
    case 4:
        if (m_operand == 0) {
            m_error = true;
            return 0;
        }
        return m_value / m_operand;
    default: return m_value;
    }
}

void CalculatorKeys::onSign()
{
    if (m_entry.empty()) {
        // The shown result becomes a number being typed.
        m_entry = m_display;
        m_pending = 0;
        m_operatorSign.clear();
    }
    if (m_entry.find('-') == std::string::npos)
        m_entry.insert(m_entry.begin(), '-');
    else
        m_entry.erase(0, 1);
    m_display = m_entry;
}

void CalculatorKeys::onAllClear()
{
    m_value = 0;
    m_operand = 0;
    m_pending = 0;
    m_operatorSign.clear();
    m_entry.clear();
    m_display.clear();
    m_error = false;
}

void CalculatorKeys::onMemoryRecall()
{
    m_value = std::atof(m_display.c_str()) + m_memory;
    m_display = format(m_value);
    checkPlainNumber(m_display);
    m_pending = 0;
    m_operatorSign.clear();
}

void CalculatorKeys::checkPlainNumber(const std::string& text)
{
    if (text.find_first_not_of(kPlainCharacters) == std::string::npos) return;
    say(text);
    say("ERROR!");
    m_error = true;
}

void CalculatorKeys::say(const std::string& line)
{
    if (log) log(line);
}
