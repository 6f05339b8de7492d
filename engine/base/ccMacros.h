/*
 * Collects the macros that the engine's classes are written with: namespace brackets, null-checked
 * memory and reference helpers, unit conversions, and generators for create functions and
 * properties. The property generators expand inside a class body, where they declare a protected
 * field and public accessors. Blend factor constants are supplied when no GL header has defined
 * them.
 */
#pragma once
// Namespace, memory and creation macros of the engine's API.
#include <cassert>
#include <climits>
#include <cstdlib>

// The opening brace is closed by NS_CC_END, so the two must be used in pairs.
#define NS_CC_BEGIN namespace cocos2d {
#define NS_CC_END }
#define USING_NS_CC using namespace cocos2d

// One line per macro reads better than the formatter's blocks.
// clang-format off
#define CC_SAFE_DELETE(p) do { delete (p); (p) = nullptr; } while (0)
// For memory from new[]; delete[] accepts null, so no test is needed. The argument is evaluated
// twice and must be an assignable expression without side effects.
#define CC_SAFE_DELETE_ARRAY(p) do { delete[] (p); (p) = nullptr; } while (0)
// The do/while (0) wrapper makes the body a single statement, so the macro works with a semicolon
// in an unbraced if/else.
#define CC_SAFE_FREE(p) do { if (p) { free(p); (p) = nullptr; } } while (0)
// The pointer keeps its value after the release; the variant below also clears it, for fields that
// are used again later.
#define CC_SAFE_RELEASE(p) do { if (p) { (p)->release(); } } while (0)
#define CC_SAFE_RELEASE_NULL(p) do { if (p) { (p)->release(); (p) = nullptr; } } while (0)
// Adds a reference that the caller must balance with a release.
#define CC_SAFE_RETAIN(p) do { if (p) { (p)->retain(); } } while (0)
// Has no do/while wrapper because the break would then leave the wrapper instead of the caller's
// loop. Being a bare if, it would capture an else written right after it.
#define CC_BREAK_IF(cond) if (cond) break
// clang-format on

#define CCAssert(cond, msg) assert((cond) && (msg))
// Evaluates the name and discards it, which silences the warning about an unused parameter.
#define CC_UNUSED_PARAM(unusedparam) (void)(unusedparam)

// The factor is pi / 180, so 180 degrees give about 3.14159.
#define CC_DEGREES_TO_RADIANS(__ANGLE__) ((__ANGLE__)*0.01745329252f)
// The factor is 180 / pi, the inverse of the one above.
#define CC_RADIANS_TO_DEGREES(__ANGLE__) ((__ANGLE__)*57.29577951f)
// With a fixed scale of 1, points and pixels are the same unit, which is why the conversions below
// return their argument unchanged.
#define CC_CONTENT_SCALE_FACTOR() 1.0f
#define CC_RECT_PIXELS_TO_POINTS(r) (r)
#define CC_RECT_POINTS_TO_PIXELS(r) (r)
#define CC_POINT_PIXELS_TO_POINTS(p) (p)
#define CC_POINT_POINTS_TO_PIXELS(p) (p)
#define CC_SIZE_PIXELS_TO_POINTS(s) (s)
#define CC_SIZE_POINTS_TO_PIXELS(s) (s)
#define CC_REPEAT_FOREVER (UINT_MAX - 1)
// A marker, not a real count: CCTimer compares its repeat value with this one and then ignores the
// number of calls made.
#define kCCRepeatForever (UINT_MAX - 1)

// Two-step creation: construct, init, autorelease; null when init fails.
#define CREATE_FUNC(__TYPE__)            \
    static __TYPE__* create()            \
    {                                    \
        __TYPE__* pRet = new __TYPE__(); \
        if (pRet && pRet->init()) {      \
            pRet->autorelease();         \
            return pRet;                 \
        }                                \
        delete pRet;                     \
        return nullptr;                  \
    }

#define NODE_FUNC(__TYPE__) CREATE_FUNC(__TYPE__)

// Declares the getter without a body, so the class must define it. Access is public after the
// expansion, and a type containing a comma needs a typedef, because the comma would split the
// macro argument.
#define CC_PROPERTY_READONLY(varType, varName, funName) \
protected:                                              \
    varType varName;                                    \
                                                        \
public:                                                 \
    virtual varType get##funName(void);

// The getter returns a reference, which avoids a copy but is valid only as long as the object
// lives.
#define CC_PROPERTY_READONLY_PASS_BY_REF(varType, varName, funName) \
protected:                                                          \
    varType varName;                                                \
                                                                    \
public:                                                             \
    virtual const varType& get##funName(void);

// Both accessors are virtual and need definitions in the class, which leaves room for work beyond
// a plain assignment.
#define CC_PROPERTY(varType, varName, funName) \
protected:                                     \
    varType varName;                           \
                                               \
public:                                        \
    virtual varType get##funName(void);        \
    virtual void set##funName(varType var);

#define CC_PROPERTY_PASS_BY_REF(varType, varName, funName) \
protected:                                                 \
    varType varName;                                       \
                                                           \
public:                                                    \
    virtual const varType& get##funName(void);             \
    virtual void set##funName(const varType& var);

// Unlike CC_PROPERTY_READONLY, the getter is defined in place and is const.
#define CC_SYNTHESIZE_READONLY(varType, varName, funName) \
protected:                                                \
    varType varName;                                      \
                                                          \
public:                                                   \
    virtual varType get##funName(void) const { return varName; }

#define CC_SYNTHESIZE_READONLY_PASS_BY_REF(varType, varName, funName) \
protected:                                                            \
    varType varName;                                                  \
                                                                      \
public:                                                               \
    virtual const varType& get##funName(void) const { return varName; }

// The setter is a plain assignment: an object pointer stored this way is not retained.
// CC_SYNTHESIZE_RETAIN is the form that holds a reference.
#define CC_SYNTHESIZE(varType, varName, funName)                 \
protected:                                                       \
    varType varName;                                             \
                                                                 \
public:                                                          \
    virtual varType get##funName(void) const { return varName; } \
    virtual void set##funName(varType var) { varName = var; }

// The setter copies the value into the field, so the argument need not outlive the call.
#define CC_SYNTHESIZE_PASS_BY_REF(varType, varName, funName)            \
protected:                                                              \
    varType varName;                                                    \
                                                                        \
public:                                                                 \
    virtual const varType& get##funName(void) const { return varName; } \
    virtual void set##funName(const varType& var) { varName = var; }

// Retains the new value and releases the old one.
#define CC_SYNTHESIZE_RETAIN(varType, varName, funName)          \
protected:                                                       \
    varType varName;                                             \
                                                                 \
public:                                                          \
    virtual varType get##funName(void) const { return varName; } \
    virtual void set##funName(varType var)                       \
    {                                                            \
        if (varName != var) {                                    \
            CC_SAFE_RETAIN(var);                                 \
            CC_SAFE_RELEASE(varName);                            \
            varName = var;                                       \
        }                                                        \
    }

// OpenGL blend factor values, kept so blend functions read as in GL code.
#ifndef GL_ZERO
#define GL_ZERO 0
// Skipped together with the rest of the group when GL_ZERO is already defined, so a GL header has
// to be included before this point to take precedence.
#define GL_ONE 1
#define GL_SRC_COLOR 0x0300
#define GL_ONE_MINUS_SRC_COLOR 0x0301
#define GL_SRC_ALPHA 0x0302
#define GL_ONE_MINUS_SRC_ALPHA 0x0303
#define GL_DST_ALPHA 0x0304
#define GL_ONE_MINUS_DST_ALPHA 0x0305
#define GL_DST_COLOR 0x0306
#define GL_ONE_MINUS_DST_COLOR 0x0307
#endif
// With the factor below this gives ordinary transparency: source * a + destination * (1 - a). At
// alpha 0.25 a quarter of the result comes from the source.
#define CC_BLEND_SRC GL_SRC_ALPHA
#define CC_BLEND_DST GL_ONE_MINUS_SRC_ALPHA
