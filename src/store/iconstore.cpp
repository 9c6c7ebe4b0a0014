#include "store/iconstore.h"

#include <algorithm>
#include <cstring>

#include "platform/dos/dos.h"
#include "store/slotblocks.h"

int16_t LoadStatus = 0;

uint8_t SlotCount = 0;

namespace {

IconImage* Slots[MaxSlots] = {};
// The host file of the set: the one it was loaded from or last saved to.
platform::HostFileId SetFile;

// What reading a set file gave: the codes of its open and of its read, and the bytes that arrived.
struct SetRead {
  int16_t OpenError = 0, ReadError = 0;
  uint16_t Moved = 0;
  platform::HostFileId File;
};

// A set is only read, so we open it for reading: a read-only set loads too. A code left pending
// by an earlier operation must not be taken for ours.
SetRead ReadSetFile(std::string_view name, IconFileImage& bytes) {
  SetRead read;
  platform::PendingIoError();
  platform::DosFile file;
  platform::OpenFile(file, name, platform::FileAccess::Read);
  read.OpenError = platform::PendingIoError();
  if (read.OpenError != 0) return read;
  platform::ReadBlock(file, bytes.data(), IconFileSize, read.Moved);
  read.ReadError = platform::PendingIoError();
  read.File = file.Identity;
  platform::CloseFile(file);
  platform::PendingIoError();
  return read;
}

// Writes all of bytes into the replacement begun in file; 0 or the code of the failed step.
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

IconImage* SlotBlock(int16_t slot) {
  if (slot < 1 || slot > MaxSlots) return nullptr;
  return Slots[slot - 1];
}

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

int16_t LoadWholeIconFile(std::string_view name) {
  IconFileImage bytes;
  const SetRead read = ReadSetFile(name, bytes);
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

int16_t GetSlotCount() { return SlotCount; }

void SetSlotCount(int16_t N) {
  if (N >= 0 && N <= MaxSlots) SlotCount = static_cast<uint8_t>(N);
}

void BlankAllSlots() {
  for (IconImage* block : Slots)
    if (block != nullptr) std::copy_n(BlankImage.begin(), ImagePictureEnd, block->begin());
}

const IconImage& SlotImage(int16_t slot) {
  const IconImage* block = SlotBlock(slot);
  return block != nullptr ? *block : BlankImage;
}

void PutSlotImage(int16_t slot, const IconImage& image) {
  IconImage* block = SlotBlock(slot);
  if (block != nullptr) *block = image;
}
