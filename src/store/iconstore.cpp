#include "store/iconstore.h"

#include <algorithm>
#include <cstring>

#include "services/platform/dos/dos.h"
#include "services/platform/graph.h"
#include "services/platform/vga.h"

int16_t LoadStatus = 0;

namespace {

IconImage* Slots[MaxSlots] = {};
uint8_t SlotCount = 0;
// The host file of the set: the one it was loaded from or last saved to.
platform::HostFileId SetFile;

// The block of slot Slot, or nullptr for a number outside 1..32 or before AllocateSlots.
IconImage* SlotBlock(int16_t Slot) {
  if (Slot < 1 || Slot > MaxSlots) return nullptr;
  return Slots[Slot - 1];
}

// Whether a 32 x 32 area with its top-left pixel at (X, Y) ends inside the screen.
bool AreaFitsScreen(int16_t X, int16_t Y) {
  return X + (IconSide - 1) <= platform::ScreenWidth - 1 && Y + (IconSide - 1) <= platform::ScreenHeight - 1;
}

// A block read from a file may carry any header; we always put it as the 32 x 32 picture
// a slot holds, so that a put never reaches past the slot's 518 bytes.
void PutSlotPicture(const IconImage& block, int16_t X, int16_t Y) {
  if (block[0] == IconSide - 1 && block[1] == 0 && block[2] == IconSide - 1 && block[3] == 0) {
    platform::PutImage(X, Y, block.data(), platform::CopyPut);
    return;
  }
  IconImage copy = block;
  copy[0] = IconSide - 1;
  copy[1] = 0;
  copy[2] = IconSide - 1;
  copy[3] = 0;
  platform::PutImage(X, Y, copy.data(), platform::CopyPut);
}

void CaptureInto(IconImage& block, int16_t X, int16_t Y) {
  platform::GetImage(X, Y, X + IconSide - 1, Y + IconSide - 1, block.data());
}

// What reading a set file gave: the codes of its open and of its read, and the bytes that arrived.
struct SetRead {
  int16_t OpenError = 0, ReadError = 0;
  uint16_t Moved = 0;
  platform::HostFileId File;
};

// A set is only read, so we open it for reading: a read-only set loads too. A code left pending
// by an earlier operation must not be taken for ours.
SetRead ReadSetFile(std::string_view Name, IconFileImage& bytes) {
  SetRead read;
  platform::PendingIoError();
  platform::DosFile file;
  platform::OpenFile(file, Name, platform::FileAccess::Read);
  read.OpenError = platform::PendingIoError();
  if (read.OpenError != 0) return read;
  platform::ReadBlock(file, bytes.data(), IconFileSize, read.Moved);
  read.ReadError = platform::PendingIoError();
  read.File = file.Identity;
  platform::CloseFile(file);
  platform::PendingIoError();
  return read;
}

// Writes all of Bytes into the replacement begun in file; 0 or the code of the failed step.
// A replacement that was not made, or is abandoned, leaves the old file as it was. A saved set
// has its file.
int16_t WriteReplacement(platform::DosFile& file, const IconFileImage& bytes) {
  if (int16_t error = platform::PendingIoError()) return error;
  uint16_t moved = 0;
  platform::WriteBlock(file, bytes.data(), IconFileSize, moved);
  int16_t error = platform::PendingIoError();
  if (error == 0 && moved != IconFileSize) error = platform::doserrDiskWrite;
  if (error != 0) {
    platform::AbandonReplacement(file);
    platform::PendingIoError();
    return error;
  }
  if (platform::CommitReplacement(file)) {
    SetFile = file.Identity;
    return 0;
  }
  error = platform::PendingIoError();
  return error != 0 ? error : platform::doserrDiskWrite;
}

}  // namespace

// A block is blank from the moment it is taken: a set shorter than its count leaves slots in
// use that nothing fills, and they must show the same picture in every run.
void AllocateSlots() {
  for (auto& slot : Slots) {
    if (slot != nullptr) continue;
    slot = static_cast<IconImage*>(platform::GetMem(ImageBlockSize));
    *slot = BlankImage;
  }
}

void FreeSlots() {
  for (auto& slot : Slots) {
    if (slot != nullptr) platform::FreeMem(slot, ImageBlockSize);
    slot = nullptr;
  }
}

void LoadIconFile(std::string_view Name) {
  IconFileImage bytes;
  const SetRead read = ReadSetFile(Name, bytes);
  LoadStatus = read.OpenError;
  if (LoadStatus != 0) {
    SlotCount = 0;
    return;
  }
  // A short or failing read is no error: we keep what arrived.
  TakeIconFileBytes(bytes.data(), read.Moved);
}

int16_t LoadWholeIconFile(std::string_view Name) {
  IconFileImage bytes;
  const SetRead read = ReadSetFile(Name, bytes);
  if (read.OpenError != 0) return read.OpenError;
  if (read.ReadError != 0) return read.ReadError;
  TakeIconFileBytes(bytes.data(), read.Moved);
  SetFile = read.File;
  return 0;
}

int16_t SaveIconFile(std::string_view Name) {
  if (Name.empty()) return 0;
  platform::PendingIoError();  // not ours
  IconFileImage bytes;
  MakeIconFileImage(bytes);
  platform::DosFile file;
  platform::CreateReplacement(file, Name);
  return WriteReplacement(file, bytes);
}

int16_t ResaveIconFile() {
  platform::PendingIoError();
  if (!SetFile.Known()) return platform::doserrFileNotFound;
  IconFileImage bytes;
  MakeIconFileImage(bytes);
  platform::DosFile file;
  platform::CreateReplacementOf(file, SetFile);
  const int16_t error = WriteReplacement(file, bytes);
  if (error != 0) SetFile = {};
  return error;
}

bool SetHasFile() { return SetFile.Known(); }

void MakeIconFileImage(IconFileImage& bytes) {
  bytes[0] = SlotCount;
  for (int16_t slot = 1; slot <= MaxSlots; ++slot) {
    const IconImage& image = SlotImage(slot);
    std::copy(image.begin(), image.end(), bytes.begin() + 1 + (slot - 1) * ImageBlockSize);
  }
}

void TakeIconFileBytes(const uint8_t* bytes, size_t length) {
  length = std::min<size_t>(length, IconFileSize);
  if (length == 0) return;
  SlotCount = bytes[0];
  for (int16_t slot = 1; slot <= MaxSlots; ++slot) {
    const size_t start = 1 + size_t(slot - 1) * ImageBlockSize;
    if (start >= length) break;
    IconImage* block = SlotBlock(slot);
    if (block != nullptr) std::memcpy(block->data(), bytes + start, std::min<size_t>(ImageBlockSize, length - start));
  }
}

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

int16_t GetSlotCount() { return SlotCount; }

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

void SetSlotCount(int16_t N) {
  if (N >= 0 && N <= MaxSlots) SlotCount = static_cast<uint8_t>(N);
}

void BlankAllSlots() {
  for (IconImage* block : Slots)
    if (block != nullptr)
      std::copy_n(BlankImage.begin(), ImageBlockSize - platform::vga::BlockTrailerBytes, block->begin());
}

const IconImage& SlotImage(int16_t Slot) {
  const IconImage* block = SlotBlock(Slot);
  return block != nullptr ? *block : BlankImage;
}

void PutSlotImage(int16_t Slot, const IconImage& image) {
  IconImage* block = SlotBlock(Slot);
  if (block != nullptr) *block = image;
}
