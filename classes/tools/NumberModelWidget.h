// A whole number taken apart into hundreds, tens and ones pictures, drawn in
// the page's own coordinates (the page adds the layer at its origin).
#pragma once

#include "cocos2d.h"

class NumberModelWidget : public cocos2d::CCLayer {
public:
    CREATE_FUNC(NumberModelWidget);

    // Shows the last three digits of number with the picture set `style`
    // ("widget_numModel_hundred_<style>.png" and its tens and ones).
    void setNumber(int number, int style);

    int getNumber() const { return number_; }

    // Where the pictures stand (their centres; drawn at half size).
    static cocos2d::CCPoint hundredPosition(int j);
    static cocos2d::CCPoint tenPosition(int hundreds, int k);
    static cocos2d::CCPoint onePosition(int hundreds, int tens, int l, float onesHeight);

private:
    int number_ = 0;
};
