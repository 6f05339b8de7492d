#include "render/CCRenderer.h"
#include <SDL.h>
#include <dirent.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include "platform/CCCommon.h"
#include "render/CCRendererInternal.h"
#include "render/CCTargetPages.h"
#include "sprites/CCPicturePages.h"
#include "sprites/CCImage.h"
#include "sprites/CCTexture2D.h"

NS_CC_BEGIN

namespace rendererinternal {
std::vector<SDL_Vertex> g_vertices;
}  // namespace rendererinternal
using rendererinternal::g_vertices;

namespace {
// The user data of GL textures whose picture has no see-through pixel.
char g_opaqueMark;

// How many times a target's width (or height) a picture may span on the
// software renderer before it is refused.
constexpr float kFarLarger = 8.f;

SDL_BlendFactor factorFor(GLenum f)
{
    switch (f) {
    case GL_ZERO:
        return SDL_BLENDFACTOR_ZERO;
    case GL_ONE:
        return SDL_BLENDFACTOR_ONE;
    case GL_SRC_COLOR:
        return SDL_BLENDFACTOR_SRC_COLOR;
    case GL_ONE_MINUS_SRC_COLOR:
        return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
    case GL_SRC_ALPHA:
        return SDL_BLENDFACTOR_SRC_ALPHA;
    case GL_ONE_MINUS_SRC_ALPHA:
        return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
    case GL_DST_ALPHA:
        return SDL_BLENDFACTOR_DST_ALPHA;
    case GL_ONE_MINUS_DST_ALPHA:
        return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
    case GL_DST_COLOR:
        return SDL_BLENDFACTOR_DST_COLOR;
    case GL_ONE_MINUS_DST_COLOR:
        return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
    default:
        return SDL_BLENDFACTOR_ONE;
    }
}

inline SDL_Color toSDL(const ccColor4B& c) { return SDL_Color{c.r, c.g, c.b, c.a}; }
inline ccColor4B fromF(const ccColor4F& c)
{
    auto ch = [](float v) { return (GLubyte)std::lround(std::max(0.f, std::min(1.f, v)) * 255.f); };
    return ccColor4B{ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}
}  // namespace

CCRenderer* CCRenderer::sharedRenderer()
{
    static CCRenderer* s = new CCRenderer();
    return s;
}

namespace {
// Whether arbitrary blend functions work (the eraser needs ZERO,
// ONE_MINUS_SRC_ALPHA).
bool probeCustomBlend(SDL_Renderer* renderer)
{
    bool ok = false;
    SDL_Texture* probe = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (probe) {
        SDL_BlendMode mode = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                                        SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO,
                                                        SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
        ok = SDL_SetTextureBlendMode(probe, mode) == 0;
        SDL_DestroyTexture(probe);
    }
    SDL_ClearError();
    return ok;
}

// Draws the kinds of triangles nearly every frame uses (plain colour, opaque
// and blended; a blended picture) once into a small target. Mesa's llvmpipe
// compiles a shader for each such state at its first draw; done here, on the
// renderer's own start-up thread, that work is off the first frame.
void warmUpRenderer(SDL_Renderer* r)
{
    SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 8, 8);
    SDL_Texture* picture = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 2, 2);
    if (target && picture) {
        const Uint32 pixels[4] = {0xffffffffu, 0x80ffffffu, 0xff000000u, 0x00000000u};
        SDL_UpdateTexture(picture, nullptr, pixels, 8);
        SDL_SetTextureScaleMode(picture, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
        SDL_SetRenderTarget(r, target);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
        SDL_RenderClear(r);
        SDL_Color white{255, 255, 255, 255}, half{255, 255, 255, 128};
        SDL_Vertex v[4] = {
            {{0, 0}, white, {0, 0}}, {{0, 8}, half, {0, 1}}, {{8, 0}, white, {1, 0}}, {{8, 8}, half, {1, 1}}};
        static const int idx[6] = {0, 1, 2, 1, 3, 2};
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(r, nullptr, v, 4, idx, 6);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(r, nullptr, v, 4, idx, 6);
        SDL_RenderGeometry(r, picture, v, 4, idx, 6);
        Uint32 px;
        SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
        SDL_SetRenderTarget(r, nullptr);
    }
    if (picture) SDL_DestroyTexture(picture);
    if (target) SDL_DestroyTexture(target);
    SDL_ClearError();
}
}  // namespace

namespace {
std::string lowered(const char* s)
{
    std::string out = s ? s : "";
    for (char& c : out) c = (char)std::tolower((unsigned char)c);
    while (!out.empty() && std::isspace((unsigned char)out.back())) out.pop_back();
    while (!out.empty() && std::isspace((unsigned char)out.front())) out.erase(out.begin());
    return out;
}
}  // namespace

CCRenderer::Pick CCRenderer::pickRenderer(Request request, const char* numikoRenderer, const char* sdlRenderDriver,
                                          bool graphicsDevice)
{
    if (request == Request::kOpenGL) return Pick{"opengl", false, "asked for by the program"};
    if (request == Request::kSoftware) return Pick{"software", false, "asked for by the program"};
    const std::string numiko = lowered(numikoRenderer);
    if (numiko == "opengl" || numiko == "software") return Pick{numiko, false, "NUMIKO_RENDERER=" + numiko};
    const std::string sdl = lowered(sdlRenderDriver);
    if (!sdl.empty()) return Pick{sdl, false, "SDL_RENDER_DRIVER=" + sdl};
    if (graphicsDevice) return Pick{"opengl", true, "a graphics device is present"};
    return Pick{"software", false, "no graphics device"};
}

bool CCRenderer::isSoftwareRasteriser(const char* glRenderer)
{
    const std::string r = lowered(glRenderer);
    if (r.empty())
        return true;  // a context that cannot even name itself is no hardware worth
                      // its cost
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "lavapipe"})
        if (r.find(name) != std::string::npos) return true;
    return false;
}

bool CCRenderer::hasGraphicsDevice()
{
    if (DIR* d = opendir("/dev/dri")) {
        bool found = false;
        while (dirent* e = readdir(d)) {
            if (std::strncmp(e->d_name, "renderD", 7) == 0 || std::strncmp(e->d_name, "card", 4) == 0) {
                found = true;
                break;
            }
        }
        closedir(d);
        if (found) return true;
    }
    return access("/dev/nvidiactl", F_OK) == 0;
}

bool CCRenderer::init(SDL_Window* window, Request request)
{
    shutdown();
    m_pWindow = window;
    if (!window) return false;
    const Pick pick = pickRenderer(request, std::getenv("NUMIKO_RENDERER"), std::getenv("SDL_RENDER_DRIVER"),
                                   request == Request::kAuto ? hasGraphicsDevice() : false);
    CCLog("cocos2d: renderer %s (%s)", pick.driver.c_str(), pick.reason.c_str());
    if (pick.driver != "software") {
        int n = SDL_GetNumRenderDrivers();
        int index = -1;
        for (int i = 0; i < n && index < 0; ++i) {
            SDL_RendererInfo info;
            if (SDL_GetRenderDriverInfo(i, &info) == 0 && pick.driver == info.name) index = i;
        }
        if (index < 0)
            CCLog(
                "cocos2d: no SDL render driver \"%s\"; drawing with the software "
                "renderer",
                pick.driver.c_str());
        if (index >= 0) {
            // Made on a worker thread; the GL context is released there and
            // becomes current on this thread at its first use (SDL activates the
            // renderer's context whenever the calling thread has another).
            m_bPending = true;
            m_pPendingRenderer = nullptr;
            m_bPendingCustomBlend = false;
            m_pendingRefusal.clear();
            const bool checkHardware = pick.checkHardware;
            m_initThread = std::thread([this, window, index, checkHardware]() {
                SDL_Renderer* r =
                    SDL_CreateRenderer(window, index, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
                if (r && checkHardware) {
                    using GetString = const unsigned char* (*)(unsigned int);
                    auto getString = (GetString)SDL_GL_GetProcAddress("glGetString");
                    const char* name = getString ? (const char*)getString(0x1F01 /* GL_RENDERER */) : nullptr;
                    if (isSoftwareRasteriser(name)) {
                        m_pendingRefusal = name ? name : "unnamed";
                        SDL_DestroyRenderer(r);
                        r = nullptr;
                    }
                }
                if (r) {
                    m_bPendingCustomBlend = probeCustomBlend(r);
                    warmUpRenderer(r);
                    SDL_GL_MakeCurrent(window, nullptr);
                }
                m_pPendingRenderer = r;
            });
            return true;
        }
    }
    return createSoftware();
}

void CCRenderer::finishInit()
{
    if (!m_bPending) return;
    // Cleared first: what follows may ask for the renderer again.
    m_bPending = false;
    if (m_initThread.joinable()) m_initThread.join();
    m_pRenderer = m_pPendingRenderer;
    m_pPendingRenderer = nullptr;
    if (m_pRenderer) {
        m_bCustomBlend = m_bPendingCustomBlend;
        setUpCreated();
    } else {
        if (!m_pendingRefusal.empty())
            CCLog(
                "cocos2d: OpenGL draws on the processor here (%s); drawing with "
                "the software renderer",
                m_pendingRefusal.c_str());
        createSoftware();
    }
}

bool CCRenderer::createSoftware()
{
    // Before SDL makes anything: render targets are watched as they are made.
    targetpages::install();
    // Otherwise SDL backs the window surface with an OpenGL renderer, which
    // loads Mesa and costs the start-up time the software renderer saves.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // By index: with index -1 SDL would follow SDL_RENDER_DRIVER instead.
    int index = -1;
    for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n && index < 0; ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "software") == 0) index = i;
    }
    m_pRenderer = SDL_CreateRenderer(m_pWindow, index, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!m_pRenderer) {
        CCLog("cocos2d: cannot create a renderer: %s", SDL_GetError());
        return false;
    }
    m_bCustomBlend = probeCustomBlend(m_pRenderer);
    setUpCreated();
    return true;
}

void CCRenderer::setUpCreated()
{
    SDL_RendererInfo info;
    SDL_GetRendererInfo(m_pRenderer, &info);
    m_name = info.name;
    m_bSoftware = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // Pictures decoded into textures and the scratch copies of scaled ones
    // take huge pages on the software renderer (sprites/CCPicturePages.h).
    if (m_bSoftware) picturepages::install();
    ++m_uGeneration;
    m_blendModes.clear();
    m_matrix = CCAffineTransformIdentity;
    m_stack.clear();
    m_targets.clear();
    releaseNotes(m_notes);
    releaseNotes(m_lastNotes);
    m_notes = FrameNotes{};
    m_lastNotes = FrameNotes{};
    m_pixelsSerials.clear();
    m_bNoting = false;
    forgetBusyFrames();
}

void CCRenderer::shutdown()
{
    sync();
    if (m_pFrameTexture) SDL_DestroyTexture(m_pFrameTexture);
    m_pFrameTexture = nullptr;
    m_frameTexW = m_frameTexH = 0;
    m_bDirect = false;
    m_bNoting = false;
    releaseNotes(m_notes);
    releaseNotes(m_lastNotes);
    m_notes = FrameNotes{};
    m_lastNotes = FrameNotes{};
    m_pixelsSerials.clear();
    if (m_pScratch) SDL_DestroyTexture(m_pScratch);
    m_pScratch = nullptr;
    m_scratchW = m_scratchH = 0;
    releaseScaledCopies();
    m_targetMemory.clear();
    if (m_pRenderer) SDL_DestroyRenderer(m_pRenderer);
    m_pRenderer = nullptr;
    m_pWindow = nullptr;
    m_targets.clear();
    m_frame = Target{};
    ++m_uGeneration;
}

void CCRenderer::ensureFrameTexture(int w, int h)
{
    if (m_pFrameTexture && m_frameTexW == w && m_frameTexH == h) return;
    if (m_pFrameTexture) SDL_DestroyTexture(m_pFrameTexture);
    m_pFrameTexture = SDL_CreateTexture(m_pRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    m_frameTexW = w;
    m_frameTexH = h;
    if (!m_pFrameTexture) CCLog("cocos2d: cannot create the frame texture %dx%d: %s", w, h, SDL_GetError());
}

void CCRenderer::beginFrame(int frameWidth, int frameHeight, const ccColor4B& clearColor)
{
    sync();
    if (!m_pRenderer) return;
    if (frameWidth < 1) frameWidth = 1;
    if (frameHeight < 1) frameHeight = 1;
    // The software renderer draws straight into the window's own pixels,
    // which keep the frame after it is shown: a frame texture would be a
    // second full-screen copy (4 MiB at 1366x768) and a blit more per frame.
    // OpenGL's shown buffer is undefined after a swap, so it keeps one.
    // Headless, the hidden window's surface is the frame: sized to it, the
    // software renderer draws there as it does into a shown window.
    if (m_bSoftware && !m_bPresentToWindow && m_pWindow) {
        int winW = 0, winH = 0;
        SDL_GetWindowSize(m_pWindow, &winW, &winH);
        if (winW != frameWidth || winH != frameHeight) SDL_SetWindowSize(m_pWindow, frameWidth, frameHeight);
    }
    int outW = 0, outH = 0;
    m_bDirect = m_bSoftware && SDL_GetRendererOutputSize(m_pRenderer, &outW, &outH) == 0 && outW == frameWidth &&
                outH == frameHeight;
    if (m_bDirect) {
        if (m_pFrameTexture) SDL_DestroyTexture(m_pFrameTexture);
        m_pFrameTexture = nullptr;
        m_frameTexW = frameWidth;
        m_frameTexH = frameHeight;
    } else {
        ensureFrameTexture(frameWidth, frameHeight);
    }
    m_targets.clear();
    m_frame = Target{};
    m_frame.sdl = m_pFrameTexture;
    m_frame.width = frameWidth;
    m_frame.height = frameHeight;
    m_frame.sx = m_frame.sy = 1.f;
    SDL_SetRenderTarget(m_pRenderer, m_pFrameTexture);
    SDL_RenderSetClipRect(m_pRenderer, nullptr);
    SDL_SetRenderDrawBlendMode(m_pRenderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_pRenderer, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    // Drawn into the window's own pixels, which keep the frame before, the
    // drawings are noted and done at endFrame (the clear with them).
    releaseNotes(m_notes);
    m_notes.draws.clear();
    const bool resting = restsFromNoting();
    m_bNoting = m_bDirect && m_bRedrawChangesOnly && m_pWindow && !resting;
    if (m_bNoting)
        m_notes.surface = SDL_GetWindowSurface(m_pWindow);
    else
        SDL_RenderClear(m_pRenderer);
    m_frameClear = clearColor;
    m_matrix = CCAffineTransformIdentity;
    m_stack.clear();
    m_uDrawCalls = 0;
    m_uVertices = 0;
    m_bInFrame = true;
    ++m_uFrameSerial;
}

void CCRenderer::endFrame(bool present)
{
    sync();
    if (!m_pRenderer) return;
    m_targets.clear();
    m_frame.clips.clear();
    m_matrix = CCAffineTransformIdentity;
    finishNotedFrame();
    m_bInFrame = false;
    // A frame drawn only in part left the copies of the rest undrawn, not unused.
    if (!m_bKeepCopies) dropUnusedScaledCopies();
    if (present && m_bDirect && m_bPresentToWindow) {
        SDL_RenderPresent(m_pRenderer);
    } else if (present && m_bPresentToWindow && m_pFrameTexture) {
        SDL_SetRenderTarget(m_pRenderer, nullptr);
        SDL_RenderSetClipRect(m_pRenderer, nullptr);
        SDL_SetTextureBlendMode(m_pFrameTexture, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(m_pRenderer, m_pFrameTexture, nullptr, nullptr);
        SDL_RenderPresent(m_pRenderer);
    } else {
        SDL_RenderFlush(m_pRenderer);
    }
}

CCImage* CCRenderer::readFrame()
{
    sync();
    if (!m_pRenderer || (!m_pFrameTexture && !m_bDirect)) return nullptr;
    SDL_SetRenderTarget(m_pRenderer, m_pFrameTexture);
    std::vector<unsigned char> pixels((size_t)m_frameTexW * m_frameTexH * 4);
    int rc = SDL_RenderReadPixels(m_pRenderer, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.data(), m_frameTexW * 4);
    restoreState();
    if (rc != 0) {
        CCLog("cocos2d: cannot read the frame: %s", SDL_GetError());
        return nullptr;
    }
    CCImage* img = new CCImage();
    img->initWithImageData(pixels.data(), (int)pixels.size(), CCImage::kFmtRawData, m_frameTexW, m_frameTexH, 8);
    return img;
}

void CCRenderer::restoreState()
{
    sync();
    if (!m_pRenderer) return;
    SDL_SetRenderTarget(m_pRenderer, m_bInFrame || !m_targets.empty() ? current().sdl : nullptr);
    applyClip();
}

void CCRenderer::setFrameProjection(float vx, float vy, float sx, float sy)
{
    m_frame.vx = vx;
    m_frame.vy = vy;
    m_frame.sx = sx;
    m_frame.sy = sy;
}

void CCRenderer::pushMatrix() { m_stack.push_back(m_matrix); }

void CCRenderer::popMatrix()
{
    if (m_stack.empty()) return;
    m_matrix = m_stack.back();
    m_stack.pop_back();
}

void CCRenderer::loadIdentity() { m_matrix = CCAffineTransformIdentity; }

void CCRenderer::multMatrix(const CCAffineTransform& t) { m_matrix = CCAffineTransformConcat(t, m_matrix); }

void CCRenderer::pushRenderTarget(CCTexture2D* target)
{
    sync();
    if (!m_pRenderer || !target || !target->getSDLTexture()) return;
    // Whatever the frame showed of it so far is drawn now, before it changes.
    // Drawing into a picture the frame has not shown yet leaves the frame's
    // noting alone: a stroke stamped into a canvas during the visit still lets
    // the frame redraw only where it changed.
    notePixelsChanged(target->getSDLTexture(), true);
    Target t{};
    t.texture = target;
    t.sdl = target->getSDLTexture();
    t.width = (int)target->getPixelsWide();
    t.height = (int)target->getPixelsHigh();
    t.sx = t.sy = 1.f;
    t.matrix = m_matrix;
    m_targets.push_back(t);
    SDL_SetRenderTarget(m_pRenderer, t.sdl);
    applyClip();
}

void CCRenderer::popRenderTarget()
{
    if (m_targets.empty()) return;
    m_targets.pop_back();
    SDL_SetRenderTarget(m_pRenderer, current().sdl);
    applyClip();
}

void CCRenderer::clear(const ccColor4F& color)
{
    sync();
    if (!m_pRenderer) return;
    if (noting()) stopNoting();
    ccColor4B c = fromF(color);
    SDL_SetRenderDrawColor(m_pRenderer, c.r, c.g, c.b, c.a);
    CCTexture2D* target = m_targets.empty() ? nullptr : m_targets.back().texture;
    if (isClipping()) {
        // SDL_RenderClear ignores the clip; fill the clipped area instead.
        SDL_SetRenderDrawBlendMode(m_pRenderer, SDL_BLENDMODE_NONE);
        SDL_Rect r;
        SDL_RenderGetClipRect(m_pRenderer, &r);
        SDL_RenderFillRect(m_pRenderer, &r);
        noteDrawnInTarget((float)r.x, (float)r.y, (float)(r.x + r.w), (float)(r.y + r.h));
    } else {
        SDL_RenderClear(m_pRenderer);
        if (target && c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0) {
            // What was drawn is gone: that much changed.
            int x0, y0, x1, y1;
            if (target->drawnArea(x0, y0, x1, y1))
                noteChangedInTarget(current().sdl, current().width, current().height,
                                    SDL_Rect{x0, y0, x1 - x0, y1 - y0});
            target->forgetDrawn();
            // The clear wrote every page of it.
            noteEmptiedInTarget(current(), 0, current().height);
        } else
            noteDrawnInTarget(0, 0, (float)current().width, (float)current().height);
    }
}

bool CCRenderer::prepareFrameLayer(CCTexture2D*& layer, bool& fresh)
{
    sync();
    fresh = false;
    if (!m_pRenderer || !m_bInFrame || !m_targets.empty()) return false;
    if (layer && layer->getSDLTexture() && (int)layer->getPixelsWide() == m_frame.width &&
        (int)layer->getPixelsHigh() == m_frame.height)
        return true;
    if (!layer) layer = new CCTexture2D();
    if (!layer->initAsRenderTarget((unsigned)m_frame.width, (unsigned)m_frame.height)) {
        CC_SAFE_RELEASE_NULL(layer);
        return false;
    }
    fresh = true;
    return true;
}

void CCRenderer::pushFrameLayer(CCTexture2D* layer)
{
    const Target frame = m_frame;
    // A part of the scene drawn into a layer is not noted: the frame that
    // shows it is drawn whole, and a canvas changed later in it asks for the
    // next frame (frameMayShow).
    if (noting()) stopNoting();
    pushRenderTarget(layer);
    if (m_targets.empty() || m_targets.back().texture != layer) return;
    Target& t = m_targets.back();
    t.vx = frame.vx;
    t.vy = frame.vy;
    t.sx = frame.sx;
    t.sy = frame.sy;
    SDL_SetRenderDrawBlendMode(m_pRenderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_pRenderer, m_frameClear.r, m_frameClear.g, m_frameClear.b, m_frameClear.a);
    SDL_RenderClear(m_pRenderer);
    noteDrawnInTarget(0, 0, (float)t.width, (float)t.height);
}

void CCRenderer::drawFrameLayer(CCTexture2D* layer)
{
    sync();
    if (noting()) stopNoting();
    SDL_Texture* tex = layer ? layer->getSDLTexture() : nullptr;
    if (!m_pRenderer || !tex) return;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_RenderCopy(m_pRenderer, tex, nullptr, nullptr);
    noteDrawnInTarget(0, 0, (float)current().width, (float)current().height);
    ++m_uDrawCalls;
}

void CCRenderer::applyClip()
{
    sync();
    if (!m_pRenderer) return;
    const Target& t = current();
    if (t.clips.empty()) {
        SDL_RenderSetClipRect(m_pRenderer, nullptr);
        return;
    }
    const CCRect& c = t.clips.back();
    int x0 = (int)std::floor(c.origin.x + 0.5f), x1 = (int)std::floor(c.getMaxX() + 0.5f);
    int y0 = (int)std::floor(c.origin.y + 0.5f), y1 = (int)std::floor(c.getMaxY() + 0.5f);
    SDL_Rect r{x0, t.height - y1, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (r.w == 0 || r.h == 0) {
        // An empty clip hides everything; SDL treats an empty rectangle as "off".
        r = SDL_Rect{-10, -10, 1, 1};
    }
    SDL_RenderSetClipRect(m_pRenderer, &r);
}

void CCRenderer::pushClipRect(const CCRect& rectInPixels)
{
    Target& t = current();
    CCRect r = rectInPixels;
    if (!t.clips.empty()) {
        const CCRect& o = t.clips.back();
        float x0 = std::max(r.getMinX(), o.getMinX()), y0 = std::max(r.getMinY(), o.getMinY());
        float x1 = std::min(r.getMaxX(), o.getMaxX()), y1 = std::min(r.getMaxY(), o.getMaxY());
        r = CCRect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
    }
    t.clips.push_back(r);
    applyClip();
}

CCRect CCRenderer::pointsToPixels(const CCRect& p) const
{
    const Target& t = current();
    return CCRect(t.vx + p.origin.x * t.sx, t.vy + p.origin.y * t.sy, p.size.width * t.sx, p.size.height * t.sy);
}

void CCRenderer::pushClipRectInPoints(const CCRect& rectInPoints) { pushClipRect(pointsToPixels(rectInPoints)); }

void CCRenderer::popClipRect()
{
    Target& t = current();
    if (t.clips.empty()) return;
    t.clips.pop_back();
    applyClip();
}

bool CCRenderer::isClipping() const { return !current().clips.empty(); }

CCRect CCRenderer::getClipRect() const
{
    const Target& t = current();
    return t.clips.empty() ? CCRect(0, 0, (float)t.width, (float)t.height) : t.clips.back();
}

void CCRenderer::projectToSDL(float x, float y, float& outX, float& outY) const
{
    const Target& t = current();
    outX = t.vx + x * t.sx;
    outY = (float)t.height - (t.vy + y * t.sy);
}

int CCRenderer::sdlBlendFor(const ccBlendFunc& b)
{
    if ((b.src == GL_SRC_ALPHA || b.src == GL_ONE) && b.dst == GL_ONE_MINUS_SRC_ALPHA) return SDL_BLENDMODE_BLEND;
    if (b.src == GL_ONE && b.dst == GL_ZERO) return SDL_BLENDMODE_NONE;
    if ((b.src == GL_SRC_ALPHA || b.src == GL_ONE) && b.dst == GL_ONE) return SDL_BLENDMODE_ADD;
    if ((b.src == GL_DST_COLOR && b.dst == GL_ZERO) || (b.src == GL_ZERO && b.dst == GL_SRC_COLOR))
        return SDL_BLENDMODE_MOD;
    if (!m_bCustomBlend) return SDL_BLENDMODE_BLEND;
    for (auto& m : m_blendModes)
        if (m.first.first == b.src && m.first.second == b.dst) return m.second;
    // Textures hold straight alpha: a source factor of ONE meant a
    // premultiplied colour, which SRC_ALPHA gives here.
    SDL_BlendFactor src = factorFor(b.src == GL_ONE ? GL_SRC_ALPHA : b.src);
    SDL_BlendFactor dst = factorFor(b.dst);
    SDL_BlendFactor srcA = factorFor(b.src == GL_SRC_ALPHA ? GL_ONE : b.src);
    int mode = (int)SDL_ComposeCustomBlendMode(src, dst, SDL_BLENDOPERATION_ADD, srcA, dst, SDL_BLENDOPERATION_ADD);
    m_blendModes.push_back({{b.src, b.dst}, mode});
    return mode;
}

void CCRenderer::submit(SDL_Texture* tex, const ccV2F_C4B_T2F* v, int n, const int* indices, int indexCount,
                        const ccBlendFunc& blend)
{
    sync();
    if (!m_pRenderer || n <= 0) return;
    g_vertices.resize((size_t)n);
    const CCAffineTransform& m = m_matrix;
    const Target& t = current();
    for (int i = 0; i < n; ++i) {
        float x = m.a * v[i].vertices.x + m.c * v[i].vertices.y + m.tx;
        float y = m.b * v[i].vertices.x + m.d * v[i].vertices.y + m.ty;
        SDL_Vertex& o = g_vertices[(size_t)i];
        o.position.x = t.vx + x * t.sx;
        o.position.y = (float)t.height - (t.vy + y * t.sy);
        o.color = toSDL(v[i].colors);
        o.tex_coord.x = v[i].texCoords.u;
        o.tex_coord.y = v[i].texCoords.v;
    }
    const bool intoTarget = !m_targets.empty();
    const bool softwarePicture = m_bSoftware && tex;
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    if (intoTarget || softwarePicture) {
        for (int i = 0; i < n; ++i) {
            minX = std::min(minX, g_vertices[(size_t)i].position.x);
            maxX = std::max(maxX, g_vertices[(size_t)i].position.x);
            minY = std::min(minY, g_vertices[(size_t)i].position.y);
            maxY = std::max(maxY, g_vertices[(size_t)i].position.y);
        }
    }
    if (intoTarget) noteDrawnInTarget(minX, minY, maxX, maxY);
    if (softwarePicture) {
        // Pictures only: a plain colour is filled within the clip at no extra cost.
        if (refusesFarLarger(maxX - minX, maxY - minY)) return;
    }
    SDL_BlendMode mode = (SDL_BlendMode)sdlBlendFor(blend);
    if (!tex && mode == SDL_BLENDMODE_BLEND) {
        // Opaque colour blends to itself: without blending the GL rasteriser
        // does not read the target back, which makes full-screen colour layers
        // (backgrounds, fades at full strength) much cheaper.
        bool opaque = true;
        for (int i = 0; i < n && opaque; ++i) opaque = v[i].colors.a == 255;
        if (opaque) mode = SDL_BLENDMODE_NONE;
    }
    if (m_bSoftware && blend.src == GL_ZERO && blend.dst == GL_ONE_MINUS_SRC_ALPHA) {
        eraseInSoftware(tex, n, indices, indexCount);
    } else if (m_bSoftware && (mode == SDL_BLENDMODE_BLEND || mode == SDL_BLENDMODE_NONE) &&
               drawTrianglesDirect(tex, n, indices, indexCount, mode == SDL_BLENDMODE_NONE)) {
        // drawn into the frame's own pixels
    } else {
        if (tex) {
            bool opaque = mode == SDL_BLENDMODE_BLEND;
            for (int i = 0; i < n && opaque; ++i) opaque = v[i].colors.a == 255;
            SDL_SetTextureBlendMode(tex, opaque ? (SDL_BlendMode)blendForTexture(tex, mode, 255) : mode);
        } else
            SDL_SetRenderDrawBlendMode(m_pRenderer, mode);
        renderGeometry(tex, n, indices, indexCount);
    }
    ++m_uDrawCalls;
    m_uVertices += (unsigned int)n;
}

bool CCRenderer::refusesFarLarger(float width, float height)
{
    const Target& t = current();
    if (!m_bSoftware || (width <= kFarLarger * (float)t.width && height <= kFarLarger * (float)t.height)) return false;
    if (m_uRefusedDraws++ == 0)
        CCLog("cocos2d: CCRenderer: refused a drawing of %.0f x %.0f pixels on a %d x %d target", width, height,
              t.width, t.height);
    return true;
}

SDL_Texture* CCRenderer::createPictureTexture(SDL_Surface* pixels)
{
    sync();
    if (!m_pRenderer || !pixels) return nullptr;
    const Uint32 f = pixels->format->format;
    Uint32 key = 0;
    if ((f != SDL_PIXELFORMAT_ABGR8888 && f != SDL_PIXELFORMAT_ARGB8888) || SDL_GetColorKey(pixels, &key) == 0 ||
        SDL_MUSTLOCK(pixels))
        return SDL_CreateTextureFromSurface(m_pRenderer, pixels);
    bool opaque = true;
    for (int y = 0; y < pixels->h && opaque; ++y) {
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels->pixels) +
                                                            (size_t)y * (size_t)pixels->pitch);
        for (int x = 0; x < pixels->w; ++x)
            if ((row[x] >> 24) != 0xFFu) {
                opaque = false;
                break;
            }
    }
    if (!m_bSoftware) {
        // Marked, so that it is drawn without blending while at full opacity:
        // the GL rasteriser then neither reads the target back nor keeps what
        // lies under a picture covering it (llvmpipe drops covered work).
        SDL_Texture* t = SDL_CreateTextureFromSurface(m_pRenderer, pixels);
        if (t && opaque) SDL_SetTextureUserData(t, &g_opaqueMark);
        return t;
    }
    // A picture without a see-through pixel is kept without alpha, in the
    // frame's own layout: SDL then copies it (scaled or not) in one pass
    // instead of blending every pixel, and never converts it on the way.
    SDL_Texture* t = SDL_CreateTexture(m_pRenderer, opaque ? SDL_PIXELFORMAT_RGB888 : f, SDL_TEXTUREACCESS_STREAMING,
                                       pixels->w, pixels->h);
    if (!t) return nullptr;
    void* out = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(t, nullptr, &out, &pitch) != 0) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    for (int y = 0; y < pixels->h; ++y) {
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels->pixels) +
                                                            (size_t)y * (size_t)pixels->pitch);
        Uint32* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out) + (size_t)y * (size_t)pitch);
        if (!opaque || f == SDL_PIXELFORMAT_ARGB8888) {
            std::memcpy(dst, row, (size_t)pixels->w * 4);
        } else {
            // Red and blue trade places; the unused top byte stays 0xFF, so the
            // texels read as opaque wherever they are drawn from.
            for (int x = 0; x < pixels->w; ++x) {
                const Uint32 p = row[x];
                dst[x] = (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
            }
        }
    }
    SDL_UnlockTexture(t);
    return t;
}

int CCRenderer::blendForTexture(SDL_Texture* tex, int mode, unsigned char alpha) const
{
    if (mode != SDL_BLENDMODE_BLEND || alpha != 255 || !tex) return mode;
    // Opaque pictures blend to themselves: copied, not blended.
    if (!m_bSoftware) return SDL_GetTextureUserData(tex) == &g_opaqueMark ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    Uint32 format = 0;
    SDL_QueryTexture(tex, &format, nullptr, nullptr, nullptr);
    return format == SDL_PIXELFORMAT_RGB888 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
}

SDL_Texture* CCRenderer::createRenderTarget(int width, int height)
{
    sync();
    if (!m_pRenderer || width <= 0 || height <= 0) return nullptr;
    targetpages::Block pixels;
    SDL_Texture* t = nullptr;
    {
        targetpages::Watch watch;
        t = SDL_CreateTexture(m_pRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
        pixels = watch.largest();
    }
    if (!t) return nullptr;
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(m_pRenderer, t);
    SDL_SetRenderDrawColor(m_pRenderer, 0, 0, 0, 0);
    SDL_RenderClear(m_pRenderer);
    if (m_bSoftware && pixels.size >= (size_t)width * (size_t)height * 4) {
        // The clear lands first; then the pages it left empty go back.
        SDL_RenderFlush(m_pRenderer);
        targetpages::releaseZeroPages(pixels);
        m_targetMemory[t] = TargetMemory{pixels.start, pixels.size, width * 4};
    }
    restoreState();
    return t;
}

void CCRenderer::destroyTexture(SDL_Texture* texture)
{
    if (!texture) return;
    forgetScaledCopies(texture);
    m_targetMemory.erase(texture);
    SDL_DestroyTexture(texture);
}

void CCRenderer::noteEmptiedInTarget(const Target& target, int y0, int y1)
{
    auto it = m_targetMemory.find(target.sdl);
    if (it == m_targetMemory.end() || y0 >= y1) return;
    TargetMemory& m = it->second;
    m.texture = target.texture;
    if (m.emptiedY0 >= m.emptiedY1) {
        m.emptiedY0 = y0;
        m.emptiedY1 = y1;
    } else {
        m.emptiedY0 = std::min(m.emptiedY0, y0);
        m.emptiedY1 = std::max(m.emptiedY1, y1);
    }
}

void CCRenderer::releaseEmptiedTargetPages()
{
    sync();
    // The eraser's scratch target is as large as the largest stroke it took
    // off at once.
    if (m_pScratch) SDL_DestroyTexture(m_pScratch);
    m_pScratch = nullptr;
    m_scratchW = m_scratchH = 0;
    if (m_targetMemory.empty()) return;
    if (m_pRenderer) SDL_RenderFlush(m_pRenderer);
    for (auto& entry : m_targetMemory) {
        TargetMemory& m = entry.second;
        if (m.emptiedY0 >= m.emptiedY1) continue;
        // The rows' bytes lie a little past their place in the block (SDL's
        // header and alignment come first): a row more, and only pages that
        // hold nothing but zeros go.
        forgetEmptiedBlocks(entry.first, m);
        const size_t from = std::min(m.size, (size_t)m.emptiedY0 * (size_t)m.pitch);
        const size_t to = std::min(m.size, ((size_t)m.emptiedY1 + 1) * (size_t)m.pitch);
        targetpages::releaseZeroPages(targetpages::Block{static_cast<char*>(m.start) + from, to - from});
        m.emptiedY0 = m.emptiedY1 = 0;
    }
}

void CCRenderer::forgetEmptiedBlocks(SDL_Texture* target, const TargetMemory& memory)
{
    CCTexture2D* texture = memory.texture;
    if (!m_pRenderer || !texture) return;
    const int width = (int)texture->getPixelsWide(), block = CCTexture2D::kDrawnBlock;
    const int blocks = (width + block - 1) / block;
    std::vector<uint32_t> row((size_t)width);
    SDL_SetRenderTarget(m_pRenderer, target);
    for (int y = std::max(0, memory.emptiedY0); y < std::min((int)texture->getPixelsHigh(), memory.emptiedY1); ++y) {
        for (int b = 0; b < blocks;) {
            if (!texture->isBlockDrawn(b, y)) {
                ++b;
                continue;
            }
            // A run of drawn blocks, read at once (its pages were written).
            int e = b;
            while (e < blocks && texture->isBlockDrawn(e, y)) ++e;
            const SDL_Rect run{b * block, y, std::min(width, e * block) - b * block, 1};
            if (SDL_RenderReadPixels(m_pRenderer, &run, SDL_PIXELFORMAT_ARGB8888, row.data(), run.w * 4) == 0) {
                for (int k = b; k < e; ++k) {
                    const uint32_t* texels = row.data() + (k - b) * block;
                    const int n = std::min(block, width - k * block);
                    if (std::all_of(texels, texels + n, [](uint32_t t) { return t == 0; }))
                        texture->forgetDrawnBlock(k, y);
                }
            }
            b = e;
        }
    }
    restoreState();
}

bool CCRenderer::makeReadableCopy(CCTexture2D* target, CCTexture2D*& copy)
{
    sync();
    if (!m_pRenderer || !m_bSoftware || !target || !target->isRenderTarget()) return false;
    SDL_Texture* src = target->getSDLTexture();
    if (!src) return false;
    const int w = (int)target->getPixelsWide(), h = (int)target->getPixelsHigh();
    if (!copy || (int)copy->getPixelsWide() != w || (int)copy->getPixelsHigh() != h || !copy->getSDLTexture()) {
        CC_SAFE_RELEASE_NULL(copy);
        SDL_Texture* t = SDL_CreateTexture(m_pRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!t) return false;
        copy = new CCTexture2D();
        copy->adoptSDLTexture(t, (unsigned)w, (unsigned)h);
    }
    SDL_Texture* dst = copy->getSDLTexture();
    forgetScaledCopies(dst);  // its pixels change now
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(dst, nullptr, &pixels, &pitch) != 0) return false;
    SDL_SetRenderTarget(m_pRenderer, src);
    const bool read = SDL_RenderReadPixels(m_pRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels, pitch) == 0;
    SDL_UnlockTexture(dst);
    restoreState();
    SDL_SetTextureScaleMode(dst, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(dst, SDL_BLENDMODE_BLEND);
    return read;
}

void CCRenderer::drawTriangles(CCTexture2D* texture, const ccV2F_C4B_T2F* vertices, int vertexCount, const int* indices,
                               int indexCount, const ccBlendFunc& blend)
{
    if (noting() && vertices && vertexCount > 0) {
        if (FrameDraw* d = note(FrameDraw::Kind::Triangles, texture)) {
            d->blend = blend;
            d->vertices.assign(vertices, vertices + vertexCount);
            if (indices) d->indices.assign(indices, indices + std::max(0, indexCount));
            d->width = indices ? 1.f : 0.f;  // whether there were indices
            std::vector<float> xs((size_t)vertexCount), ys((size_t)vertexCount);
            for (int i = 0; i < vertexCount; ++i)
                xs[(size_t)i] = vertices[i].vertices.x, ys[(size_t)i] = vertices[i].vertices.y;
            noteBounds(*d, xs.data(), ys.data(), vertexCount, 2.f);
            return;
        }
    }
    SDL_Texture* tex = nullptr;
    if (texture) {
        tex = texture->getSDLTexture();
        if (!tex) return;
    }
    submit(tex, vertices, vertexCount, indices, indexCount, blend);
}

void CCRenderer::noteDrawnInTarget(float minX, float minY, float maxX, float maxY)
{
    if (m_targets.empty() || !m_targets.back().texture) return;
    // A pixel or two more on each side: filtering reaches that far.
    const Target& t = m_targets.back();
    const int x0 = (int)std::floor(minX) - 2, y0 = (int)std::floor(minY) - 2;
    const int x1 = (int)std::ceil(maxX) + 2, y1 = (int)std::ceil(maxY) + 2;
    t.texture->noteDrawn(x0, y0, x1, y1);
    noteChangedInTarget(t.sdl, t.width, t.height, SDL_Rect{x0, y0, x1 - x0, y1 - y0});
}

bool CCRenderer::noteDrawnTexels(CCTexture2D* texture, const ccV3F_C4B_T2F_Quad& q, const ccBlendFunc& blend)
{
    // Blended over what lies below, a transparent texel leaves the target as
    // it was.
    if (m_targets.empty() || !m_targets.back().texture || !texture || texture->isRenderTarget() || !m_bSoftware)
        return false;
    if (blend.dst != GL_ONE_MINUS_SRC_ALPHA || (blend.src != GL_SRC_ALPHA && blend.src != GL_ONE)) return false;
    // An upright rectangle of the picture: x follows u alone, y v alone.
    const Target& t = current();
    const CCAffineTransform& m = m_matrix;
    auto project = [&](const ccVertex3F& p, float& x, float& y) {
        x = t.vx + (m.a * p.x + m.c * p.y + m.tx) * t.sx;
        y = (float)t.height - (t.vy + (m.b * p.x + m.d * p.y + m.ty) * t.sy);
    };
    float tlx, tly, trx, try_, blx, bly;
    project(q.tl.vertices, tlx, tly);
    project(q.tr.vertices, trx, try_);
    project(q.bl.vertices, blx, bly);
    if (std::fabs(try_ - tly) > 1e-3f || std::fabs(blx - tlx) > 1e-3f) return false;
    if (q.tr.texCoords.v != q.tl.texCoords.v || q.bl.texCoords.u != q.tl.texCoords.u ||
        q.tr.texCoords.u == q.tl.texCoords.u || q.bl.texCoords.v == q.tl.texCoords.v)
        return false;
    SDL_Texture* tex = texture->getSDLTexture();
    Uint32 format = 0;
    int access = 0, texW = 0, texH = 0;
    if (!tex || SDL_QueryTexture(tex, &format, &access, &texW, &texH) != 0 || access != SDL_TEXTUREACCESS_STREAMING ||
        !SDL_ISPIXELFORMAT_ALPHA(format) || SDL_BYTESPERPIXEL(format) != 4 ||
        SDL_PIXELLAYOUT(format) != SDL_PACKEDLAYOUT_8888)
        return false;
    // The texels of the quad, [c0, c1) x [r0, r1).
    const float u0 = q.tl.texCoords.u, u1 = q.tr.texCoords.u, v0 = q.tl.texCoords.v, v1 = q.bl.texCoords.v;
    const int c0 = std::max(0, (int)std::floor(std::min(u0, u1) * texW));
    const int c1 = std::min(texW, (int)std::ceil(std::max(u0, u1) * texW));
    const int r0 = std::max(0, (int)std::floor(std::min(v0, v1) * texH));
    const int r1 = std::min(texH, (int)std::ceil(std::max(v0, v1) * texH));
    if (c0 >= c1 || r0 >= r1) return true;
    // A small picture (a brush stamp) is noted by its bounds: they are small
    // too, and its texels are not worth reading.
    if ((c1 - c0) * (r1 - r0) < kNotedTexelsFrom) return false;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) return false;
    // Where a texel lands on the target.
    auto atX = [&](float c) { return tlx + ((c / texW) - u0) / (u1 - u0) * (trx - tlx); };
    auto atY = [&](float r) { return tly + ((r / texH) - v0) / (v1 - v0) * (bly - tly); };
    // The alpha of a packed pixel, whichever byte holds it.
    const SDL_PixelFormatEnum order = (SDL_PixelFormatEnum)format;
    const int alphaShift =
        SDL_PIXELORDER(order) == SDL_PACKEDORDER_ARGB || SDL_PIXELORDER(order) == SDL_PACKEDORDER_ABGR ? 24 : 0;
    // Each row's span of texels that are not transparent.
    std::vector<int>& first = m_texelSpanFirst;
    std::vector<int>& last = m_texelSpanLast;
    first.assign((size_t)(r1 - r0), -1);
    last.assign((size_t)(r1 - r0), -1);
    for (int r = r0; r < r1; ++r) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const Uint8*>(pixels) + (size_t)r * pitch);
        int a = c0;
        while (a < c1 && ((row[a] >> alphaShift) & 0xFFu) == 0) ++a;
        if (a == c1) continue;
        int b = c1 - 1;
        while (((row[b] >> alphaShift) & 0xFFu) == 0) --b;
        first[(size_t)(r - r0)] = a;
        last[(size_t)(r - r0)] = b;
    }
    SDL_UnlockTexture(tex);
    // A filtered copy blends each texel with its neighbours: a row counts
    // what the rows beside it hold, a texel more on each side.
    for (int r = r0; r < r1; ++r) {
        int a = c1, b = -1;
        for (int n = std::max(r0, r - 1); n <= std::min(r1 - 1, r + 1); ++n) {
            if (first[(size_t)(n - r0)] < 0) continue;
            a = std::min(a, first[(size_t)(n - r0)]);
            b = std::max(b, last[(size_t)(n - r0)]);
        }
        if (b < 0) continue;
        const float xa = atX((float)std::max(c0, a - 1)), xb = atX((float)std::min(c1, b + 2));
        const float ya = atY((float)r), yb = atY((float)(r + 1));
        noteDrawnInTarget(std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb));
    }
    return true;
}

bool CCRenderer::trimToDrawnArea(CCTexture2D* texture, ccV3F_C4B_T2F_Quad& q, const ccBlendFunc& blend) const
{
    // Only where transparent pixels add nothing: blended over what lies below.
    if (blend.dst != GL_ONE_MINUS_SRC_ALPHA || (blend.src != GL_SRC_ALPHA && blend.src != GL_ONE)) return true;
    const int w = (int)texture->getPixelsWide(), h = (int)texture->getPixelsHigh();
    int x0, y0, x1, y1;
    if (!texture->drawnArea(x0, y0, x1, y1)) return false;
    // Whole blocks of 64 texels: a quad shown at half or a quarter of its
    // size keeps its texels on whole pixels, sampled as before.
    const int kBlock = 64;
    x0 = x0 / kBlock * kBlock;
    y0 = y0 / kBlock * kBlock;
    x1 = std::min(w, (x1 + kBlock - 1) / kBlock * kBlock);
    y1 = std::min(h, (y1 + kBlock - 1) / kBlock * kBlock);
    if (x0 == 0 && y0 == 0 && x1 == w && y1 == h) return true;
    // Plain rectangles of the texture only (sprites, flipped or not).
    const float u0 = q.tl.texCoords.u, u1 = q.tr.texCoords.u, v0 = q.tl.texCoords.v, v1 = q.bl.texCoords.v;
    if (q.bl.texCoords.u != u0 || q.br.texCoords.u != u1 || q.tr.texCoords.v != v0 || q.br.texCoords.v != v1 ||
        u0 == u1 || v0 == v1)
        return true;
    const float ua = std::max(std::min(u0, u1), (float)x0 / (float)w),
                ub = std::min(std::max(u0, u1), (float)x1 / (float)w);
    const float va = std::max(std::min(v0, v1), (float)y0 / (float)h),
                vb = std::min(std::max(v0, v1), (float)y1 / (float)h);
    if (ua >= ub || va >= vb) return false;
    // The corners of the part, where the quad puts those texels.
    const ccV3F_C4B_T2F_Quad whole = q;
    auto at = [&](float u, float v, ccV3F_C4B_T2F& out) {
        const float s = (u - u0) / (u1 - u0), t = (v - v0) / (v1 - v0);
        out.vertices.x = whole.tl.vertices.x + s * (whole.tr.vertices.x - whole.tl.vertices.x) +
                         t * (whole.bl.vertices.x - whole.tl.vertices.x);
        out.vertices.y = whole.tl.vertices.y + s * (whole.tr.vertices.y - whole.tl.vertices.y) +
                         t * (whole.bl.vertices.y - whole.tl.vertices.y);
        out.texCoords.u = u;
        out.texCoords.v = v;
    };
    const float left = u0 < u1 ? ua : ub, right = u0 < u1 ? ub : ua;
    const float top = v0 < v1 ? va : vb, bottom = v0 < v1 ? vb : va;
    at(left, top, q.tl);
    at(right, top, q.tr);
    at(left, bottom, q.bl);
    at(right, bottom, q.br);
    return true;
}

void CCRenderer::drawQuad(CCTexture2D* texture, const ccV3F_C4B_T2F_Quad& quad, const ccBlendFunc& blend)
{
    if (noting()) {
        // A canvas is noted as the part it shows of itself: when that part
        // grows, its scaled picture is another one over all of it.
        ccV3F_C4B_T2F_Quad shown = quad;
        if (texture && texture->isRenderTarget() && !trimToDrawnArea(texture, shown, blend)) return;
        if (FrameDraw* d = note(FrameDraw::Kind::Quad, texture)) {
            d->blend = blend;
            d->quad = shown;
            const float xs[4] = {shown.tl.vertices.x, shown.tr.vertices.x, shown.bl.vertices.x, shown.br.vertices.x};
            const float ys[4] = {shown.tl.vertices.y, shown.tr.vertices.y, shown.bl.vertices.y, shown.br.vertices.y};
            noteBounds(*d, xs, ys, 4, 2.f);
            return;
        }
    }
    // A render target shows only the part drawn into; the rest is
    // transparent, and reading it would cost as much as drawing it.
    ccV3F_C4B_T2F_Quad q = quad;
    if (texture && texture->isRenderTarget() && !trimToDrawnArea(texture, q, blend)) return;
    drawShownQuad(texture, q, blend);
}

void CCRenderer::drawShownQuad(CCTexture2D* texture, const ccV3F_C4B_T2F_Quad& q, const ccBlendFunc& blend)
{
    ccV2F_C4B_T2F v[4] = {
        {{q.tl.vertices.x, q.tl.vertices.y}, q.tl.colors, q.tl.texCoords},
        {{q.bl.vertices.x, q.bl.vertices.y}, q.bl.colors, q.bl.texCoords},
        {{q.tr.vertices.x, q.tr.vertices.y}, q.tr.colors, q.tr.texCoords},
        {{q.br.vertices.x, q.br.vertices.y}, q.br.colors, q.br.texCoords},
    };
    static const int idx[6] = {0, 1, 2, 1, 3, 2};
    // A quad wholly outside the target (or its clip) draws nothing: skipped
    // before its texture is asked for, so pictures that are off screen (the
    // help pages after the first) are not uploaded.
    {
        const CCAffineTransform& m = m_matrix;
        const Target& t = current();
        float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
        for (const ccV2F_C4B_T2F& c : v) {
            const float x = t.vx + (m.a * c.vertices.x + m.c * c.vertices.y + m.tx) * t.sx;
            const float y = t.vy + (m.b * c.vertices.x + m.d * c.vertices.y + m.ty) * t.sy;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
        const CCRect area = getClipRect();
        if (maxX < area.getMinX() || minX > area.getMaxX() || maxY < area.getMinY() || minY > area.getMaxY()) return;
        // A picture many times larger than the target (a page asking for a
        // 100000-point picture) is refused on the software renderer: SDL would
        // make scratch pictures of its size (gigabytes), and even cut into
        // triangles it would cost seconds for the few pixels that show.
        if (texture && refusesFarLarger(maxX - minX, maxY - minY)) return;
        if (!noteDrawnTexels(texture, q, blend))
            noteDrawnInTarget(minX, (float)t.height - maxY, maxX, (float)t.height - minY);
    }
    if (texture && m_bSoftware) {
        SDL_Texture* tex = texture->getSDLTexture();
        if (!tex) return;
        if (copyQuadInSoftware(texture, tex, q, blend)) return;
    }
    drawTriangles(texture, v, 4, idx, 6, blend);
}

void CCRenderer::drawTextureRect(CCTexture2D* texture, const CCRect& tc, const CCRect& p, const ccBlendFunc& blend)
{
    sync();
    if (noting()) {
        if (FrameDraw* d = note(FrameDraw::Kind::TextureRect, texture)) {
            d->blend = blend;
            d->a = tc;
            d->b = p;
            const float xs[4] = {p.getMinX(), p.getMaxX(), p.getMinX(), p.getMaxX()};
            const float ys[4] = {p.getMinY(), p.getMinY(), p.getMaxY(), p.getMaxY()};
            noteBounds(*d, xs, ys, 4, 2.f);
            return;
        }
    }
    SDL_Texture* tex = texture ? texture->getSDLTexture() : nullptr;
    if (!m_pRenderer || !tex || p.size.width <= 0.f || p.size.height <= 0.f) return;
    const CCAffineTransform& m = m_matrix;
    const Target& t = current();
    const int mode = sdlBlendFor(blend);
    const bool upright = m.b == 0.f && m.c == 0.f && m.a * t.sx > 0.f && m.d * t.sy > 0.f;
    if (!upright || blend.src == GL_ZERO ||
        (mode != SDL_BLENDMODE_BLEND && mode != SDL_BLENDMODE_NONE && mode != SDL_BLENDMODE_ADD)) {
        const ccColor4B white = {255, 255, 255, 255};
        const float x0 = p.getMinX(), x1 = p.getMaxX(), y0 = p.getMinY(), y1 = p.getMaxY();
        const float u0 = tc.getMinX(), u1 = tc.getMaxX(), v0 = tc.getMinY(), v1 = tc.getMaxY();
        ccV2F_C4B_T2F v[4] = {{{x0, y1}, white, {u0, v0}},
                              {{x0, y0}, white, {u0, v1}},
                              {{x1, y1}, white, {u1, v0}},
                              {{x1, y0}, white, {u1, v1}}};
        static const int idx[6] = {0, 1, 2, 1, 3, 2};
        submit(tex, v, 4, idx, 6, blend);
        return;
    }
    // Pixel columns and rows whose centres lie inside: [ceil(edge - 0.5)).
    auto edge = [](float e) { return (int)std::ceil(e - 0.5f); };
    const float left = t.vx + (m.a * p.getMinX() + m.tx) * t.sx, right = t.vx + (m.a * p.getMaxX() + m.tx) * t.sx;
    const float bottom = t.vy + (m.d * p.getMinY() + m.ty) * t.sy, top = t.vy + (m.d * p.getMaxY() + m.ty) * t.sy;
    SDL_Rect dst{edge(left), t.height - edge(top), 0, 0};
    dst.w = edge(right) - dst.x;
    dst.h = t.height - edge(bottom) - dst.y;
    int texW = 0, texH = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &texW, &texH);
    SDL_Rect src{(int)std::lround(tc.getMinX() * texW), (int)std::lround(tc.getMinY() * texH), 0, 0};
    src.w = (int)std::lround(tc.getMaxX() * texW) - src.x;
    src.h = (int)std::lround(tc.getMaxY() * texH) - src.y;
    if (dst.w <= 0 || dst.h <= 0 || src.w <= 0 || src.h <= 0) return;
    SDL_SetTextureBlendMode(tex, (SDL_BlendMode)blendForTexture(tex, mode, 255));
    // A copy at its own size is exact either way; scaled, the texture's own
    // filtering applies, as for its triangles.
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    // Scaled, SDL filters only the part within the clip, its own way.
    if (m_bDamagePass && (dst.w != src.w || dst.h != src.h)) m_bInexact = true;
    SDL_RenderCopy(m_pRenderer, tex, &src, &dst);
    noteDrawnInTarget((float)dst.x, (float)dst.y, (float)(dst.x + dst.w), (float)(dst.y + dst.h));
    ++m_uDrawCalls;
    m_uVertices += 4;
}

void CCRenderer::drawSolidPolygon(const CCPoint* points, int count, const ccColor4F& color)
{
    if (!points || count < 3) return;
    if (noting()) {
        if (FrameDraw* d = note(FrameDraw::Kind::Polygon, nullptr)) {
            d->color = color;
            d->vertices.resize((size_t)count);
            std::vector<float> xs((size_t)count), ys((size_t)count);
            for (int i = 0; i < count; ++i) {
                d->vertices[(size_t)i].vertices = vertex2(points[i].x, points[i].y);
                xs[(size_t)i] = points[i].x;
                ys[(size_t)i] = points[i].y;
            }
            noteBounds(*d, xs.data(), ys.data(), count, 2.f);
            return;
        }
    }
    ccColor4B c = fromF(color);
    std::vector<ccV2F_C4B_T2F> v((size_t)count);
    for (int i = 0; i < count; ++i) v[(size_t)i] = {{points[i].x, points[i].y}, c, {0, 0}};
    std::vector<int> idx;
    idx.reserve((size_t)(count - 2) * 3);
    for (int i = 1; i + 1 < count; ++i) {
        idx.push_back(0);
        idx.push_back(i);
        idx.push_back(i + 1);
    }
    submit(nullptr, v.data(), count, idx.data(), (int)idx.size(), ccBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
}

void CCRenderer::drawSolidRect(const CCPoint& o, const CCPoint& d, const ccColor4F& color)
{
    CCPoint pts[4] = {o, CCPoint(d.x, o.y), d, CCPoint(o.x, d.y)};
    drawSolidPolygon(pts, 4, color);
}

void CCRenderer::drawLine(const CCPoint& from, const CCPoint& to, float width, const ccColor4F& color)
{
    sync();
    if (!m_pRenderer) return;
    if (noting()) {
        if (FrameDraw* d = note(FrameDraw::Kind::Line, nullptr)) {
            d->from = from;
            d->to = to;
            d->width = width;
            d->color = color;
            const float xs[2] = {from.x, to.x}, ys[2] = {from.y, to.y};
            noteBounds(*d, xs, ys, 2, std::max(1.f, width) / 2.f + 2.f);
            return;
        }
    }
    if (m_bDamagePass) m_bInexact = true;
    // Built in pixel space so the width is in pixels whatever the scale.
    float x0, y0, x1, y1;
    projectPoint(from.x, from.y, x0, y0);
    projectPoint(to.x, to.y, x1, y1);
    float dx = x1 - x0, dy = y1 - y0, len = std::sqrt(dx * dx + dy * dy);
    float hw = std::max(1.f, width) / 2.f;
    float nx, ny;
    if (len < 1e-4f) {
        nx = hw;
        ny = 0;
        dx = 0;
        dy = hw;
    } else {
        nx = -dy / len * hw;
        ny = dx / len * hw;
        dx = dy = 0;
    }
    SDL_Color c = toSDL(fromF(color));
    SDL_Vertex v[4] = {{{x0 + nx - dx, y0 + ny - dy}, c, {0, 0}},
                       {{x0 - nx - dx, y0 - ny - dy}, c, {0, 0}},
                       {{x1 + nx + dx, y1 + ny + dy}, c, {0, 0}},
                       {{x1 - nx + dx, y1 - ny + dy}, c, {0, 0}}};
    static const int idx[6] = {0, 1, 2, 1, 3, 2};
    SDL_SetRenderDrawBlendMode(m_pRenderer, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(m_pRenderer, nullptr, v, 4, idx, 6);
    for (const SDL_Vertex& corner : v)
        noteDrawnInTarget(corner.position.x, corner.position.y, corner.position.x, corner.position.y);
    ++m_uDrawCalls;
    m_uVertices += 4;
}

void CCRenderer::drawPolyLine(const CCPoint* points, int count, bool closed, float width, const ccColor4F& color)
{
    if (!points || count < 2) return;
    for (int i = 0; i + 1 < count; ++i) drawLine(points[i], points[i + 1], width, color);
    if (closed && count > 2) drawLine(points[count - 1], points[0], width, color);
}

void CCRenderer::drawPoint(const CCPoint& p, float size, const ccColor4F& color)
{
    sync();
    if (!m_pRenderer) return;
    if (noting()) {
        if (FrameDraw* d = note(FrameDraw::Kind::Point, nullptr)) {
            d->from = p;
            d->width = size;
            d->color = color;
            noteBounds(*d, &p.x, &p.y, 1, std::max(1.f, size) / 2.f + 2.f);
            return;
        }
    }
    if (m_bDamagePass) m_bInexact = true;
    float px, py;
    projectPoint(p.x, p.y, px, py);
    float h = std::max(1.f, size) / 2.f;
    SDL_FRect r{px - h, py - h, 2 * h, 2 * h};
    ccColor4B c = fromF(color);
    SDL_SetRenderDrawBlendMode(m_pRenderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_pRenderer, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(m_pRenderer, &r);
    noteDrawnInTarget(r.x, r.y, r.x + r.w, r.y + r.h);
    ++m_uDrawCalls;
}

NS_CC_END
