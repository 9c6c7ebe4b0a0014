#include "setfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "store/iconstore.h"

namespace {

std::string SystemError(const std::string& Path, const std::string& What) {
  return Path + ": " + What + ": " + std::strerror(errno);
}

}  // namespace

std::vector<uint8_t> ReadHostPrefix(const std::string& Path, size_t Limit) {
  std::error_code ec;
  const auto status = std::filesystem::status(Path, ec);
  if (ec || !std::filesystem::exists(status)) throw IdfError(Path + ": no such file");
  if (!std::filesystem::is_regular_file(status)) throw IdfError(Path + ": not a regular file");
  std::ifstream in(Path, std::ios::binary);
  if (!in) throw IdfError(SystemError(Path, "cannot open"));
  std::vector<uint8_t> bytes;
  char chunk[65536];
  while (in && bytes.size() < Limit) {
    in.read(chunk, static_cast<std::streamsize>(std::min(sizeof chunk, Limit - bytes.size())));
    bytes.insert(bytes.end(), chunk, chunk + in.gcount());
  }
  if (in.bad()) throw IdfError(SystemError(Path, "cannot read"));
  return bytes;
}

std::vector<uint8_t> ReadHostFile(const std::string& Path, size_t MaxBytes) {
  std::vector<uint8_t> bytes = ReadHostPrefix(Path, MaxBytes + 1);
  if (bytes.size() > MaxBytes) throw IdfError(Path + ": too large (more than " + std::to_string(MaxBytes) + " bytes)");
  return bytes;
}

void WriteHostFile(const std::string& Path, const void* Data, size_t Size) {
  const std::string temp = Path + ".tmp";
  std::FILE* out = std::fopen(temp.c_str(), "wb");
  if (out == nullptr) throw IdfError(SystemError(Path, "cannot create"));
  std::string failure;
  if (std::fwrite(Data, 1, Size, out) != Size) failure = SystemError(Path, "cannot write");
  if (std::fclose(out) != 0 && failure.empty()) failure = SystemError(Path, "cannot write");
  if (failure.empty() && std::rename(temp.c_str(), Path.c_str()) != 0) failure = SystemError(Path, "cannot write");
  if (failure.empty()) return;
  std::remove(temp.c_str());
  throw IdfError(failure);
}

void StartEmptySet() {
  AllocateSlots();
  for (int16_t slot = 1; slot <= MaxSlots; ++slot) PutSlotImage(slot, BlankImage);
  SetSlotCount(0);
}

int LoadSetFile(const std::string& Path) {
  // Anything but the exact size is refused, however large, before it is read.
  std::error_code ec;
  const auto size = std::filesystem::file_size(Path, ec);
  if (!ec && size != IconFileSize)
    throw IdfError(Path + ": " + std::to_string(size) + " bytes; an icon data file has " +
                   std::to_string(IconFileSize));
  const std::vector<uint8_t> bytes = ReadHostFile(Path, IconFileSize);
  if (bytes.size() != IconFileSize)
    throw IdfError(Path + ": " + std::to_string(bytes.size()) + " bytes; an icon data file has " +
                   std::to_string(IconFileSize));
  StartEmptySet();
  TakeIconFileBytes(bytes.data(), bytes.size());
  const int count = GetSlotCount();
  if (count <= MaxSlots) return count;
  std::cerr << "idf: " << Path << ": count byte " << count << " is above " << MaxSlots << "; taking all " << MaxSlots
            << " slots as in use\n";
  return MaxSlots;
}

void SaveSetFile(const std::string& Path) {
  IconFileImage bytes;
  MakeIconFileImage(bytes);
  WriteHostFile(Path, bytes.data(), bytes.size());
}
