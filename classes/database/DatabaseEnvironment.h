#pragma once
// The two things the local database needs from its surroundings: the folder
// that "sys.db" lives in, and a place to write its error lines. Both go
// through the engine; tests may point them elsewhere.
#include <functional>
#include <string>

namespace db {

// The engine's writable folder, ending with "/".
std::string writableFolder();

// Writes one line to the engine log (printf-style text already composed).
void writeLogLine(const std::string& line);
// Writes one line, as composed, to standard output: where the wrapper's error
// lines go.
void writeOutputLine(const std::string& line);

// Tests: receives every line written by writeLogLine or writeOutputLine as well.
using LogObserver = std::function<void(const std::string& line)>;
void setLogObserver(LogObserver observer);

// Tests: receives every SQL text just before it runs.
using StatementObserver = std::function<void(const std::string& sql)>;
void setStatementObserver(StatementObserver observer);
void notifyStatement(const std::string& sql);

}  // namespace db
