#pragma once
// Drops the in-memory copy of localStorage so the next use reads the file
// again (what a restart of the program does).
void localStorageForget();
