// The program's rows of the practice-target table (learning/PracticeTargets.h).
#pragma once

#include "learning/PracticeTargets.h"

// Every template, mini-game and other screen this build has, named directly.
PracticeTargets::Table practiceTargetTable();
// Installs practiceTargetTable() and the play-house's answer to whether a
// purchase's goods were written; the program does it once at start-up, the
// test executables before their first test.
void fillPracticeTargets();
