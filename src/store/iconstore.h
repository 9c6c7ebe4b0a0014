// The icon store: the one set of 32 pictures (slots 1..32) in heap blocks, and the count
// of slots in use, SlotCount (an unsigned byte). Slots 1..SlotCount are in use; a free
// slot is never shown but is written to files like any other.
//
// Pictures enter a slot by capturing a 32 x 32 screen area and leave it by being put back
// on the screen (iconscreen.cpp, the only part that needs a display: idf links none). The store's own operations keep
// SlotCount within 0..32; a count byte read from a file is taken as it is, so a count above 32 makes every slot count
// as in use.
//
// Icon data file (.IDF), always IconFileSize = 16577 bytes: the count byte, then the 32
// blocks of slots 1..32 in order, reserved bytes included. No signature, no checksum.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "store/iconimage.h"

constexpr int16_t MaxSlots = 32;
constexpr uint16_t IconFileSize = 1 + MaxSlots * ImageBlockSize;

// 0 when the last LoadIconFile opened its file, otherwise the DOS code of the failed open.
extern int16_t LoadStatus;

// Takes the 32 slot blocks from the heap, each holding BlankImage, and gives them back.
void AllocateSlots();
void FreeSlots();

// Reads a set. A failed open sets SlotCount to 0 and leaves the pictures alone. A short file
// is read as far as it goes: what it does not reach keeps its content.
void LoadIconFile(std::string_view Name);
// Reads a set as LoadIconFile does, but only a file that opens and reads without an error
// replaces it; otherwise nothing of the store changes. 0, or the DOS code of the failed step.
// A short file is no error: it is taken as far as it goes.
int16_t LoadWholeIconFile(std::string_view name);
// Writes the whole set; the old file, if any, is replaced only once all of it is written.
// Returns 0, or the DOS code of the step that failed (the old file then stays as it was).
// An empty Name writes nothing.
int16_t SaveIconFile(std::string_view Name);
// The set's host file is the one the last LoadWholeIconFile read or the last SaveIconFile wrote.
// This writes the set there as SaveIconFile does, and onto no other file: found gone, the file
// is made anew under its host name; a link or another file in its place fails the save (5).
// After a failed save the set has no file until it is saved under a name or loaded again.
int16_t ResaveIconFile();
bool SetHasFile();

// Puts the slot's picture at (X, Y) when the slot is in use, and unless NoFrame draws a
// one-pixel frame in FrameColour just outside it, for a free slot too.
void DrawSlot(int16_t Slot, int16_t X, int16_t Y, bool NoFrame, int16_t FrameColour);
// What NoFrame says.
constexpr bool Unframed = true, Framed = false;
int16_t GetSlotCount();
// Captures the 32 x 32 area at (X, Y) into a slot in use or the next free one, and counts one
// more slot in use (up to 32). Refused when the area would pass the screen's edge.
void AppendSlot(int16_t Slot, int16_t X, int16_t Y);
// Captures the 32 x 32 area at (X, Y) into a slot in use.
void ReplaceSlot(int16_t Slot, int16_t X, int16_t Y);
// Takes N only within 0..32.
void SetSlotCount(int16_t N);
// Gives every slot the white picture as a capture of a white area would, reserved bytes
// left as they were; the count does not change.
void BlankAllSlots();

// The file form, shared by LoadIconFile, SaveIconFile and the idf tool.
using IconFileImage = std::array<uint8_t, IconFileSize>;
// The bytes SaveIconFile writes.
void MakeIconFileImage(IconFileImage& bytes);
// Takes the first length bytes of an icon data file into the store: the count byte when
// there is one, then the blocks as far as they go. What lies past IconFileSize is ignored.
void TakeIconFileBytes(const uint8_t* bytes, size_t length);

// Direct access for the tools and the tests. Numbers outside 1..32 are refused:
// SlotImage gives BlankImage for them, PutSlotImage does nothing.
const IconImage& SlotImage(int16_t slot);
void PutSlotImage(int16_t slot, const IconImage& image);
