/*
 * Defines float value types for 2D points, sizes and rectangles, with the arithmetic and overlap
 * tests that work on them. A rectangle stores a point and a size and derives its edges from them
 * on each call, so a change to either takes effect at once. Arithmetic returns new values and
 * leaves its operands alone.
 */
#pragma once
#include <cmath>
#include "base/CCObject.h"

NS_CC_BEGIN

class CCSize;

class CCPoint {
public:
    float x = 0.f;
    float y = 0.f;
    CCPoint() = default;
    CCPoint(float x_, float y_) : x(x_), y(y_) {}
    // Only declared here, since CCSize is still incomplete; the body follows once its fields are
    // known.
    explicit CCPoint(const CCSize& size);
    void setPoint(float x_, float y_)
    {
        x = x_;
        y = y_;
    }
    // Exact float comparison, so results of rounding arithmetic may differ by a hair; fuzzyEquals
    // takes a tolerance.
    bool equals(const CCPoint& target) const { return x == target.x && y == target.y; }
    // Each axis is checked on its own, limit included: with variance 1, (0,0) matches (1,1)
    // although they lie about 1.41 apart.
    bool fuzzyEquals(const CCPoint& target, float variance) const
    {
        return std::fabs(x - target.x) <= variance && std::fabs(y - target.y) <= variance;
    }
    CCPoint operator+(const CCPoint& r) const { return CCPoint(x + r.x, y + r.y); }
    CCPoint operator-(const CCPoint& r) const { return CCPoint(x - r.x, y - r.y); }
    CCPoint operator-() const { return CCPoint(-x, -y); }
    CCPoint operator*(float a) const { return CCPoint(x * a, y * a); }
    CCPoint operator/(float a) const { return CCPoint(x / a, y / a); }
    bool operator==(const CCPoint& r) const { return equals(r); }
    bool operator!=(const CCPoint& r) const { return !equals(r); }
    float getLength() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when lengths are only compared; compare it with the squared limit.
    float getLengthSq() const { return x * x + y * y; }
    float getDistance(const CCPoint& o) const { return (*this - o).getLength(); }
    float getAngle() const { return std::atan2(y, x); }
    float dot(const CCPoint& o) const { return x * o.x + y * o.y; }
    float cross(const CCPoint& o) const { return x * o.y - y * o.x; }
    CCPoint normalize() const
    {
        float l = getLength();
        // A zero-length vector has no direction, so it becomes (1,0) instead of dividing by zero;
        // callers always get a direction to use.
        return l == 0.f ? CCPoint(1.f, 0.f) : CCPoint(x / l, y / l);
    }
    // Multiplies the two as complex numbers, adding their angles and multiplying their lengths.
    // (2,0) rotated by (0,1) gives (0,2), a quarter turn; pass a unit vector to keep the length.
    CCPoint rotate(const CCPoint& o) const { return CCPoint(x * o.x - y * o.y, x * o.y + y * o.x); }
    // alpha is not clamped: from (0,0) to (10,20), 0.25 gives (2.5,5) and 2 overshoots to (20,40).
    CCPoint lerp(const CCPoint& o, float alpha) const { return *this * (1.f - alpha) + o * alpha; }
};

class CCSize {
public:
    float width = 0.f;
    float height = 0.f;
    CCSize() = default;
    CCSize(float w, float h) : width(w), height(h) {}
    explicit CCSize(const CCPoint& p) : width(p.x), height(p.y) {}
    void setSize(float w, float h)
    {
        width = w;
        height = h;
    }
    bool equals(const CCSize& t) const { return width == t.width && height == t.height; }
    bool operator==(const CCSize& r) const { return equals(r); }
    bool operator!=(const CCSize& r) const { return !equals(r); }
    CCSize operator*(float a) const { return CCSize(width * a, height * a); }
    CCSize operator/(float a) const { return CCSize(width / a, height / a); }
    CCSize operator+(const CCSize& r) const { return CCSize(width + r.width, height + r.height); }
    CCSize operator-(const CCSize& r) const { return CCSize(width - r.width, height - r.height); }
};

inline CCPoint::CCPoint(const CCSize& size) : x(size.width), y(size.height) {}

class CCRect {
public:
    CCPoint origin;
    CCSize size;
    CCRect() = default;
    CCRect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    void setRect(float x, float y, float w, float h)
    {
        origin.setPoint(x, y);
        size.setSize(w, h);
    }
    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2.f; }
    // Assumes a width that is not negative; otherwise this falls below getMinX and containsPoint
    // rejects every point. The height works the same way.
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2.f; }
    float getMaxY() const { return origin.y + size.height; }
    bool equals(const CCRect& r) const { return origin.equals(r.origin) && size.equals(r.size); }
    bool operator==(const CCRect& r) const { return equals(r); }
    bool operator!=(const CCRect& r) const { return !equals(r); }
    // Edges included, as the engine's hit tests expect.
    bool containsPoint(const CCPoint& p) const
    {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // True unless one rectangle lies wholly past the other on some axis. Shared edges count: x
    // ranges 0..10 and 10..15 meet, because 10 < 10 is false.
    bool intersectsRect(const CCRect& r) const
    {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
};

// The casts let int and double arguments through without narrowing warnings, and the cocos2d
// prefix makes the macros usable outside the namespace.
#define CCPointMake(x, y) cocos2d::CCPoint((float)(x), (float)(y))
#define CCSizeMake(w, h) cocos2d::CCSize((float)(w), (float)(h))
#define CCRectMake(x, y, w, h) cocos2d::CCRect((float)(x), (float)(y), (float)(w), (float)(h))

// A const object at namespace scope is private to its source file unless declared extern first, so
// the defining file must include this header.
extern const CCPoint CCPointZero;
extern const CCSize CCSizeZero;
extern const CCRect CCRectZero;

// "{x,y}", "{w,h}", "{{x,y},{w,h}}"; malformed text gives zero.
CCPoint CCPointFromString(const char* pszContent);
CCSize CCSizeFromString(const char* pszContent);
CCRect CCRectFromString(const char* pszContent);

NS_CC_END
