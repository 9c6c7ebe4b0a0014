// The icon slot panel: the 32 numbered slot boxes, the selected slot with its red frame, the
// preview frame with the surround button, "Keep Icon" and clearing the whole set.
#pragma once

#include <cstdint>
#include <string>

#include "services/platform/graph.h"

// The panel as drawn, and the part of it the main loop offers clicks from.
constexpr platform::Rect SlotPanelBox{352, 165, 633, 405};
constexpr platform::Rect SlotPanelArea{352, 175, 633, 405};
// Where the 32 slots' hit areas lie, without a gap.
constexpr platform::Rect SlotArea{359, 189, 621, 325};
constexpr platform::Rect IconFileBar{359, 170, 622, 185};
constexpr platform::Rect IconSelectionBar{360, 333, 622, 348};
constexpr platform::Rect PreviewFrame{359, 355, 404, 400};
constexpr platform::Rect PreviewBox{360, 356, 403, 399};
// The ring between the preview and the black edge of its box, as the four bars that paint it.
constexpr platform::Rect PreviewSurround[] = {
    {361, 357, 402, 361}, {398, 362, 402, 398}, {361, 362, 365, 398}, {366, 394, 398, 398}};
constexpr platform::Rect SurroundButton{416, 362, 447, 393};
// In the left panel's header.
constexpr platform::Rect KeepIconButton{254, 55, 334, 75};
constexpr platform::Rect SelectedIconBox{194, 56, 214, 74};
// The clear confirmation box covers the preview; Yes on its left, No the rest.
constexpr platform::Rect ClearBox{359, 355, 623, 399};
constexpr platform::Rect ClearYes{500, 355, 558, 399};
constexpr platform::Rect ClearAnswers{500, 355, 623, 399};

constexpr const char* NoName = "< No Name >";

// Top-left pixel of slot k's picture area (k = 1..32).
constexpr int16_t SlotOriginX(int16_t slot) { return static_cast<int16_t>(359 + 33 * ((slot - 1) % 8)); }
constexpr int16_t SlotOriginY(int16_t slot) { return static_cast<int16_t>(189 + 35 * ((slot - 1) / 8)); }
// The white box with a black edge one pixel outside the picture area.
constexpr platform::Rect SlotBox(int16_t slot) {
  return {static_cast<int16_t>(SlotOriginX(slot) - 1), static_cast<int16_t>(SlotOriginY(slot) - 1),
          static_cast<int16_t>(SlotOriginX(slot) + 32), static_cast<int16_t>(SlotOriginY(slot) + 32)};
}

// Where a click selects slot k: the box and the pixel row beneath it, so the rows of hit areas
// meet without a gap. Neighbours share an edge column; the lower slot number takes it.
constexpr platform::Rect SlotHitArea(int16_t slot) {
  return {static_cast<int16_t>(SlotOriginX(slot) - 1), static_cast<int16_t>(SlotOriginY(slot) - 1),
          static_cast<int16_t>(SlotOriginX(slot) + 32), static_cast<int16_t>(SlotOriginY(slot) + 33)};
}

// The slot 1..32 that "Keep Icon" stores into; at most SlotCount + 1 when it is set.
extern int16_t SelectedSlot;
// Top-left corner of the red frame on the selected slot's box edge.
extern int16_t SelectionFrameX, SelectionFrameY;
// What the IconFileBar shows after "Icon File :".
extern std::string IconFileName;

// All 32 slot boxes empty with their numbers; leaves the drawing colour at CurrentColour
// and the fill solid white.
void DrawSlotBoxes();
// Slot 1 selected, its frame drawn in light red.
void SelectFirstSlot();
// Shows Name after "Icon File :" and makes it IconFileName. Leaves the fill blue and the drawing
// colour yellow: callers restore the drawing state.
void ShowIconFileName(const std::string& name);
// The number of the selected slot after "Selected Icon :"; leaves the fill blue and the drawing
// colour yellow.
void ShowSelectedNumber(int16_t slot);

// Offered a click after the release: the surround button, Save, the slots, Load.
void SlotPanelClick();
void PaintSurround();
void SelectSlot();
// Stores the preview into SelectedSlot, appending it when it is the next free slot.
void KeepIcon();
// The tool bar's clear-all button, after a Yes in its confirmation box.
void ClearAllIcons();
