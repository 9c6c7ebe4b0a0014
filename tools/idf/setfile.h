// Host files for idf: whole reads, checked icon data files, and outputs written in one piece.
//
// idf runs on the host, not inside the emulated PC: it reads and writes its files directly,
// and keeps the set in the program's own icon store, through the store's file form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "store/iconstore.h"

// A failure to report: the message names the file and, where it helps, the line or pixel.
struct IdfError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Opens an input, which must be a regular file, and remembers it, so that no output of the
// run can be written over it. The caller closes the descriptor. Safe from several threads, as
// are the reads and writes below; the store (StartEmptySet, LoadSetFile, SaveSetFile) is not.
int OpenHostInput(const std::string& path);

// The first limit bytes (or fewer) of a regular file, and with size the size of the whole.
std::vector<uint8_t> ReadHostPrefix(const std::string& path, size_t limit, uint64_t* size = nullptr);
// The whole of a regular file; one longer than maxBytes is refused.
std::vector<uint8_t> ReadHostFile(const std::string& path, size_t maxBytes = 64u << 20);

// Refuses an output that is one of the inputs opened so far (through any link or name).
void CheckNotAnInput(const std::string& path);

// Writes a new file and puts it in place of path only when it is complete, so that a failure
// leaves path as it was and no other file behind. An output that is an input is refused.
void WriteHostFile(const std::string& path, const void* data, size_t size);

// Puts a new whole content in place of path, a file read as an input of this run (a set changed
// where it lies), through the same replacement: a failure leaves path as it was.
void RewriteSetFile(const std::string& path, const void* data, size_t size);

// An empty set in the store: every slot blank, no slot in use.
void StartEmptySet();

// Reads an icon data file's bytes, refusing anything but 16577 bytes. Returns the number of
// icons in use, as the program counts them: the count byte, or 32 for a count above 32, which
// warning then tells.
int ReadSetBytes(const std::string& path, IconFileImage& bytes, std::string* warning = nullptr);
// The pictures of slots 1..count.
std::vector<IconPixels> SetPictures(const IconFileImage& bytes, int count);

// Reads an icon data file into the store, refusing anything but 16577 bytes. Returns the
// number of icons in use: the count byte, or 32 (with a warning) for a count above 32.
int LoadSetFile(const std::string& path);

// Writes the store as an icon data file.
void SaveSetFile(const std::string& path);
