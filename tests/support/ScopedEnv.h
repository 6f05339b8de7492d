// Sets (or, with no value, removes) an environment variable for a test's
// life and puts back what it was when the test ends, so a test that changes
// one does not leak into the next.
#pragma once

#include <cstdlib>
#include <string>

class ScopedEnv {
public:
    explicit ScopedEnv(const char* name) : name(name)
    {
        if (const char* value = std::getenv(name)) {
            had = true;
            old = value;
        }
    }
    ScopedEnv(const char* name, const char* value) : ScopedEnv(name) { set(value); }
    ~ScopedEnv()
    {
        if (had) {
            setenv(name.c_str(), old.c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void set(const char* value)
    {
        if (value) {
            setenv(name.c_str(), value, 1);
        } else {
            unsetenv(name.c_str());
        }
    }
    void set(const std::string& value) { set(value.c_str()); }
    void clear() { unsetenv(name.c_str()); }

private:
    std::string name;
    bool had = false;
    std::string old;
};
