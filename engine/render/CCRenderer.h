#pragma once
#include <functional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>
#include "base/CCAffineTransform.h"
#include "base/ccTypes.h"
#include "render/CCSoftwareRaster.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;
struct SDL_FRect;

NS_CC_BEGIN

class CCTexture2D;
class CCImage;

// The drawing layer under the nodes, over SDL's renderer.
//
// Coordinates: nodes draw in their local points; the model matrix (a stack
// that CCNode::visit pushes and pops) takes them to design points, and the
// projection of the current target takes design points to target pixels.
// For the frame that projection is the view's show-all scale and offset; for
// a render target it is 1 point = 1 pixel with the origin at its bottom-left.
//
// Everything is drawn as triangles with per-vertex colour through
// SDL_RenderGeometry. Clip rectangles are in target pixels with a bottom-left
// origin and nest by intersection.
class CCRenderer {
public:
    static CCRenderer* sharedRenderer();

    // What the program asks for; kAuto lets the machine decide.
    enum class Request { kAuto, kOpenGL, kSoftware };
    // The renderer to make and why. checkHardware: OpenGL is kept only when
    // it turns out to draw on a graphics card (Mesa's llvmpipe, softpipe and
    // swrast draw on the processor, slower and much heavier than SDL's own
    // software renderer: LLVM alone maps about 60 MiB).
    struct Pick {
        std::string driver;  // an SDL render driver name: "opengl", "software", ...
        bool checkHardware;
        std::string reason;
    };
    // In order: the program's own request (tests, options), then
    // NUMIKO_RENDERER (opengl or software), then SDL_RENDER_DRIVER (any SDL
    // driver name), then OpenGL where the machine shows a graphics device and
    // the software renderer where it shows none. Unknown values are ignored.
    static Pick pickRenderer(Request request, const char* numikoRenderer, const char* sdlRenderDriver,
                             bool graphicsDevice);
    // Whether a GL_RENDERER string names a rasteriser running on the processor.
    static bool isSoftwareRasteriser(const char* glRenderer);
    // Whether the machine has a graphics device node (/dev/dri, /dev/nvidia).
    static bool hasGraphicsDevice();

    // Creates the SDL renderer on the window, chosen by pickRenderer with the
    // environment. False on failure.
    //
    // Loading Mesa and making the OpenGL context takes a good part of a
    // second, so the OpenGL renderer is made on a worker thread while the
    // launch goes on (scripts, pictures); it then returns true at once. The
    // first call that needs the renderer (any drawing, getSDLRenderer,
    // isReady, the window's events) waits for it, and falls back to the
    // software renderer if OpenGL could not start.
    bool init(SDL_Window* window, Request request);
    bool isReady() const
    {
        sync();
        return m_pRenderer != nullptr;
    }
    void shutdown();
    // Waits until a renderer being made on the worker thread is there.
    void sync() const
    {
        if (m_bPending) const_cast<CCRenderer*>(this)->finishInit();
    }

    SDL_Renderer* getSDLRenderer() const
    {
        sync();
        return m_pRenderer;
    }
    // "opengl" or "software".
    const std::string& getName() const
    {
        sync();
        return m_name;
    }
    // Arbitrary ccBlendFunc pairs work (opengl); otherwise only the usual ones
    // (alpha blend, additive, none) are exact and others fall back to alpha.
    bool supportsCustomBlend() const
    {
        sync();
        return m_bCustomBlend;
    }

    // A texture holding the surface's pixels. On the software renderer the
    // usual 32-bit layouts become streaming textures, whose pixels the
    // renderer can read while drawing turned pictures itself (same memory,
    // same speed for SDL's own copies).
    SDL_Texture* createPictureTexture(SDL_Surface* pixels);

    // Whether the software renderer is there now (never waits for a renderer
    // still being made).
    bool isSoftwareReady() const { return !m_bPending && m_pRenderer && m_bSoftware; }

    // A render target of the given size, transparent, drawn with linear
    // filtering and alpha blending. On the software renderer its pixels take
    // memory only where something is drawn (render/CCTargetPages.h): a large
    // canvas costs what is drawn on it, not its size.
    SDL_Texture* createRenderTarget(int width, int height);

    // On the software renderer: a texture holding the render target's
    // current pixels in a form the renderer can read back while it draws
    // (SDL keeps a target's pixels to itself), made or refreshed in `copy`.
    // The page turn draws its page from it. False elsewhere.
    bool makeReadableCopy(CCTexture2D* target, CCTexture2D*& copy);

    // ---- frame ----
    // Starts drawing into the frame (the window, or the offscreen frame when
    // headless) of the given pixel size, cleared to clear colour.
    void beginFrame(int frameWidth, int frameHeight, const ccColor4B& clearColor);
    void endFrame(bool present);
    // The current frame as a picture (after endFrame too, until the next one).
    CCImage* readFrame();
    // Projection for the frame: design point p -> pixel (vx + p.x*sx, vy + p.y*sy),
    // bottom-left origin; set from the view's viewport.
    void setFrameProjection(float vx, float vy, float sx, float sy);

    // ---- model matrix ----
    void pushMatrix();
    void popMatrix();
    void loadIdentity();
    void multMatrix(const CCAffineTransform& t);
    const CCAffineTransform& getMatrix() const { return m_matrix; }
    void setMatrix(const CCAffineTransform& t) { m_matrix = t; }

    // ---- render targets ----
    // Draws into the texture (created with initAsRenderTarget) until popped.
    void pushRenderTarget(CCTexture2D* target);
    void popRenderTarget();
    bool isDrawingToTarget() const { return !m_targets.empty(); }
    // Clears the current target (or the clip rectangle of it) to the colour.
    void clear(const ccColor4F& color);

    // ---- frame layers ----
    // A picture of part of the scene at the frame's own size, drawn once and
    // shown again on later frames while that part does not change (a
    // transition's scenes): copying it costs a fraction of drawing it again.
    // prepareFrameLayer makes (or remakes, when the frame's size or the
    // renderer changed) the texture behind `layer`, which the caller owns and
    // releases; `fresh` says it holds no picture yet. False, and nothing made,
    // while not drawing into the frame.
    bool prepareFrameLayer(CCTexture2D*& layer, bool& fresh);
    // Draws into the layer as into the frame (same projection), cleared to the
    // frame's clear colour; popRenderTarget ends it.
    void pushFrameLayer(CCTexture2D* layer);
    // Shows the layer over the whole frame, replacing what is there: the same
    // pixels as drawing its content straight into the frame.
    void drawFrameLayer(CCTexture2D* layer);

    // ---- clipping ----
    // Rectangle in current-target pixels, bottom-left origin; intersects with
    // the enclosing clip.
    void pushClipRect(const CCRect& rectInPixels);
    // Rectangle in design points (converted with the projection).
    void pushClipRectInPoints(const CCRect& rectInPoints);
    void popClipRect();
    bool isClipping() const;
    CCRect getClipRect() const;
    // Pixel rectangle of a design-point rectangle in the current target.
    CCRect pointsToPixels(const CCRect& rectInPoints) const;

    // ---- drawing (local points, transformed by the model matrix) ----
    // Triangles with texture (may be null) and per-vertex colour.
    void drawTriangles(CCTexture2D* texture, const ccV2F_C4B_T2F* vertices, int vertexCount, const int* indices,
                       int indexCount, const ccBlendFunc& blend);
    // A sprite quad (tl, bl, tr, br).
    void drawQuad(CCTexture2D* texture, const ccV3F_C4B_T2F_Quad& quad, const ccBlendFunc& blend);
    // The part of the texture in texCoords (0..1, rows from the top) drawn
    // upright into the rectangle of local points, when the model matrix only
    // moves and scales (else as a quad). Its edges land on whole pixels, a
    // pixel belonging to the rectangle when its centre does, so rectangles
    // that share an edge tile without seam or overlap; on the software
    // renderer this is a plain copy, several times faster than triangles.
    void drawTextureRect(CCTexture2D* texture, const CCRect& texCoords, const CCRect& rectInPoints,
                         const ccBlendFunc& blend);
    // A convex polygon filled with one colour.
    void drawSolidPolygon(const CCPoint* points, int count, const ccColor4F& color);
    // Lines of the given width in pixels (at least one pixel wide).
    void drawLine(const CCPoint& from, const CCPoint& to, float widthInPixels, const ccColor4F& color);
    void drawPolyLine(const CCPoint* points, int count, bool closed, float widthInPixels, const ccColor4F& color);
    // A square point of size in pixels.
    void drawPoint(const CCPoint& p, float sizeInPixels, const ccColor4F& color);
    // A solid rectangle in local points.
    void drawSolidRect(const CCPoint& origin, const CCPoint& destination, const ccColor4F& color);

    // Increases whenever the SDL renderer is created again; textures made
    // for an older one are not drawn.
    unsigned int getGeneration() const
    {
        sync();
        return m_uGeneration;
    }
    // Whether frames go to a real window (else only to the offscreen frame).
    void setPresentToWindow(bool v) { m_bPresentToWindow = v; }

    // Statistics: draw calls since the last beginFrame.
    unsigned int getDrawCalls() const { return m_uDrawCalls; }
    void addDrawCalls(unsigned int n) { m_uDrawCalls += n; }
    unsigned int getVertexCount() const { return m_uVertices; }
    // Pictures the software renderer refused to draw because they would land
    // many times larger than the target (since the renderer was made).
    unsigned int getRefusedDraws() const { return m_uRefusedDraws; }

    // ---- scaled copies (software renderer) ----
    // In a window that is not the design size every picture is scaled on its
    // way to the frame. SDL's software renderer scales a picture into a
    // scratch picture on every draw and then blends that, so a screen that
    // moves (the summary's turning rays, falling coins) paid the bilinear
    // filter for every picture on every frame. A picture drawn upright at the
    // same size on two frames running is scaled once into a kept copy, with
    // SDL's own filter, and the copy is blended from then on: the pixels are
    // exactly those SDL would make. Copies that the last frame did not draw
    // are freed with it.
    //
    // The source's pixels changed or the texture is going: its copies go.
    void forgetScaledCopies(SDL_Texture* source);
    // Destroys a texture of this renderer with what the renderer keeps for it.
    void destroyTexture(SDL_Texture* texture);
    // Gives back the pages of render targets that erasing or a clear to
    // transparent left holding only zeros (software renderer), and the
    // eraser's scratch target: a canvas whose strokes were rubbed out costs
    // what is left on it. Called when the screen has gone still.
    void releaseEmptiedTargetPages();
    // All copies go (the screen is about to stay still for a while: an idle
    // screen keeps no second set of its pictures).
    void releaseScaledCopies();
    // Copies kept now, and the pixels they hold.
    unsigned int getScaledCopyCount() const;
    // Whether the frame being drawn may already show the picture: a picture
    // changed during the frame's visit must be drawn again on the next frame
    // only then. Outside a frame, or when the frame's drawings are not noted,
    // true.
    bool frameMayShow(CCTexture2D* texture) const;
    // Frames begun so far: a change tells that something was drawn.
    unsigned int getFrameSerial() const { return m_uFrameSerial; }
    size_t getScaledCopyPixels() const;
    // Pixels kept of the last turned opaque picture (see m_keptTurn); they
    // go with the copies.
    size_t getKeptTurnPixels() const { return m_keptTurn.held ? m_keptTurn.pixels.size() : 0; }

    // ---- redrawing only what changed (software renderer) ----
    // Drawn straight into the window's pixels, which keep the last frame, a
    // frame's drawings are noted first and done at endFrame. Where the
    // previous frame's drawings were the same (the same pictures, with the
    // same pixels, at the same places, in the same order), the pixels there
    // are already right; only the areas where a drawing differs are cleared
    // and drawn again, every drawing that reaches them clipped to them. So a
    // screen where a few coins fall over turning rays that step 12.5 times a
    // second pays for the coins on the frames between the steps, not for the
    // whole window. Anything these notes cannot follow (drawing into
    // pictures, frame layers, a picture's pixels changing during the frame,
    // a drawing that could come out differently when clipped) draws the
    // whole frame as before. Drawings wholly covered by a later opaque
    // picture over the whole window (a scene under the summary's rays) are
    // left out either way: they could not show.
    //
    // A frame where most of the window changes (everything moves) is drawn
    // whole, and noting and comparing its drawings spared nothing. After a
    // few such frames in a row the next ones are drawn straight, as whole
    // frames are, without notes, for a while: until the scene changes less
    // than half as much as it did (CCDirector's marks of changes), or for a
    // number of frames that doubles while the frames stay busy (up to about
    // a second). Then one frame is noted again (and drawn whole), so that
    // the next one can redraw only what changed.
    void setRedrawsOnlyChanges(bool on)
    {
        m_bRedrawChangesOnly = on;
        forgetBusyFrames();
    }
    bool redrawsOnlyChanges() const { return m_bRedrawChangesOnly; }
    // True while the frame is the current target and is drawn straight into
    // the window's own pixels (the software renderer): there the frame is
    // redrawn only where it changed, exactly, unless whole frames are asked
    // for, and a frame drawn whole is every drawing composed as it is.
    bool drawsIntoWindowPixels() const { return m_bInFrame && m_bDirect && m_targets.empty(); }
    // Pixels drawn again by the last frame, and whether it was drawn whole.
    size_t getRedrawnPixels() const { return m_uRedrawnPixels; }
    bool lastFrameWasWhole() const { return m_bLastFrameWhole; }
    // Drawings the last frame noted (none when it was drawn straight).
    size_t getNotedDraws() const { return m_uNotedDraws; }

    // Sets SDL's target and clip back to this layer's current state (after
    // code that switched SDL targets directly).
    void restoreState();

    // Projection of a design point to current-target pixels (top-left origin,
    // as SDL draws).
    void projectToSDL(float x, float y, float& outX, float& outY) const;
    // A point of the drawing node's space (through the model-view matrix) in
    // current-target pixels, as projectToSDL.
    void projectPoint(float x, float y, float& outX, float& outY) const
    {
        const CCAffineTransform& m = m_matrix;
        projectToSDL(m.a * x + m.c * y + m.tx, m.b * x + m.d * y + m.ty, outX, outY);
    }

private:
    CCRenderer() = default;
    void finishInit();
    bool createSoftware();
    void setUpCreated();
    struct Target {
        CCTexture2D* texture;
        SDL_Texture* sdl;
        int width, height;
        float vx, vy, sx, sy;
        std::vector<CCRect> clips;
        CCAffineTransform matrix;
    };
    void applyClip();
    // Notes that the pixels within the bounds (current-target pixels, top-left
    // origin) may have been drawn, when the current target is a render target.
    void noteDrawnInTarget(float minX, float minY, float maxX, float maxY);
    // A picture drawn upright and blended into a render target (a kept
    // drawing put back into a canvas) is noted row by row, where its texels
    // that are not transparent land: the rest of its rectangle is left as it
    // was, and a reader of the target need not read it. False, noting
    // nothing, when the quad is not such a drawing.
    bool noteDrawnTexels(CCTexture2D* texture, const ccV3F_C4B_T2F_Quad& quad, const ccBlendFunc& blend);
    // A sprite quad of a render target limited to the part drawn into (the
    // rest is transparent); false when nothing of it need be drawn.
    bool trimToDrawnArea(CCTexture2D* texture, ccV3F_C4B_T2F_Quad& quad, const ccBlendFunc& blend) const;
    // drawQuad once a render target's quad is limited to its drawn part.
    void drawShownQuad(CCTexture2D* texture, const ccV3F_C4B_T2F_Quad& quad, const ccBlendFunc& blend);
    // True (counted, logged once) when a drawing spanning width x height
    // pixels is far larger than the current target on the software renderer.
    bool refusesFarLarger(float width, float height);
    void applyBlend(SDL_Texture* tex, const ccBlendFunc& blend);
    int sdlBlendFor(const ccBlendFunc& blend);
    void ensureFrameTexture(int w, int h);
    void submit(SDL_Texture* tex, const ccV2F_C4B_T2F* vertices, int vertexCount, const int* indices, int indexCount,
                const ccBlendFunc& blend);
    // SDL's blend mode for drawing the texture with `mode` at alpha `alpha`.
    int blendForTexture(SDL_Texture* tex, int mode, unsigned char alpha) const;

    // ---- the software renderer's own drawing (CCRendererSoftware.cpp) ----
    // Hands the projected vertices (g_vertices) to SDL, on every renderer;
    // on the software one in pieces small enough for its rasteriser.
    void renderGeometry(SDL_Texture* tex, int n, const int* indices, int indexCount);
    // The software renderer has no custom blend modes: the eraser's coverage
    // is drawn into a scratch target and taken off the current target by hand.
    void eraseInSoftware(SDL_Texture* tex, int n, const int* indices, int indexCount);
    // A sprite quad that is a (possibly rotated or mirrored) rectangle of one
    // colour, drawn as a copy: the software renderer blits and rotates
    // pictures several times faster than it rasterises textured triangles.
    bool copyQuadInSoftware(CCTexture2D* texture, SDL_Texture* tex, const ccV3F_C4B_T2F_Quad& quad,
                            const ccBlendFunc& blend);
    // The frame's own pixels, when the software renderer draws straight into
    // the window's surface and the frame is the current target.
    bool directFramePixels(softraster::Pixels& out, bool& hasAlpha);
    // Draws the part `src` of the picture upright into `dst` (a scaled copy,
    // SDL's integer rectangle) from its kept scaled copy, as SDL would have
    // drawn it scaled; false, drawing nothing, when there is no copy (yet).
    bool drawScaledCopy(CCTexture2D* texture, SDL_Texture* tex, const SDL_Rect& src, const SDL_FRect& dst, int sdlBlend,
                        const ccColor4B& color);
    // The copy blended at (x, y) straight into the frame's pixels with the
    // sums SDL's own blitter would use; false when SDL must do it.
    bool blendCopyDirect(SDL_Texture* copy, int x, int y, int sdlBlend, const ccColor4B& color);
    // A textured parallelogram of one colour drawn into those pixels (see
    // CCSoftwareRaster.h); false when they or the texture's are not at hand.
    bool drawQuadDirect(SDL_Texture* tex, const ccV3F_C4B_T2F_Quad& quad, float tlx, float tly, float trx, float try_,
                        float blx, float bly, bool replace);
    // Triangles (g_vertices) drawn into the frame's pixels; false, drawing
    // nothing, when they or the texture's pixels are not at hand or SDL fills
    // them as well (one colour, no picture).
    bool drawTrianglesDirect(SDL_Texture* tex, int n, const int* indices, int indexCount, bool replace);

    Target& current() { return m_targets.empty() ? m_frame : m_targets.back(); }
    const Target& current() const { return m_targets.empty() ? m_frame : m_targets.back(); }

    SDL_Renderer* m_pRenderer = nullptr;
    // The OpenGL renderer being made on m_initThread (m_pPendingRenderer is
    // written by that thread and read after joining it).
    bool m_bPending = false;
    std::thread m_initThread;
    SDL_Renderer* m_pPendingRenderer = nullptr;
    bool m_bPendingCustomBlend = false;
    // Set by the worker when OpenGL started on a processor rasteriser.
    std::string m_pendingRefusal;
    SDL_Window* m_pWindow = nullptr;
    std::string m_name;
    bool m_bCustomBlend = false;
    bool m_bSoftware = false;
    bool m_bPresentToWindow = false;
    bool m_bInFrame = false;
    unsigned int m_uGeneration = 0;
    SDL_Texture* m_pFrameTexture = nullptr;
    // Frames drawn straight into the window (software renderer with a window).
    bool m_bDirect = false;
    SDL_Texture* m_pScratch = nullptr;
    int m_scratchW = 0, m_scratchH = 0;
    int m_frameTexW = 0, m_frameTexH = 0;
    Target m_frame{};
    ccColor4B m_frameClear = {0, 0, 0, 255};
    std::vector<Target> m_targets;
    CCAffineTransform m_matrix = {1, 0, 0, 1, 0, 0};
    std::vector<CCAffineTransform> m_stack;
    unsigned int m_uDrawCalls = 0;
    unsigned int m_uVertices = 0;
    unsigned int m_uRefusedDraws = 0;
    std::vector<std::pair<std::pair<unsigned, unsigned>, int>> m_blendModes;
    // Scaled copies of pictures (drawScaledCopy). An entry without a copy
    // notes a picture drawn at that size on frame `lastFrame` only.
    struct ScaledCopy {
        SDL_Texture* source;
        int srcX, srcY, srcW, srcH;
        int width, height;
        SDL_Texture* copy;
        unsigned int lastFrame;
        // A render target's copy: the target's pixel serial it shows.
        unsigned long long pixelsSerial = 0;
    };
    std::vector<ScaledCopy> m_scaledCopies;
    // Scales the part [x0, x1) x [y0, y1) of a render target's copy anew from
    // the target's pixels (the whole copy with SDL's own filter when it is all
    // of it); false when the pixels could not be read.
    bool scaleTargetIntoCopy(const CCTexture2D* target, const ScaledCopy& c, int x0, int y0, int x1, int y1);
    // Reads the texels of `area` of the current target (the texture `target`)
    // into `out` (area.w texels a row): the blocks no drawing reached are
    // transparent and left unread, so that their pages stay unmapped.
    bool readDrawnTexels(const CCTexture2D* target, const SDL_Rect& area, uint32_t format, uint32_t* out);
    // Calls `run` for rectangles covering the blocks of `area` that drawings
    // reached (render/CCTexture2D's record), rows with the same blocks
    // together; stops at the first false.
    bool forEachDrawnRun(const CCTexture2D* target, const SDL_Rect& area,
                         const std::function<bool(const SDL_Rect&)>& run);
    std::vector<uint32_t> m_targetTexels;
    // The pixels of render targets on the software renderer (the block SDL
    // allocated, see render/CCTargetPages.h), with the rows [emptiedY0,
    // emptiedY1) that erasing or clearing may have left zero since the last
    // releaseEmptiedTargetPages.
    struct TargetMemory {
        void* start = nullptr;
        size_t size = 0;
        int pitch = 0;
        int emptiedY0 = 0, emptiedY1 = 0;
        CCTexture2D* texture = nullptr;  // not retained: the entry goes with the texture
    };
    std::unordered_map<SDL_Texture*, TargetMemory> m_targetMemory;
    void noteEmptiedInTarget(const Target& target, int y0, int y1);
    // Blocks noted as drawn in the rows the memory's target had emptied whose
    // texels are all transparent again are no longer noted, so that readers
    // leave them unread from then on.
    void forgetEmptiedBlocks(SDL_Texture* target, const TargetMemory& memory);
    std::vector<char> m_drawnRow, m_drawnRowAbove;  // forEachDrawnRun's blocks of two rows
    // noteDrawnTexels reads the texels of pictures of this many or more, and
    // keeps each row's span of them here.
    static constexpr int kNotedTexelsFrom = 128 * 128;
    std::vector<int> m_texelSpanFirst, m_texelSpanLast;
    size_t m_scaledCopyPixels = 0;
    // The last opaque picture drawn turned or slanted straight into the frame
    // (drawQuadDirect), with the pixels it wrote once it is kept. A screen
    // whose turning picture steps less often than its frames are drawn (the
    // summary's rays turn 12.5 times a second while the coins fall at the
    // full rate) draws the same turned picture on frames running: its rows
    // are then copied back instead of sampled again. Opaque pictures replace
    // what is beneath, so the copied pixels are exactly those drawing would
    // make.
    struct KeptTurn {
        SDL_Texture* source = nullptr;
        softraster::Placement placement{};
        softraster::Clip clip{};
        ccColor4B color{};
        int frameWidth = 0, frameHeight = 0;
        bool frameHasAlpha = false;
        unsigned int lastFrame = 0;
        bool reused = false;
        bool held = false;      // `pixels` hold what this placement wrote
        std::vector<int> rows;  // y, first column, end column of each row written
        std::vector<uint32_t> pixels;
    };
    KeptTurn m_keptTurn;
    // Whether the last turned picture was drawn again unchanged: then the
    // next one is kept from its first drawing on.
    bool m_bTurnsRepeat = false;
    void forgetKeptTurn();
    // Counts the frames begun, for the copies' bookkeeping.
    unsigned int m_uFrameSerial = 0;

    // ---- a frame's noted drawings (CCFrameDamage.cpp) ----
    struct FrameDraw {
        enum class Kind { Quad, Triangles, TextureRect, Polygon, Line, Point } kind;
        CCTexture2D* texture = nullptr;  // retained until the frame is drawn
        SDL_Texture* sdl = nullptr;
        unsigned long long pixelsSerial = 0;
        ccBlendFunc blend{};
        ccV3F_C4B_T2F_Quad quad{};
        CCRect a, b;  // texture rectangle and rectangle in points
        std::vector<ccV2F_C4B_T2F> vertices;
        std::vector<int> indices;
        CCPoint from, to;
        float width = 0;
        ccColor4F color{};
        CCAffineTransform matrix{};
        bool clipped = false;
        CCRect clip;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels it can touch, top-left origin
    };
    struct FrameNotes {
        int width = 0, height = 0;
        float vx = 0, vy = 0, sx = 0, sy = 0;
        ccColor4B clear{};
        SDL_Surface* surface = nullptr;
        bool complete = false;      // drawn from its notes, nothing left out
        size_t cover = (size_t)-1;  // the drawing hiding all before it, if any
        std::vector<FrameDraw> draws;
    };
    bool m_bRedrawChangesOnly = true;
    bool m_bNoting = false;       // drawings are noted, not drawn
    bool m_bDamagePass = false;   // drawing again only within a clip
    bool m_bInexact = false;      // something drawn so could differ from a whole frame
    bool m_bCoveredClip = false;  // the last opaque picture wrote every pixel of its clip
    bool m_bKeepCopies = false;   // a partly drawn frame: the copies of the rest stay
    bool m_bLastFrameWhole = true;
    // SDL's clip left off by the last noted drawing drawn.
    bool m_bNotedUnclipped = false;
    // The clip of the noted drawing being drawn again within a changed area.
    bool m_bOwnClipped = false;
    CCRect m_ownClip;
    size_t m_uRedrawnPixels = 0;
    size_t m_uNotedDraws = 0;
    // Frames where most of the window changes, drawn straight for a while
    // (see setRedrawsOnlyChanges).
    unsigned int m_uBusyFrames = 0;  // compared frames in a row that changed mostly
    unsigned int m_uRestFrames = 0;  // frames still to be drawn without notes
    unsigned int m_uNextRest = 0;    // frames the next rest lasts (0: the first rest's)
    unsigned int m_uMarksSeen = 0;   // CCDirector's marks when this frame began
    unsigned int m_uFrameMarks = 0;  // marks since the frame before
    unsigned int m_uBusyMarks = 0;   // marks of the busy frame that began the rest
    unsigned long long m_uPixelsSerial = 0;
    std::unordered_map<SDL_Texture*, unsigned long long> m_pixelsSerials;
    FrameNotes m_notes, m_lastNotes;
    // Whether drawing is being noted now (the frame is the target); a
    // noted drawing returns at once.
    bool noting() const { return m_bNoting && m_targets.empty(); }
    FrameDraw* note(FrameDraw::Kind kind, CCTexture2D* texture);
    static bool sameDraw(const FrameDraw& a, const FrameDraw& b, bool samePixels = true);
    void noteBounds(FrameDraw& d, const float* xs, const float* ys, int n, float pad);
    unsigned long long pixelsSerialOf(SDL_Texture* tex) const;
    // `followed`: a render target about to be drawn into, whose drawings note
    // where they change it (noteChangedInTarget); otherwise the change may be
    // anywhere in the texture.
    void notePixelsChanged(SDL_Texture* tex, bool followed = false);
    // Where each render target changed since the last frame was drawn
    // (target pixels, top-left origin); `whole` when a change was not followed.
    struct TargetChange {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // empty: nothing drawn yet
        bool whole = false;
        // The texture's pixel serial before these changes: a picture of it
        // taken at that serial is right outside the rectangle.
        unsigned long long serialBefore = 0;
    };
    std::unordered_map<SDL_Texture*, TargetChange> m_targetChanges;
    void noteChangedInTarget(SDL_Texture* tex, int texW, int texH, SDL_Rect area);
    // The part of the frame a noted drawing of a render target shows of what
    // changed in it since `before` (the same drawing in the last frame);
    // false when that is not known.
    bool changedPart(const FrameDraw& now, const FrameDraw& before, SDL_Rect& out) const;
    // Whether a drawing noted in this frame so far shows the texture.
    bool notedUses(SDL_Texture* tex) const;
    // Draws what was noted so far in full and goes on drawing at once.
    void stopNoting();
    void drawNoted(const FrameDraw& d, const CCRect* within);
    // Draws the notes within the rectangle (top-left origin) or the whole
    // frame, with `skipCovered` from the noted cover on; false when a drawing
    // could not be drawn exactly so.
    bool drawNotes(const SDL_Rect* area, bool skipCovered);
    // The last drawing of an opaque picture over the whole frame (none: -1).
    size_t coveringDraw(const std::vector<FrameDraw>& draws) const;
    void finishNotedFrame();
    // Whether this frame, beginning, is drawn straight as part of a rest
    // from noting (counts it and the scene's marks of changes).
    bool restsFromNoting();
    // A frame compared with the one before it, and whether most of it changed.
    void countBusyFrame(bool mostlyChanged);
    void forgetBusyFrames();
    void releaseNotes(FrameNotes& notes);
    // Frees the copies the frame just ended did not draw.
    void dropUnusedScaledCopies();
};

NS_CC_END
