/*
 * Defines the plain value types that drawing code passes around: colours, vertices, quads, blend
 * functions and a few enums. They are aggregates without constructors, so small inline helpers
 * build, compare and convert them. Because braces fill fields by position, field order matters to
 * every initializer.
 */
#pragma once
#include <cstdint>
#include "base/CCGeometry.h"

// Aliases for the GL scalar types, at global scope as in a GL header, so the structs below need
// none.
typedef unsigned int GLenum;
typedef unsigned char GLubyte;
typedef float GLfloat;
typedef int GLint;
typedef unsigned int GLuint;
typedef short GLshort;
typedef unsigned short GLushort;
typedef int GLsizei;
typedef unsigned char GLboolean;

NS_CC_BEGIN

struct ccColor3B {
    // Channels run from 0 to 255.
    GLubyte r, g, b;
};
inline ccColor3B ccc3(GLubyte r, GLubyte g, GLubyte b) { return ccColor3B{r, g, b}; }
inline bool operator==(const ccColor3B& a, const ccColor3B& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
inline bool operator!=(const ccColor3B& a, const ccColor3B& b) { return !(a == b); }

// static const gives each source file that includes this its own copy, so no separate definition
// is needed.
static const ccColor3B ccWHITE = {255, 255, 255};
static const ccColor3B ccYELLOW = {255, 255, 0};
static const ccColor3B ccBLUE = {0, 0, 255};
static const ccColor3B ccGREEN = {0, 255, 0};
static const ccColor3B ccRED = {255, 0, 0};
static const ccColor3B ccMAGENTA = {255, 0, 255};
static const ccColor3B ccBLACK = {0, 0, 0};
static const ccColor3B ccORANGE = {255, 127, 0};
static const ccColor3B ccGRAY = {166, 166, 166};

struct ccColor4B {
    GLubyte r, g, b, a;
};
// The last parameter is the opacity and ends up in the field a.
inline ccColor4B ccc4(GLubyte r, GLubyte g, GLubyte b, GLubyte o) { return ccColor4B{r, g, b, o}; }
inline bool operator==(const ccColor4B& a, const ccColor4B& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

struct ccColor4F {
    GLfloat r, g, b, a;
};
inline ccColor4F ccc4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { return ccColor4F{r, g, b, a}; }
// Maps 0..255 to 0..1 and sets alpha to 1, as the source colour has none: 255 becomes 1.0 and 51
// becomes 0.2.
inline ccColor4F ccc4FFromccc3B(ccColor3B c) { return ccColor4F{c.r / 255.f, c.g / 255.f, c.b / 255.f, 1.f}; }
inline ccColor4F ccc4FFromccc4B(ccColor4B c) { return ccColor4F{c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f}; }
inline ccColor4B ccc4BFromccc4F(ccColor4F c)
{
    // The cast drops the fraction, so 0.5 gives 127.5 and is stored as 127. Channels must lie in
    // 0..1, as nothing is clamped here.
    return ccColor4B{(GLubyte)(c.r * 255), (GLubyte)(c.g * 255), (GLubyte)(c.b * 255), (GLubyte)(c.a * 255)};
}
// Compares floats exactly, so colours that differ by a rounding error are unequal.
inline bool ccc4FEqual(ccColor4F a, ccColor4F b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

struct ccVertex2F {
    GLfloat x, y;
};
inline ccVertex2F vertex2(float x, float y) { return ccVertex2F{x, y}; }
struct ccVertex3F {
    GLfloat x, y, z;
};
inline ccVertex3F vertex3(float x, float y, float z) { return ccVertex3F{x, y, z}; }
struct ccTex2F {
    GLfloat u, v;
};
inline ccTex2F tex2(float u, float v) { return ccTex2F{u, v}; }

struct ccPointSprite {
    ccVertex2F pos;
    ccColor4B color;
    GLfloat size;
};

// One vertex with colour and texture coordinates (2D).
struct ccV2F_C4B_T2F {
    // Position comes first, then colour, then texture coordinates; the variants below keep this
    // order and change the field types.
    ccVertex2F vertices;
    ccColor4B colors;
    ccTex2F texCoords;
};
struct ccV2F_C4F_T2F {
    ccVertex2F vertices;
    ccColor4F colors;
    ccTex2F texCoords;
};
struct ccV3F_C4B_T2F {
    ccVertex3F vertices;
    ccColor4B colors;
    ccTex2F texCoords;
};
struct ccV2F_C4B_T2F_Triangle {
    ccV2F_C4B_T2F a, b, c;
};
struct ccV2F_C4B_T2F_Quad {
    // The corners start at the bottom left here, unlike in ccV3F_C4B_T2F_Quad, so positional
    // initializers cannot be shared between the two.
    ccV2F_C4B_T2F bl, br, tl, tr;
};
// Vertex order of a sprite quad: top-left, bottom-left, top-right, bottom-right.
struct ccV3F_C4B_T2F_Quad {
    ccV3F_C4B_T2F tl, bl, tr, br;
};
struct ccT2F_Quad {
    // Same corner order as ccV2F_C4B_T2F_Quad, with texture coordinates alone.
    ccTex2F bl, br, tl, tr;
};

struct ccBlendFunc {
    // Factors for the incoming colour and for the one already drawn.
    GLenum src;
    GLenum dst;
};
inline bool operator==(const ccBlendFunc& a, const ccBlendFunc& b) { return a.src == b.src && a.dst == b.dst; }
inline bool operator!=(const ccBlendFunc& a, const ccBlendFunc& b) { return !(a == b); }
// Source * 1 + destination * 0: the new colour replaces the old one, whatever its alpha.
static const ccBlendFunc kCCBlendFuncDisable = {GL_ONE, GL_ZERO};

enum CCVerticalTextAlignment {
    kCCVerticalTextAlignmentTop,
    kCCVerticalTextAlignmentCenter,
    kCCVerticalTextAlignmentBottom,
};
enum CCTextAlignment {
    kCCTextAlignmentLeft,
    kCCTextAlignmentCenter,
    kCCTextAlignmentRight,
};

struct ccAnimationFrameData {
    ccT2F_Quad texCoords;
    float delay;
    CCSize size;
};

enum ccResolutionPolicy {
    kResolutionExactFit,
    kResolutionNoBorder,
    kResolutionShowAll,
    kResolutionFixedHeight,
    kResolutionFixedWidth,
    kResolutionUnKnown,
};
typedef ccResolutionPolicy ResolutionPolicy;

enum TargetPlatform {
    kTargetWindows,
    kTargetLinux,
    kTargetMacOS,
    kTargetAndroid,
    kTargetIphone,
    kTargetIpad,
    kTargetBlackBerry,
    kTargetNaCl,
    kTargetEmscripten,
    kTargetTizen,
    kTargetWinRT,
    kTargetWP8,
};

enum ccLanguageType {
    // Values count up from 0 to 11 for kLanguageArabic, so an entry inserted in the middle
    // renumbers those after it.
    kLanguageEnglish = 0,
    kLanguageChinese,
    kLanguageFrench,
    kLanguageItalian,
    kLanguageGerman,
    kLanguageSpanish,
    kLanguageRussian,
    kLanguageKorean,
    kLanguageJapanese,
    kLanguageHungarian,
    kLanguagePortuguese,
    kLanguageArabic,
};

NS_CC_END
