// The red error box with its OK button, over (260,156)-(480,239): the dialog's two error boxes
// and the boxes for a set that could not be saved or loaded.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/graph.h"

// A white message field and where its text starts.
struct MessageField {
  platform::Rect Field;
  int16_t TextX, TextY;
};
// For the longer messages and the shorter one.
constexpr MessageField WideMessageField{{270, 169, 470, 189}, 280, 175};
constexpr MessageField NarrowMessageField{{280, 169, 460, 189}, 290, 175};

// Draws the box with message in its white field, sounds AlertBeep and waits until a click or
// a key press comes with the cursor on OK; then puts the screen back. Expects the cursor hidden
// and leaves it shown; the drawing colour is left black and the fill solid white.
void ErrorBox(const MessageField& where, std::string_view message);
