/*
 * Moves bytes between host files and the slot store, and turns hostio error codes into IdfError
 * messages that name the file. Each input opened by OpenHostInput is remembered with its stat
 * record, and WriteHostFile refuses an output that is one of them. This protects only inputs
 * opened before the write, so a command must open its inputs first.
 */
#include "setfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <iostream>

#include "hostio.h"
#include "store/iconstore.h"

namespace {

struct Input {
  std::string Path;
  struct stat Info;
};

// Lives for the whole run and is not cleared between files, so the output is compared with all the
// inputs recorded so far.
std::vector<Input>& Inputs() {
  static std::vector<Input> inputs;
  return inputs;
}

// Closes the descriptor however the read ends.
struct OpenFile {
  // Owns the descriptor; a copy of this struct would close it a second time.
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
  Inputs().push_back({path, info});
  return fd;
}

std::vector<uint8_t> ReadHostPrefix(const std::string& path, size_t limit, uint64_t* size) {
  const OpenFile file{OpenHostInput(path)};
  // back() is the entry OpenHostInput has just added for this path.
  if (size) *size = uint64_t(Inputs().back().Info.st_size);
  std::vector<uint8_t> bytes;
  if (const int error = hostio::ReadUpTo(file.Fd, limit, bytes))
    throw IdfError(hostio::Shown(path) + ": cannot read: " + hostio::Reason(error));
  return bytes;
}

std::vector<uint8_t> ReadHostFile(const std::string& path, size_t maxBytes) {
  // Asks for one byte above the limit to tell a full file from one too large: with a limit of 10,
  // reading 11 bytes means refusal.
  std::vector<uint8_t> bytes = ReadHostPrefix(path, maxBytes + 1);
  if (bytes.size() > maxBytes)
    throw IdfError(hostio::Shown(path) + ": too large (more than " + std::to_string(maxBytes) + " bytes)");
  return bytes;
}

void CheckNotAnInput(const std::string& path) {
  struct stat info;
  // A path that cannot be identified has nothing to compare and passes.
  if (!hostio::Identify(path, info)) return;
  for (const Input& input : Inputs())
    if (hostio::SameFile(info, input.Info))
      throw IdfError(hostio::Shown(path) + ": is the same file as the input " + hostio::Shown(input.Path) +
                     "; the output must be another file");
}

void WriteHostFile(const std::string& path, const void* data, size_t size) {
  CheckNotAnInput(path);
  if (const int error = hostio::WriteOutput(path, data, size))
    throw IdfError(hostio::Shown(path) + ": cannot write: " + hostio::Reason(error));
}

void StartEmptySet() {
  // The slots must be allocated before images are put into them.
  AllocateSlots();
  for (int16_t slot = 1; slot <= MaxSlots; ++slot) PutSlotImage(slot, BlankImage);
  SetSlotCount(0);
}

int LoadSetFile(const std::string& path) {
  const OpenFile file{OpenHostInput(path)};
  // Anything but the exact size is refused, however large, before it is read.
  struct stat info;
  if (fstat(file.Fd, &info) != 0) throw IdfError(hostio::Shown(path) + ": " + hostio::Reason(errno));
  if (uint64_t(info.st_size) != IconFileSize) throw IdfError(SizeMessage(path, uint64_t(info.st_size)));
  std::vector<uint8_t> bytes;
  if (const int error = hostio::ReadUpTo(file.Fd, IconFileSize + 1, bytes))
    throw IdfError(hostio::Shown(path) + ": cannot read: " + hostio::Reason(error));
  // Checked again after reading, as the file may have changed since fstat; the extra byte asked
  // for reveals growth. The current set is replaced only once this passes.
  if (bytes.size() != IconFileSize) throw IdfError(SizeMessage(path, bytes.size()));
  StartEmptySet();
  TakeIconFileBytes(bytes.data(), bytes.size());
  const int count = GetSlotCount();
  if (count <= MaxSlots) return count;
  std::cerr << "idf: " << hostio::Shown(path) << ": count byte " << count << " is above " << MaxSlots << "; taking all "
            << MaxSlots << " slots as in use\n";
  return MaxSlots;
}

// The file image is built completely in memory before the output is touched.
void SaveSetFile(const std::string& path) {
  IconFileImage bytes;
  MakeIconFileImage(bytes);
  WriteHostFile(path, bytes.data(), bytes.size());
}
