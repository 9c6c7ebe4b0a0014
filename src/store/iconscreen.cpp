// The store's screen side: pictures enter a slot as a capture of the screen and leave it by
// being put back. Kept apart from the file form, which needs no display.
#include "platform/graph.h"
#include "platform/vga.h"
#include "store/iconstore.h"
#include "store/slotblocks.h"

namespace {

// Whether a 32 x 32 area with its top-left pixel at (x, y) ends inside the screen.
bool AreaFitsScreen(int16_t x, int16_t y) {
  return x + (IconSide - 1) <= platform::ScreenWidth - 1 && y + (IconSide - 1) <= platform::ScreenHeight - 1;
}

// A block read from a file may carry any header; we always put it as the 32 x 32 picture
// a slot holds, so that a put never reaches past the slot's 518 bytes.
void PutSlotPicture(const IconImage& block, int16_t x, int16_t y) {
  if (platform::vga::BlockWidth(block.data()) == IconSide && platform::vga::BlockHeight(block.data()) == IconSide) {
    platform::PutImage(x, y, block.data(), platform::CopyPut);
    return;
  }
  IconImage copy = block;
  platform::vga::WriteBlockHeader(copy.data(), IconSide, IconSide);
  platform::PutImage(x, y, copy.data(), platform::CopyPut);
}

void CaptureInto(IconImage& block, int16_t x, int16_t y) {
  platform::GetImage(x, y, x + IconSide - 1, y + IconSide - 1, block.data());
}

}  // namespace

void DrawSlot(int16_t Slot, int16_t X, int16_t Y, bool NoFrame, int16_t FrameColour) {
  const IconImage* block = SlotBlock(Slot);
  if (block != nullptr && Slot <= SlotCount) PutSlotPicture(*block, X, Y);
  if (!NoFrame) {
    const int16_t colour = platform::GetColor();
    platform::SetColor(FrameColour);
    platform::Rectangle(X - 1, Y - 1, X + IconSide, Y + IconSide);
    platform::SetColor(colour);
  }
}

void AppendSlot(int16_t Slot, int16_t X, int16_t Y) {
  IconImage* block = SlotBlock(Slot);
  if (block == nullptr || Slot > SlotCount + 1 || !AreaFitsScreen(X, Y)) return;
  CaptureInto(*block, X, Y);
  // Counted after every capture, in use or not; a count above 32 from a file stays as it is.
  if (SlotCount < MaxSlots) ++SlotCount;
}

void ReplaceSlot(int16_t Slot, int16_t X, int16_t Y) {
  IconImage* block = SlotBlock(Slot);
  if (block == nullptr || Slot > SlotCount || !AreaFitsScreen(X, Y)) return;
  CaptureInto(*block, X, Y);
}
