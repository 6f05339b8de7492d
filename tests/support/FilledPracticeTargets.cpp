// Linked into every test executable of classes/: before the first test the
// practice-target table holds the program's own rows, as after the
// program's start, so screens open templates, games and menus as they do in
// the program. A test that needs an empty or changed table installs its own
// and puts this one back.
#include <gtest/gtest.h>

#include "program/PracticeTargetTable.h"

namespace {

class FilledPracticeTargets : public ::testing::Environment {
public:
    void SetUp() override { fillPracticeTargets(); }
};

const ::testing::Environment* const kFilled = ::testing::AddGlobalTestEnvironment(new FilledPracticeTargets);

}  // namespace
