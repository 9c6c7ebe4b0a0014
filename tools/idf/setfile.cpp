/*
 * Reads and writes host files for the commands, and moves icon sets between those files and the
 * store. Every input goes through OpenHostInput, which records its device and inode, and
 * WriteHostFile checks each output against that record, so inputs must be opened before outputs
 * are written. Failures reported by hostio become IdfError with the file's name. LoadSetFile and
 * SaveSetFile work on the one shared store, while ReadSetBytes and SetPictures use only the
 * caller's memory.
 */
#include "setfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <mutex>
#include <utility>

#include "hostio.h"
#include "store/iconstore.h"

namespace {

// Every file opened as an input, by its identity, with the name it was first opened by: a batch
// of many sets looks each output up among them.
std::map<std::pair<dev_t, ino_t>, std::string>& Inputs() {
  static std::map<std::pair<dev_t, ino_t>, std::string> inputs;
  return inputs;
}
// Held around each use of Inputs(), as several threads may open and check files at once.
std::mutex InputsHeld;

// Closes the descriptor however the read ends.
struct OpenFile {
  int Fd;
  ~OpenFile() { close(Fd); }
};

std::string SizeMessage(const std::string& path, uint64_t size) {
  return hostio::Shown(path) + ": " + std::to_string(size) + " bytes; an icon data file has " +
         std::to_string(IconFileSize);
}

}  // namespace

int OpenHostInput(const std::string& path) {
  int fd = -1;
  struct stat info;
  if (const int error = hostio::OpenInput(path, fd, info))
    throw IdfError(hostio::Shown(path) + ": " + hostio::Reason(error));
  const std::lock_guard held(InputsHeld);
  // A file opened again by another name keeps its first entry, since emplace does not replace one.
  Inputs().emplace(std::pair{info.st_dev, info.st_ino}, path);
  return fd;
}

std::vector<uint8_t> ReadHostPrefix(const std::string& path, size_t limit, uint64_t* size) {
  const OpenFile file{OpenHostInput(path)};
  struct stat info;
  if (size) *size = fstat(file.Fd, &info) == 0 ? uint64_t(info.st_size) : 0;
  std::vector<uint8_t> bytes;
  if (const int error = hostio::ReadUpTo(file.Fd, limit, bytes))
    throw IdfError(hostio::Shown(path) + ": cannot read: " + hostio::Reason(error));
  return bytes;
}

std::vector<uint8_t> ReadHostFile(const std::string& path, size_t maxBytes) {
  // The extra byte tells a file of exactly maxBytes from a longer one, without reading the rest.
  std::vector<uint8_t> bytes = ReadHostPrefix(path, maxBytes + 1);
  if (bytes.size() > maxBytes)
    throw IdfError(hostio::Shown(path) + ": too large (more than " + std::to_string(maxBytes) + " bytes)");
  return bytes;
}

void CheckNotAnInput(const std::string& path) {
  struct stat info;
  // With no identity there is nothing to compare, so the path passes.
  if (!hostio::Identify(path, info)) return;
  const std::lock_guard held(InputsHeld);
  const auto input = Inputs().find({info.st_dev, info.st_ino});
  if (input != Inputs().end())
    throw IdfError(hostio::Shown(path) + ": is the same file as the input " + hostio::Shown(input->second) +
                   "; the output must be another file");
}

void WriteHostFile(const std::string& path, const void* data, size_t size) {
  CheckNotAnInput(path);
  if (const int error = hostio::WriteOutput(path, data, size)) throw IdfError(hostio::CannotWrite(path, error));
}

// Leaves out CheckNotAnInput on purpose: the set was opened as an input, so WriteHostFile would
// refuse it.
void RewriteSetFile(const std::string& path, const void* data, size_t size) {
  if (const int error = hostio::WriteOutput(path, data, size)) throw IdfError(hostio::CannotWrite(path, error));
}

void StartEmptySet() {
  AllocateSlots();
  for (int16_t slot = 1; slot <= MaxSlots; ++slot) PutSlotImage(slot, BlankImage);
  SetSlotCount(0);
}

int ReadSetBytes(const std::string& path, IconFileImage& image, std::string* warning) {
  const OpenFile file{OpenHostInput(path)};
  // Anything but the exact size is refused, however large, before it is read.
  struct stat info;
  if (fstat(file.Fd, &info) != 0) throw IdfError(hostio::Shown(path) + ": " + hostio::Reason(errno));
  if (uint64_t(info.st_size) != IconFileSize) throw IdfError(SizeMessage(path, uint64_t(info.st_size)));
  std::vector<uint8_t> bytes;
  // The file may change after fstat, so the bytes read are counted too; the one extra byte shows
  // growth. The copy into the fixed-size image relies on this.
  if (const int error = hostio::ReadUpTo(file.Fd, IconFileSize + 1, bytes))
    throw IdfError(hostio::Shown(path) + ": cannot read: " + hostio::Reason(error));
  if (bytes.size() != IconFileSize) throw IdfError(SizeMessage(path, bytes.size()));
  std::copy(bytes.begin(), bytes.end(), image.begin());
  const int count = image[0];
  if (count <= MaxSlots) return count;
  // A count byte of 40 gives this warning and returns 32; otherwise warning is left as it was.
  if (warning)
    *warning = hostio::Shown(path) + ": count byte " + std::to_string(count) + " is above " + std::to_string(MaxSlots) +
               "; taking all " + std::to_string(MaxSlots) + " slots as in use";
  return MaxSlots;
}

std::vector<IconPixels> SetPictures(const IconFileImage& bytes, int count) {
  std::vector<IconPixels> pictures;
  for (int slot = 1; slot <= count; ++slot) {
    IconImage block;
    // Byte 0 is the count, so slot 1 starts at byte 1 and slot 3 at 1 + 2 * ImageBlockSize. The
    // count must not exceed MaxSlots, which ReadSetBytes sees to.
    std::copy_n(bytes.begin() + 1 + (slot - 1) * ImageBlockSize, ImageBlockSize, block.begin());
    pictures.push_back(DecodeIcon(block));
  }
  return pictures;
}

int LoadSetFile(const std::string& path) {
  IconFileImage bytes;
  std::string warning;
  // Read before the store is cleared, so a refused file leaves the set there untouched.
  const int count = ReadSetBytes(path, bytes, &warning);
  StartEmptySet();
  TakeIconFileBytes(bytes.data(), bytes.size());
  if (!warning.empty()) std::cerr << "idf: " << warning << "\n";
  return count;
}

void SaveSetFile(const std::string& path) {
  IconFileImage bytes;
  MakeIconFileImage(bytes);
  WriteHostFile(path, bytes.data(), bytes.size());
}
