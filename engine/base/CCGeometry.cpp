/*
 * Reads points, sizes and rectangles from brace-delimited text, and works out where two lines
 * cross. The three text readers share one parser, ask it for two or four floats and fall back to
 * the zero constant when it refuses. The segment test and the crossing point both build on the
 * fractions that ccpLineIntersect writes.
 */
#include "base/CCGeometry.h"
#include <cstdlib>
#include <string>
#include <vector>
#include "base/CCPointExtension.h"

NS_CC_BEGIN

const CCPoint CCPointZero = CCPoint(0, 0);
const CCSize CCSizeZero = CCSize(0, 0);
const CCRect CCRectZero = CCRect(0, 0, 0, 0);

namespace {
// Numbers inside the braces of "{a,b}" or "{{a,b},{c,d}}", in order; false
// when the braces do not balance or a number is not one.
bool parseNumbers(const char* text, std::vector<float>& out, int expected)
{
    out.clear();
    if (!text) return false;
    std::string s(text);
    int depth = 0;
    std::string cur;
    // Turns the text gathered in cur into one float. strtof must use up all of it once outer
    // blanks are gone, so "1.5x" fails, as does the empty slot in "{1,}".
    auto flush = [&]() -> bool {
        size_t b = cur.find_first_not_of(" \t\r\n");
        size_t e = cur.find_last_not_of(" \t\r\n");
        if (b == std::string::npos) return false;
        std::string num = cur.substr(b, e - b + 1);
        char* end = nullptr;
        float v = std::strtof(num.c_str(), &end);
        if (end == num.c_str() || *end != '\0') return false;
        out.push_back(v);
        cur.clear();
        return true;
    };
    // True while a number is owed before the next comma or closing brace. In "{{1,2},{3,4}}" each
    // inner closing brace clears it, so the comma between the groups and the last brace read no
    // number.
    bool pending = false;
    for (char c : s) {
        if (c == '{') {
            ++depth;
            cur.clear();
            pending = true;
        } else if (c == '}') {
            if (pending && !flush()) return false;
            pending = false;
            if (--depth < 0) return false;
        } else if (c == ',') {
            if (pending) {
                if (!flush()) return false;
                pending = true;
            }
        } else if (depth > 0) {
            cur.push_back(c);
        } else if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
            return false;
        }
    }
    return depth == 0 && (int)out.size() == expected;
}
}  // namespace

CCPoint CCPointFromString(const char* pszContent)
{
    std::vector<float> v;
    if (!parseNumbers(pszContent, v, 2)) return CCPointZero;
    return CCPoint(v[0], v[1]);
}

CCSize CCSizeFromString(const char* pszContent)
{
    std::vector<float> v;
    if (!parseNumbers(pszContent, v, 2)) return CCSizeZero;
    return CCSize(v[0], v[1]);
}

CCRect CCRectFromString(const char* pszContent)
{
    std::vector<float> v;
    if (!parseNumbers(pszContent, v, 4)) return CCRectZero;
    return CCRect(v[0], v[1], v[2], v[3]);
}

// S and T are fractions along AB and CD, not limited to 0..1. With A (0,0), B (4,0), C (1,-1), D
// (1,1), denom is 8, S 0.25 and T 0.5. Use them only on true: a zero-length line leaves them
// unwritten, parallel lines leave them undivided.
bool ccpLineIntersect(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D, float* S, float* T)
{
    if ((A.x == B.x && A.y == B.y) || (C.x == D.x && C.y == D.y)) return false;
    const float BAx = B.x - A.x, BAy = B.y - A.y;
    const float DCx = D.x - C.x, DCy = D.y - C.y;
    const float ACx = A.x - C.x, ACy = A.y - C.y;
    const float denom = DCy * BAx - DCx * BAy;
    *S = DCx * ACy - DCy * ACx;
    *T = BAx * ACy - BAy * ACx;
    if (denom == 0) return false;
    *S = *S / denom;
    *T = *T / denom;
    return true;
}

bool ccpSegmentIntersect(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D)
{
    float S, T;
    // The call comes first because S and T hold nothing usable until it succeeds. Segments that
    // merely touch at an end point count; parallel ones do not, even when they overlap.
    return ccpLineIntersect(A, B, C, D, &S, &T) && S >= 0.f && S <= 1.f && T >= 0.f && T <= 1.f;
}

CCPoint ccpIntersectPoint(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D)
{
    float S, T;
    if (ccpLineIntersect(A, B, C, D, &S, &T)) return CCPoint(A.x + S * (B.x - A.x), A.y + S * (B.y - A.y));
    // Also a valid crossing at the origin, so the result alone does not tell the two cases apart.
    return CCPointZero;
}

NS_CC_END
