// The arithmetic behind the on-screen calculator, without any node: what each
// key does to the entry, the running value, the memory and the two texts the
// panel shows. The panel (Tools_Calculator) forwards its key presses here and
// copies the texts into its labels.
#pragma once

#include <functional>
#include <string>

class CalculatorKeys {
public:
    enum Key {
        KEY_ZERO = 10,
        KEY_POINT = 11,
        KEY_ADD = 12,
        KEY_SUBTRACT = 13,
        KEY_MULTIPLY = 14,
        KEY_DIVIDE = 15,
        KEY_SIGN = 16,
        KEY_EQUALS = 17,
        KEY_ALL_CLEAR = 18,
        KEY_MEMORY_CLEAR = 19,
        KEY_MEMORY_ADD = 20,
        KEY_MEMORY_SUBTRACT = 21,
        KEY_MEMORY_RECALL = 22,
        KEY_CLOSE = 23,
    };

    // Keys 1-9 are the digits 1-9. Returns false when the key was ignored
    // because the calculator is locked (or the tag is not a key); the close
    // key is the panel's business and is never handled here.
    bool press(int key);

    const std::string& display() const { return display_; }
    const std::string& operatorSign() const { return operatorSign_; }
    const std::string& entry() const { return entry_; }
    double value() const { return value_; }
    double operand() const { return operand_; }
    double memory() const { return memory_; }
    int pendingOperator() const { return pending; }
    bool isLocked() const { return error; }

    // Receives the diagnostic lines (results and the lock).
    std::function<void(const std::string&)> log;

    // The text the display shows for a number.
    static std::string format(double v);

private:
    void onDigit(char digit);
    void onZero();
    void onPoint();
    void onOperator(int op);
    void onSign();
    void onEquals();
    void onAllClear();
    void onMemoryRecall();
    double compute();
    // Locks the calculator when the text is not a plain decimal number.
    void checkPlainNumber(const std::string& text);
    void say(const std::string& line);

    std::string display_;
    std::string operatorSign_;
    std::string entry_;
    double value_ = 0;
    double operand_ = 0;
    double memory_ = 0;
    int pending = 0;  // 0 none, 1 add, 2 subtract, 3 multiply, 4 divide
    bool error = false;
};
