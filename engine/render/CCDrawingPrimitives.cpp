/*
 * Turns immediate drawing calls, in ccDraw* or GL style, into points, lines and triangle lists for
 * CCRenderer. Both styles meet in drawArrays, which splits the vertices by mode. The ccDraw*
 * outlines and points take colour and point size from the shared state, while ccGLDrawArrays takes
 * them from the program in use; the line width is common to both. Settings last until they are set
 * again. GL-style drawing needs a program made current first and queues its errors for
 * ccGLGetError, whereas ccDraw* calls return silently on missing or too few points.
 */
#include "render/CCDrawingPrimitives.h"

#include <cmath>
#include <cstring>
#include <deque>
#include <vector>

#include "base/CCDirector.h"
#include "platform/CCCommon.h"
#include "render/CCRenderer.h"

NS_CC_BEGIN

namespace {

struct DrawState {
    ccColor4F color = {1.f, 1.f, 1.f, 1.f};
    float pointSize = 1.f;
    float lineWidth = 1.f;  // shared by ccDraw* and ccGLLineWidth, as GL's one width is
    // Not retained here; purgeSharedShaderCache clears it when it points to the cache's own
    // program.
    CCGLProgram* program = nullptr;
    std::deque<GLenum> errors;
    // Points of the last circle, kept so that the next one can reuse the memory.
    std::vector<CCPoint> scratch;
};

DrawState& state()
{
    static DrawState s;
    return s;
}

void recordError(GLenum e)
{
    // GL keeps one flag per kind of error; a short queue is enough here.
    if (state().errors.size() < 8) state().errors.push_back(e);
}

// Null until the renderer is ready, which makes the drawing helpers skip their work.
CCRenderer* renderer()
{
    CCRenderer* r = CCRenderer::sharedRenderer();
    return r->isReady() ? r : nullptr;
}

// Draws an indexed triangle list in one colour. All vertexCount points are handed over, even those
// no index uses; without a texture the coordinates can all be 0,0.
void fillTriangles(const CCPoint* pts, const int* indices, int indexCount, int vertexCount, const ccColor4F& c)
{
    CCRenderer* r = renderer();
    if (!r || indexCount < 3) return;
    std::vector<ccV2F_C4B_T2F> verts((size_t)vertexCount);
    const ccColor4B cb = ccc4BFromccc4F(c);
    for (int i = 0; i < vertexCount; ++i) verts[(size_t)i] = {vertex2(pts[i].x, pts[i].y), cb, tex2(0, 0)};
    const ccBlendFunc blend = {CC_BLEND_SRC, CC_BLEND_DST};
    r->drawTriangles(nullptr, verts.data(), vertexCount, indices, indexCount, blend);
}

void drawArrays(GLenum mode, const CCPoint* p, int n, const ccColor4F& c, float pointSize, float lineWidth)
{
    CCRenderer* r = renderer();
    if (!r || n <= 0) return;
    std::vector<int> idx;
    switch (mode) {
    case GL_POINTS:
        for (int i = 0; i < n; ++i) r->drawPoint(p[i], pointSize, c);
        break;
    case GL_LINES:
        // Points pair up without sharing: five points give two lines and the fifth is left out.
        for (int i = 0; i + 1 < n; i += 2) r->drawLine(p[i], p[i + 1], lineWidth, c);
        break;
    case GL_LINE_STRIP:
        if (n >= 2) r->drawPolyLine(p, n, false, lineWidth, c);
        break;
    case GL_LINE_LOOP:
        if (n >= 2) r->drawPolyLine(p, n, true, lineWidth, c);
        break;
    case GL_TRIANGLES:
        // Only full triples count, so seven points give two triangles and the last point is
        // unused.
        for (int i = 0; i + 2 < n; i += 3) idx.insert(idx.end(), {i, i + 1, i + 2});
        fillTriangles(p, idx.data(), (int)idx.size(), n, c);
        break;
    case GL_TRIANGLE_STRIP:
        // Odd triangles swap their first two corners to keep the same winding throughout: four
        // points give 0,1,2 and then 2,1,3.
        for (int i = 0; i + 2 < n; ++i) {
            if (i % 2 == 0)
                idx.insert(idx.end(), {i, i + 1, i + 2});
            else
                idx.insert(idx.end(), {i + 1, i, i + 2});
        }
        fillTriangles(p, idx.data(), (int)idx.size(), n, c);
        break;
    case GL_TRIANGLE_FAN:
        // Every triangle starts at point 0: five points give 0,1,2, then 0,2,3, then 0,3,4.
        for (int i = 1; i + 1 < n; ++i) idx.insert(idx.end(), {0, i, i + 1});
        fillTriangles(p, idx.data(), (int)idx.size(), n, c);
        break;
    default:
        break;
    }
    CCDirector::markDirty();
}

// The seven modes are numbered 0 to 6 without gaps, so one comparison against the last is enough.
bool isDrawMode(GLenum mode) { return mode <= GL_TRIANGLE_FAN; }

}  // namespace

// ---- ccDraw* ----

void ccDrawInit() {}

void ccDrawFree() {}

void ccDrawColor4F(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { state().color = ccc4f(r, g, b, a); }

void ccDrawColor4B(GLubyte r, GLubyte g, GLubyte b, GLubyte a)
{
    state().color = ccc4f(r / 255.f, g / 255.f, b / 255.f, a / 255.f);
}

void ccPointSize(GLfloat pointSize) { state().pointSize = pointSize; }

void ccLineWidth(GLfloat width) { state().lineWidth = width; }

void ccDrawPoint(const CCPoint& point) { ccDrawPoints(&point, 1); }

void ccDrawPoints(const CCPoint* points, unsigned int numberOfPoints)
{
    if (!points || numberOfPoints == 0) return;
    drawArrays(GL_POINTS, points, (int)numberOfPoints, state().color, state().pointSize, state().lineWidth);
    // Adds one per call, however many points were passed, and even if the renderer was not ready.
    CC_INCREMENT_GL_DRAWS(1);
}

void ccDrawLine(const CCPoint& origin, const CCPoint& destination)
{
    const CCPoint pts[2] = {origin, destination};
    drawArrays(GL_LINES, pts, 2, state().color, state().pointSize, state().lineWidth);
    CC_INCREMENT_GL_DRAWS(1);
}

void ccDrawRect(CCPoint origin, CCPoint destination)
{
    // The corners go around the outline, as a loop or fan needs: (0,0) and (4,3) give (0,0),
    // (4,0), (4,3), (0,3).
    const CCPoint pts[4] = {origin, CCPoint(destination.x, origin.y), destination, CCPoint(origin.x, destination.y)};
    ccDrawPoly(pts, 4, true);
}

void ccDrawSolidRect(CCPoint origin, CCPoint destination, ccColor4F color)
{
    const CCPoint pts[4] = {origin, CCPoint(destination.x, origin.y), destination, CCPoint(origin.x, destination.y)};
    ccDrawSolidPoly(pts, 4, color);
}

void ccDrawPoly(const CCPoint* vertices, unsigned int numOfVertices, bool closePolygon)
{
    if (!vertices || numOfVertices < 2) return;
    drawArrays(closePolygon ? GL_LINE_LOOP : GL_LINE_STRIP, vertices, (int)numOfVertices, state().color,
               state().pointSize, state().lineWidth);
    CC_INCREMENT_GL_DRAWS(1);
}

void ccDrawSolidPoly(const CCPoint* poli, unsigned int numberOfPoints, ccColor4F color)
{
    if (!poli || numberOfPoints < 3) return;
    drawArrays(GL_TRIANGLE_FAN, poli, (int)numberOfPoints, color, state().pointSize, state().lineWidth);
    CC_INCREMENT_GL_DRAWS(1);
}

// Places the points evenly from angle, in radians. With four segments and angle 0 they lie at 0,
// 90, 180 and 270 degrees; the full turn is not repeated, as the line loop closes itself.
void ccDrawCircle(const CCPoint& center, float radius, float angle, unsigned int segments, bool drawLineToCenter)
{
    if (segments == 0) return;
    std::vector<CCPoint>& pts = state().scratch;
    pts.clear();
    const float step = 2.f * 3.14159265358979f / (float)segments;
    for (unsigned int i = 0; i < segments; ++i) {
        const float a = angle + step * (float)i;
        pts.emplace_back(center.x + radius * std::cos(a), center.y + radius * std::sin(a));
    }
    if (drawLineToCenter) {
        // A strip does not close itself, so the first point comes again before the line to the
        // centre: four segments make six points.
        pts.push_back(pts.front());
        pts.push_back(center);
        drawArrays(GL_LINE_STRIP, pts.data(), (int)pts.size(), state().color, state().pointSize, state().lineWidth);
    } else {
        drawArrays(GL_LINE_LOOP, pts.data(), (int)pts.size(), state().color, state().pointSize, state().lineWidth);
    }
    CC_INCREMENT_GL_DRAWS(1);
}

// ---- the GL stand-in ----

GLint CCGLProgram::getUniformLocationForName(const char* name) const
{
    if (!name) return -1;
    if (std::strcmp(name, kCCUniformColor_s) == 0) return kUniformColor;
    if (std::strcmp(name, kCCUniformPointSize_s) == 0) return kUniformPointSize;
    return -1;
}

void CCGLProgram::use() { state().program = this; }

// Reads the first four floats only, even when numberOfArrays is larger. A wrong location or
// missing data queues an error and leaves the colour as it was.
void CCGLProgram::setUniformLocationWith4fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays)
{
    if (location == -1) return;  // GL ignores location -1 silently
    if (location != kUniformColor || !floats || numberOfArrays == 0) {
        recordError(GL_INVALID_OPERATION);
        return;
    }
    m_color = ccc4f(floats[0], floats[1], floats[2], floats[3]);
}

void CCGLProgram::setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4)
{
    const GLfloat v[4] = {f1, f2, f3, f4};
    setUniformLocationWith4fv(location, v, 1);
}

void CCGLProgram::setUniformLocationWith1f(GLint location, GLfloat f1)
{
    if (location == -1) return;
    if (location != kUniformPointSize) {
        recordError(GL_INVALID_OPERATION);
        return;
    }
    m_pointSize = f1;
}

static CCShaderCache* s_sharedShaderCache = nullptr;

CCShaderCache* CCShaderCache::sharedShaderCache()
{
    if (!s_sharedShaderCache) s_sharedShaderCache = new CCShaderCache();
    return s_sharedShaderCache;
}

void CCShaderCache::purgeSharedShaderCache()
{
    if (!s_sharedShaderCache) return;
    // The current program must be forgotten before the cache gives up its reference, or state()
    // could keep a pointer to a deleted object.
    if (state().program == s_sharedShaderCache->m_pPositionUColor) state().program = nullptr;
    CC_SAFE_RELEASE(s_sharedShaderCache->m_pPositionUColor);
    s_sharedShaderCache->release();
    s_sharedShaderCache = nullptr;
}

CCGLProgram* CCShaderCache::programForKey(const char* key)
{
    if (key && std::strcmp(key, kCCShader_Position_uColor) == 0) {
        // The cache owns this reference and hands out the same program each time, so a colour set
        // by one user stays for the next.
        if (!m_pPositionUColor) m_pPositionUColor = new CCGLProgram();
        return m_pPositionUColor;
    }
    CCLog("CCShaderCache: no program named %s", key ? key : "(null)");
    return nullptr;
}

void ccGLDrawArrays(GLenum mode, const CCPoint* vertices, GLsizei count)
{
    // Checks run in the order mode, count, program, and the first failure is the only one queued.
    // A count of 0 still needs a program in use.
    if (!isDrawMode(mode)) {
        recordError(GL_INVALID_ENUM);
        return;
    }
    if (count < 0) {
        recordError(GL_INVALID_VALUE);
        return;
    }
    CCGLProgram* program = state().program;
    if (!program) {
        recordError(GL_INVALID_OPERATION);
        return;
    }
    if (count == 0 || !vertices) return;
    drawArrays(mode, vertices, count, program->getColor(), program->getPointSize(), state().lineWidth);
}

void ccGLDrawArrays(GLenum mode, const ccVertex2F* vertices, GLsizei count)
{
    std::vector<CCPoint> pts;
    if (vertices && count > 0) {
        pts.reserve((size_t)count);
        for (GLsizei i = 0; i < count; ++i) pts.emplace_back(vertices[i].x, vertices[i].y);
    }
    // The count is passed on unchanged so that the other overload judges it: -1 copies nothing
    // here and is refused there.
    ccGLDrawArrays(mode, pts.empty() ? nullptr : pts.data(), count);
}

void ccGLLineWidth(GLfloat width)
{
    // Written as a negation so that NaN is refused along with zero and negative widths.
    if (!(width > 0.f)) {
        recordError(GL_INVALID_VALUE);
        return;
    }
    state().lineWidth = width;
}

GLfloat ccGLGetLineWidth() { return state().lineWidth; }

GLenum ccGLGetError()
{
    // Each call removes one error, so clearing the queue means calling until GL_NO_ERROR comes
    // back.
    if (state().errors.empty()) return GL_NO_ERROR;
    GLenum e = state().errors.front();
    state().errors.pop_front();
    return e;
}

void ccIncrementDraws(unsigned int n) { CCRenderer::sharedRenderer()->addDrawCalls(n); }

unsigned int ccGetNumberOfDraws() { return CCRenderer::sharedRenderer()->getDrawCalls(); }

NS_CC_END
