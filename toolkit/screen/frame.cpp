#include "toolkit/screen/frame.h"

#include <array>

#include "toolkit/screen/display.h"
#include "toolkit/screen/page_area.h"
#include "toolkit/screen/toolkit_state.h"
#include "toolkit/screen/video.h"

namespace toolkit {

namespace {

struct FrameCharacters {
    uint8_t vertical = 0;
    uint8_t horizontal = 0;
    uint8_t topLeft = 0;
    uint8_t topRight = 0;
    uint8_t bottomLeft = 0;
    uint8_t bottomRight = 0;
};

// Styles 1 to 4, code page 437:          vert horiz  TL   TR   BL   BR
constexpr std::array<FrameCharacters, 4> kFrameStyles{{
    {179, 196, 218, 191, 192, 217}, // 1: single lines
    {186, 205, 201, 187, 200, 188}, // 2: double lines
    {179, 205, 213, 184, 212, 190}, // 3: double horizontal, single vertical
    {186, 196, 214, 183, 211, 189}, // 4: single horizontal, double vertical
}};

constexpr uint8_t kKeepAttribute = 0xFF;

struct FrameGeometry {
    uint16_t interiorHeight = 0;
    uint16_t interiorWidth = 0;
    uint16_t topLeftOffset = 0;
    uint16_t bottomLeftOffset = 0;
};

// Working values of the call under way; every call overwrites them.
FrameCharacters frameCharacters;
FrameGeometry frameGeometry;
PageArea framePage;
uint8_t frameAttribute = 0;

FrameCharacters CharactersOfStyle(uint8_t style) {
    if (style >= 1 && style <= kFrameStyles.size())
        return kFrameStyles[style - 1];
    return FrameCharacters{style, style, style, style, style, style};
}

// One frame cell: the character alone when the attribute on screen is kept,
// else character and attribute together. A cell off the page is skipped.
void StoreFrameCell(uint16_t offset, int32_t row, int32_t column, uint8_t character) {
    if (!framePage.Holds(row, column))
        return;
    if (frameAttribute == kKeepAttribute)
        PutChar(framePage.base, offset, character, ToolkitState.RetracePort);
    else
        PutCell(framePage.base, offset, character, frameAttribute, ToolkitState.RetracePort);
}

// The top or the bottom edge: a corner, the horizontals, the other corner.
void StoreEdge(uint16_t offset, int32_t row, int32_t left, uint8_t leftCorner,
               uint8_t rightCorner) {
    StoreFrameCell(offset, row, left, leftCorner);
    int32_t column = left + 1;
    for (uint16_t i = 0; i < frameGeometry.interiorWidth; ++i, ++column) {
        offset = static_cast<uint16_t>(offset + 2);
        StoreFrameCell(offset, row, column, frameCharacters.horizontal);
    }
    StoreFrameCell(static_cast<uint16_t>(offset + 2), row, column, rightCorner);
}

} // namespace

void DrawFrame(int16_t& top, int16_t& left, int16_t& bottom, int16_t& right, int16_t& style,
               int16_t& attribute, int16_t& page) {
    if (ToolkitState.VideoSegment == 0)
        DetectDisplay();
    uint16_t regenLength = RegenLength();
    VideoMode mode = CurrentVideoMode();
    uint8_t pageNumber = page == -1 ? mode.activePage : static_cast<uint8_t>(page & 0xFF);
    framePage = PageAreaOf(ToolkitState.VideoSegment, pageNumber, regenLength, mode.columns);
    frameCharacters = CharactersOfStyle(static_cast<uint8_t>(style & 0xFF));
    frameAttribute = static_cast<uint8_t>(attribute & 0xFF);

    // A frame needs two rows and two columns at least; a flat or reversed
    // one draws nothing. Cells off the page are skipped, so a frame reaching
    // past the screen shows the part that is on it.
    if (bottom <= top || right <= left)
        return;
    const uint16_t stride = framePage.stride;
    frameGeometry.interiorHeight = static_cast<uint16_t>(bottom - top - 1);
    frameGeometry.interiorWidth = static_cast<uint16_t>(right - left - 1);
    frameGeometry.topLeftOffset =
        static_cast<uint16_t>((top - 1) * stride + static_cast<uint16_t>((left - 1) * 2));
    frameGeometry.bottomLeftOffset =
        static_cast<uint16_t>((bottom - 1) * stride + static_cast<uint16_t>((left - 1) * 2));

    StoreEdge(frameGeometry.topLeftOffset, top, left, frameCharacters.topLeft,
              frameCharacters.topRight);
    uint16_t sideOffset = frameGeometry.topLeftOffset;
    const uint16_t rightSide = static_cast<uint16_t>((frameGeometry.interiorWidth + 1) * 2);
    int32_t row = top + 1;
    for (uint16_t i = 0; i < frameGeometry.interiorHeight; ++i, ++row) {
        sideOffset = static_cast<uint16_t>(sideOffset + stride);
        StoreFrameCell(sideOffset, row, left, frameCharacters.vertical);
        StoreFrameCell(static_cast<uint16_t>(sideOffset + rightSide), row, right,
                       frameCharacters.vertical);
    }
    StoreEdge(frameGeometry.bottomLeftOffset, bottom, left, frameCharacters.bottomLeft,
              frameCharacters.bottomRight);
}

} // namespace toolkit
