// The scratch pad's squared paper: a pale sheet ruled every 40 points, as the
// pad's art draws it. The sheet repeats one band of squares down its height,
// so it is shown as that band's picture (the sheet's width, 41 rows) laid
// twenty times: a picture of the whole sheet would hold 4 MiB for as long as
// the pad shows, and its scaled copy as much again in a window while the
// pupil draws. The bands are opaque pictures, copied as such, so the sheet
// costs a frame what the whole picture did.
#pragma once

#include "cocos2d.h"

class SquaredPaper : public cocos2d::CCNode {
public:
    // A sheet of the design size (1366 x 768 points), anchored at its middle.
    static SquaredPaper* create();

    bool init() override;
};
