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

std::vector<Input>& Inputs() {
  static std::vector<Input> inputs;
  return inputs;
}

// Closes the descriptor however the read ends.
struct OpenFile {
  int Fd;
  ~OpenFile() { close(Fd); }
};

std::string SizeMessage(const std::string& Path, uint64_t Size) {
  return hostio::Shown(Path) + ": " + std::to_string(Size) + " bytes; an icon data file has " +
         std::to_string(IconFileSize);
}

}  // namespace

int OpenHostInput(const std::string& Path) {
  int fd = -1;
  struct stat info;
  if (const int error = hostio::OpenInput(Path, fd, info))
    throw IdfError(hostio::Shown(Path) + ": " + hostio::Reason(error));
  Inputs().push_back({Path, info});
  return fd;
}

std::vector<uint8_t> ReadHostPrefix(const std::string& Path, size_t Limit, uint64_t* Size) {
  const OpenFile file{OpenHostInput(Path)};
  if (Size) *Size = uint64_t(Inputs().back().Info.st_size);
  std::vector<uint8_t> bytes;
  if (const int error = hostio::ReadUpTo(file.Fd, Limit, bytes))
    throw IdfError(hostio::Shown(Path) + ": cannot read: " + hostio::Reason(error));
  return bytes;
}

std::vector<uint8_t> ReadHostFile(const std::string& Path, size_t MaxBytes) {
  std::vector<uint8_t> bytes = ReadHostPrefix(Path, MaxBytes + 1);
  if (bytes.size() > MaxBytes)
    throw IdfError(hostio::Shown(Path) + ": too large (more than " + std::to_string(MaxBytes) + " bytes)");
  return bytes;
}

void CheckNotAnInput(const std::string& Path) {
  struct stat info;
  if (!hostio::Identify(Path, info)) return;
  for (const Input& input : Inputs())
    if (hostio::SameFile(info, input.Info))
      throw IdfError(hostio::Shown(Path) + ": is the same file as the input " + hostio::Shown(input.Path) +
                     "; the output must be another file");
}

void WriteHostFile(const std::string& Path, const void* Data, size_t Size) {
  CheckNotAnInput(Path);
  if (const int error = hostio::WriteOutput(Path, Data, Size))
    throw IdfError(hostio::Shown(Path) + ": cannot write: " + hostio::Reason(error));
}

void StartEmptySet() {
  AllocateSlots();
  for (int16_t slot = 1; slot <= MaxSlots; ++slot) PutSlotImage(slot, BlankImage);
  SetSlotCount(0);
}

int LoadSetFile(const std::string& Path) {
  const OpenFile file{OpenHostInput(Path)};
  // Anything but the exact size is refused, however large, before it is read.
  struct stat info;
  if (fstat(file.Fd, &info) != 0) throw IdfError(hostio::Shown(Path) + ": " + hostio::Reason(errno));
  if (uint64_t(info.st_size) != IconFileSize) throw IdfError(SizeMessage(Path, uint64_t(info.st_size)));
  std::vector<uint8_t> bytes;
  if (const int error = hostio::ReadUpTo(file.Fd, IconFileSize + 1, bytes))
    throw IdfError(hostio::Shown(Path) + ": cannot read: " + hostio::Reason(error));
  if (bytes.size() != IconFileSize) throw IdfError(SizeMessage(Path, bytes.size()));
  StartEmptySet();
  TakeIconFileBytes(bytes.data(), bytes.size());
  const int count = GetSlotCount();
  if (count <= MaxSlots) return count;
  std::cerr << "idf: " << hostio::Shown(Path) << ": count byte " << count << " is above " << MaxSlots << "; taking all "
            << MaxSlots << " slots as in use\n";
  return MaxSlots;
}

void SaveSetFile(const std::string& Path) {
  IconFileImage bytes;
  MakeIconFileImage(bytes);
  WriteHostFile(Path, bytes.data(), bytes.size());
}
