// The benchmarks that open practices find the practice-target table filled
// as the program fills it at start-up.
#include "program/PracticeTargetTable.h"

namespace {
const bool kFilled = (fillPracticeTargets(), true);
}  // namespace
