/*
 * Gives each test a new folder under /tmp and points the platform's writable path at it, so
 * whatever database the test makes there belongs to that test alone. While a test runs, two
 * observers append log lines and SQL texts to vectors, which the helper methods search or join
 * into failure messages. The table checks are reset at both ends, because they are kept per
 * process and not per folder.
 */
#pragma once
// A temporary writable folder per test, with the database's log lines and SQL
// texts captured.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "database/DBService.h"
#include "database/DatabaseEnvironment.h"
#include "platform/CCFileUtils.h"

class DbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/numiko-db-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = std::string(pattern) + "/";
        cocos2d::CCFileUtils::sharedFileUtils()->setWritablePath(folder);
        db::setLogObserver([this](const std::string& line) { log.push_back(line); });
        db::setStatementObserver([this](const std::string& sql) { statements.push_back(sql); });
        DBService::resetTableChecks();
    }
    void TearDown() override
    {
        // Both observers captured this fixture, so they are taken off before it is destroyed.
        db::setStatementObserver(nullptr);
        db::setLogObserver(nullptr);
        DBService::resetTableChecks();
        std::string command = "rm -rf '" + folder + "'";
        (void)std::system(command.c_str());
    }

    std::string dbPath() const { return folder + "sys.db"; }

    bool logged(const std::string& part) const
    {
        for (const std::string& line : log)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    bool ran(const std::string& sql) const
    {
        for (const std::string& s : statements)
            if (s == sql) return true;
        return false;
    }
    std::string allLog() const
    {
        std::string out;
        for (const std::string& line : log) out += line + "\n";
        return out;
    }
    std::string allStatements() const
    {
        std::string out;
        for (const std::string& s : statements) out += s + "\n";
        return out;
    }
    void clearCaptures()
    {
        log.clear();
        statements.clear();
    }

    std::string folder;
    std::vector<std::string> log;
    std::vector<std::string> statements;
};
