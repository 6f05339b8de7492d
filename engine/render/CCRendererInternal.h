// What CCRenderer.cpp and CCRendererSoftware.cpp share and nobody else uses.
#pragma once
#include <SDL.h>
#include <vector>
#include "base/ccMacros.h"

NS_CC_BEGIN
namespace rendererinternal {

// The vertices of the drawing being submitted, projected to current-target
// pixels (top-left origin, as SDL draws): filled by CCRenderer::submit, read
// (and moved about by the eraser) by the drawing path it chooses.
extern std::vector<SDL_Vertex> g_vertices;

}  // namespace rendererinternal
NS_CC_END
