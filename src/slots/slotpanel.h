// The icon slot panel: the 32 numbered slot boxes, the selected slot with its red frame, the
// preview frame with the surround button, "Keep Icon" and clearing the whole set.
#pragma once

#include <cstdint>
#include <string>

#include "platform/graph.h"

// The panel as drawn, and the part of it the main loop offers clicks from.
constexpr platform::Rect SlotPanelBox{352, 165, 633, 405};
constexpr platform::Rect SlotPanelArea{352, 175, 633, 405};
constexpr platform::Rect IconFileBar{359, 170, 622, 185};
constexpr platform::Rect IconSelectionBar{360, 333, 622, 348};
constexpr platform::Rect PreviewFrame{359, 355, 404, 400};
constexpr platform::Rect PreviewBox{360, 356, 403, 399};
constexpr platform::Rect SurroundButton{416, 362, 447, 393};
// In the left panel's header.
constexpr platform::Rect KeepIconButton{254, 55, 334, 75};
// The clear confirmation box covers the preview; Yes on its left, No the rest.
constexpr platform::Rect ClearBox{359, 355, 623, 399};
constexpr platform::Rect ClearYes{500, 355, 558, 399};
constexpr platform::Rect ClearAnswers{500, 355, 623, 399};

constexpr const char* NoName = "< No Name >";

// Top-left pixel of slot k's picture area (k = 1..32).
constexpr int16_t SlotOriginX(int16_t slot) { return static_cast<int16_t>(359 + 33 * ((slot - 1) % 8)); }
constexpr int16_t SlotOriginY(int16_t slot) { return static_cast<int16_t>(189 + 35 * ((slot - 1) / 8)); }
// What the IconFileBar shows after "Icon File :".
extern std::string IconFileName;

// All 32 slot boxes empty with their numbers; leaves the drawing colour at CurrentColour
// and the fill solid white.
void DrawSlotBoxes();
// Slot 1 selected, its frame drawn in light red.
void SelectFirstSlot();
// Shows name after "Icon File :" and makes it IconFileName. Leaves the fill blue and the drawing
// colour yellow: callers restore the drawing state.
void ShowIconFileName(const std::string& name);
// The number of the selected slot after "Selected Icon :"; leaves the fill blue and the drawing
// colour yellow.
void ShowSelectedNumber(int16_t slot);

// Offered a click after the release: the surround button, Save, the slots, Load.
void SlotPanelClick();
// Stores the preview into SelectedSlot, appending it when it is the next free slot.
void KeepIcon();
// The tool bar's clear-all button, after a Yes in its confirmation box.
void ClearAllIcons();
