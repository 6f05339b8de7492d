#pragma once
// Immediate drawing of points, lines and polygons in the current node's
// space, for code that overrides draw(). Two levels:
//  - the ccDraw* functions, with a current colour, point size and line width;
//  - a small stand-in for the GL calls such code makes: the program
//    "ShaderPosition_uColor" from the shader cache with its uniforms "u_color"
//    (RGBA, 0..1) and "u_pointSize" (pixels), ccGLDrawArrays over an array of
//    2D positions, ccGLLineWidth, ccGLGetError and the draw-count statistics
//    (CC_INCREMENT_GL_DRAWS).
// Line widths and point sizes are in frame pixels, as GL's are.
#include "base/CCObject.h"
#include "base/ccTypes.h"

#ifndef GL_POINTS
#define GL_POINTS 0x0000
#define GL_LINES 0x0001
#define GL_LINE_LOOP 0x0002
#define GL_LINE_STRIP 0x0003
#define GL_TRIANGLES 0x0004
#define GL_TRIANGLE_STRIP 0x0005
#define GL_TRIANGLE_FAN 0x0006
#endif
#ifndef GL_NO_ERROR
#define GL_NO_ERROR 0
#define GL_INVALID_ENUM 0x0500
#define GL_INVALID_VALUE 0x0501
#define GL_INVALID_OPERATION 0x0502
#endif

#define kCCShader_Position_uColor "ShaderPosition_uColor"
#define kCCUniformColor_s "u_color"
#define kCCUniformPointSize_s "u_pointSize"

NS_CC_BEGIN

// ---- ccDraw* ----
void ccDrawInit();
void ccDrawFree();
void ccDrawColor4F(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
void ccDrawColor4B(GLubyte r, GLubyte g, GLubyte b, GLubyte a);
void ccPointSize(GLfloat pointSize);
// Not in the 2.x API (it used glLineWidth): the width of ccDraw* lines.
void ccLineWidth(GLfloat width);
void ccDrawPoint(const CCPoint& point);
void ccDrawPoints(const CCPoint* points, unsigned int numberOfPoints);
void ccDrawLine(const CCPoint& origin, const CCPoint& destination);
void ccDrawRect(CCPoint origin, CCPoint destination);
void ccDrawSolidRect(CCPoint origin, CCPoint destination, ccColor4F color);
void ccDrawPoly(const CCPoint* vertices, unsigned int numOfVertices, bool closePolygon);
// Convex polygons only (drawn as a fan from the first point).
void ccDrawSolidPoly(const CCPoint* poli, unsigned int numberOfPoints, ccColor4F color);
void ccDrawCircle(const CCPoint& center, float radius, float angle, unsigned int segments, bool drawLineToCenter);

// ---- the GL stand-in ----
// A drawing program. Only "ShaderPosition_uColor" exists: one colour for
// everything drawn, and a point size.
class CCGLProgram : public CCObject {
public:
    // The location of a uniform, or -1 when the program has none by that name.
    GLint getUniformLocationForName(const char* name) const;
    // Makes this the program ccGLDrawArrays draws with.
    void use();
    void setUniformsForBuiltins() {}
    void setUniformLocationWith4fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4);
    void setUniformLocationWith1f(GLint location, GLfloat f1);

    ccColor4F getColor() const { return m_color; }
    float getPointSize() const { return m_pointSize; }

    enum { kUniformColor = 0, kUniformPointSize = 1 };

private:
    ccColor4F m_color = {1.f, 1.f, 1.f, 1.f};
    float m_pointSize = 1.f;
};

class CCShaderCache : public CCObject {
public:
    static CCShaderCache* sharedShaderCache();
    static void purgeSharedShaderCache();
    // Null (and a log line) for an unknown key.
    CCGLProgram* programForKey(const char* key);

private:
    CCGLProgram* m_pPositionUColor = nullptr;
};

// glDrawArrays for 2D positions with the program in use. Modes: GL_POINTS,
// GL_LINES, GL_LINE_STRIP, GL_LINE_LOOP, GL_TRIANGLES, GL_TRIANGLE_STRIP,
// GL_TRIANGLE_FAN. Errors are kept for ccGLGetError, as GL does.
void ccGLDrawArrays(GLenum mode, const ccVertex2F* vertices, GLsizei count);
void ccGLDrawArrays(GLenum mode, const CCPoint* vertices, GLsizei count);
void ccGLLineWidth(GLfloat width);
GLfloat ccGLGetLineWidth();
// The oldest pending error, then GL_NO_ERROR once none is left.
GLenum ccGLGetError();

// Draw-count statistics: draws since the frame began.
void ccIncrementDraws(unsigned int n);
unsigned int ccGetNumberOfDraws();

NS_CC_END

#define CC_INCREMENT_GL_DRAWS(__n__) cocos2d::ccIncrementDraws(__n__)
