/*
 * Parses a text into a 3 x 3 x 3 grid of cubes and draws it as stacked pictures, with optional
 * numbered flat views. Setting the text first removes the old children and empties the grid, then
 * parses and draws, in that order, since both drawing steps read only the grid and the layout
 * fields. The flat views are sums of the grid along one direction, so they cannot disagree with
 * the solid.
 */
#include "SolidGraph.h"

#include "WidgetSupport.h"

using namespace cocos2d;

namespace {
const char* const kWidget = "SolidGraph";
}

bool SolidGraph::hasCube(int layer, int row, int column) const
{
    if (layer < 0 || layer > 2 || row < 0 || row > 2 || column < 0 || column > 2) return false;
    return cells[layer][row][column] != 0;
}

// Rows nearer the viewer shift left and down by depthStep. With solidX 380, layer 1, row 2, column
// 1 stands at x = 380 - 32 + 64 = 412 and y = 420 + 64 - 32 = 452.
CCPoint SolidGraph::cubePosition(int layer, int row, int column) const
{
    return ccp(static_cast<int>(solidX - depthStep * row) + cubeStep * column,
               420 + cubeStep * layer - depthStep * row);
}

// Two views to a row, filled left to right and downwards: view 3 stands at (600 + 160, 600 - 160)
// = (760, 440).
CCPoint SolidGraph::viewOrigin(int view) { return ccp(600 + 160 * (view % 2), 600 - 160 * (view / 2)); }

void SolidGraph::setParameters(std::string text)
{
    removeAllChildren();
    solidText_.clear();
    views_.clear();
    // Parsing an empty text only zeroes the grid, so an empty or overlong text leaves no cubes
    // behind for hasCube.
    parseSolid("");
    if (text.empty()) return;
    if (text.size() > WidgetSupport::kMaxTextLength) {
        CCLog("%s: the text is too long (%zu characters), nothing is drawn", kWidget, text.size());
        return;
    }
    cubeStep = 64;
    depthStep = 16;
    viewCell = 30;
    const std::size_t eq = text.find('=');
    if (eq != std::string::npos) {
        // With views the solid moves 100 to the left, as they start at x = 600. Only the first "="
        // splits the text: "123|1|1&1=16" gives the solid "123|1|1&1" and the views "16".
        solidX = 280.f;
        views_ = text.substr(eq + 1);
        solidText_ = text.substr(0, eq);
        parseSolid(solidText_);
        drawSolid();
        drawViews();
    } else {
        solidX = 380.f;
        solidText_ = text;
        parseSolid(solidText_);
        drawSolid();
    }
}

// Empty parts still count as places, so "1&&1" fills layers 0 and 2. Digits are columns counted
// from 1; zeros and other characters are skipped, and a repeated digit sets the same cell again.
void SolidGraph::parseSolid(const std::string& solidText)
{
    for (auto& layer : cells)
        for (auto& row : layer)
            for (int& cell : row) cell = 0;
    if (solidText.empty()) return;

    bool ignored = false;
    int layer = 0;
    for (std::size_t start = 0;; ++layer) {
        const std::size_t end = solidText.find('&', start);
        // For the last part npos is passed on as the length, which makes substr take the rest of
        // the text.
        const std::string layerText = solidText.substr(start, end == std::string::npos ? end : end - start);
        int row = 0;
        for (std::size_t rowStart = 0;; ++row) {
            const std::size_t rowEnd = layerText.find('|', rowStart);
            const std::string rowText =
                layerText.substr(rowStart, rowEnd == std::string::npos ? rowEnd : rowEnd - rowStart);
            for (char c : rowText) {
                const int d = c >= '0' && c <= '9' ? c - '0' : 0;
                if (d <= 0) continue;
                if (layer > 2 || row > 2 || d > 3)
                    ignored = true;
                else
                    cells[layer][row][d - 1] = 1;
            }
            if (rowEnd == std::string::npos) break;
            rowStart = rowEnd + 1;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (ignored)
        CCLog("%s: \"%s\" reaches beyond 3 x 3 x 3 cubes; those cubes are left out", kWidget, solidText.c_str());
}

void SolidGraph::drawSolid()
{
    bool any = false;
    for (auto& layer : cells)
        for (auto& row : layer)
            for (int cell : row) any = any || cell;
    if (!any) return;
    CCTexture2D* cube = WidgetSupport::loadPicture("widget_graph_unit3D.png", kWidget);
    if (!cube) return;
    // Bottom layer first, back row first, left column first, so that nearer
    // cubes cover farther ones.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                if (cells[i][j][k]) {
                    const CCPoint p = cubePosition(i, j, k);
                    WidgetSupport::addPicture(this, cube, p.x, p.y, 0.5f, 0.5f);
                }
}

void SolidGraph::drawViews()
{
    if (static_cast<int>(views_.size()) > kMostViews) {
        CCLog("%s: only the first %d of %zu views fit on the page", kWidget, kMostViews, views_.size());
        views_.resize(kMostViews);
    }
    // Each entry counts the cubes along one line of sight. For "123|1|1&1" the front sums are 3,
    // 1, 1 in layer 0 and 1, 0, 0 in layer 1.
    int top[3][3] = {}, side[3][3] = {}, front[3][3] = {};
    for (int l = 0; l < 3; ++l)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                top[r][c] += cells[l][r][c];
                side[l][r] += cells[l][r][c];
                front[l][c] += cells[l][r][c];
            }
    CCTexture2D* cell = views_.empty() ? nullptr : WidgetSupport::loadPicture("widget_graph_unit2D.png", kWidget);

    // Views are taken off the front of views_, which is empty afterwards. The caption comes before
    // the digit is checked, so an unknown character still uses up a numbered place.
    for (int v = 0; !views_.empty(); ++v, views_.erase(0, 1)) {
        const CCPoint origin = viewOrigin(v);
        CCLabelTTF* caption = CCLabelTTF::create(std::to_string(v + 1).c_str(), "Arial", 30);
        caption->setColor(ccc3(255, 0, 0));
        caption->setPosition(ccp(origin.x - 40, origin.y - 30));
        addChild(caption);

        const char c = views_[0];
        const int g = c >= '0' && c <= '9' ? c - '0' : 0;
        if (g < 1 || g > 6 || !cell) continue;
        for (int n = 0; n < 3; ++n)
            for (int m = 0; m < 3; ++m) {
                int value = 0;
                // Row n runs downwards, so 2 - n puts the top layer first. Digit 6 for "123|1|1&1"
                // shows an empty row, then the left cell, then three cells. Digits 2 and 3 mirror
                // 5 and 6 left to right, and 4 is 1 turned upside down.
                switch (g) {
                case 1:
                    value = top[n][m];
                    break;
                case 2:
                    value = side[2 - n][2 - m];
                    break;
                case 3:
                    value = front[2 - n][2 - m];
                    break;
                case 4:
                    value = top[2 - n][m];
                    break;
                case 5:
                    value = side[2 - n][m];
                    break;
                case 6:
                    value = front[2 - n][m];
                    break;
                }
                if (value > 0)
                    WidgetSupport::addPicture(this, cell, origin.x + viewCell * m, origin.y - viewCell * n, 0.5f, 0.5f);
            }
    }
}
