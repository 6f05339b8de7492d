// The way back from a practice of a classroom courseware (the practice mode
// of the classroom strip): to the practice tabs when the courseware has
// several practices, else to the strip. A plain practice that the tabs
// opened over themselves goes back by leaving the tabs' screen on top again.
#pragma once

// Leaves the running practice for its classroom courseware's screen; false
// when no such screen can be made (the caller stays where it is).
bool leaveClassroomPractice();
