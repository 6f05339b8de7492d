// Files an interrupted download leaves behind: a book written to a temporary
// file beside "syllabus_<n>/book_<n>.json" (or "teacherbooks/...") and a
// picture written to "<name>.part" in the picture folder. A kill between the
// write and the rename leaves them for good, so the program removes them
// when it starts, before any download can be running.
#pragma once

#include <string>

// True for the temporary names of a book file: "book_<digits>.json.tmp",
// optionally followed by digits (the writer's process id).
bool isInterruptedBookWrite(const std::string& fileName);

// Removes the leftovers under the writable folder (its path ends with "/");
// returns how many files were removed. Everything else stays untouched.
int removeInterruptedDownloads(const std::string& writablePath);
