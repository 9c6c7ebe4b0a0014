// DOS file, directory and heap services over the host file system, seen the way DOS sees it:
// drive C: is the host root, A: and B: are floppy drives without a disk, names are 8.3 in
// capitals (host names that are not get a stable alias such as LONGNA~1.IDF), `\` and `/`
// both separate components. Paths are texts of at most 255 characters.
//
// This piece (dos*.cpp) is the only code of the program that touches host files; a test of
// the suite holds every other file of src/ to that. The four exceptions are in the window,
// which only the windowed program has: its trace (backend_sdl_trace.cpp) appends to the host
// file named by TESSERA_TRACE, a tool for the window benchmarks that has no DOS name; its
// recording (backend_sdl_record.cpp) writes the session to the host file the command line's
// --record names; and its audio (backend_sdl_audio.cpp) opens /dev/null to silence the sound
// libraries' complaints while the device opens, a device no DOS path may reach; and its
// screenshot key (screenshot.cpp) writes into the user's pictures folder, outside the DOS view.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dosreplace.h"

namespace platform {

// DOS error codes: every code the DOS view gives.
constexpr int16_t doserrFileNotFound = 2;
constexpr int16_t doserrPathNotFound = 3;
constexpr int16_t doserrTooManyOpenFiles = 4;
constexpr int16_t doserrAccessDenied = 5;
constexpr int16_t doserrNoMoreFiles = 18;
constexpr int16_t doserrDiskRead = 100;
constexpr int16_t doserrDiskWrite = 101;  // also a short write: DOS itself reports a full disk so
constexpr int16_t doserrFileNotOpen = 103;
constexpr int16_t doserrDriveNotReady = 152;

// File attributes.
constexpr uint8_t ReadOnly = 0x01;
constexpr uint8_t Hidden = 0x02;
constexpr uint8_t SysFile = 0x04;
constexpr uint8_t VolumeID = 0x08;
constexpr uint8_t Directory = 0x10;
constexpr uint8_t Archive = 0x20;
constexpr uint8_t AnyFile = 0x3F;

// The access a file is opened with; not the ReadOnly attribute above.
enum class FileAccess { ReadWrite, Read };

// An untyped file with record size 1. Closed until opened or created.
struct DosFile {
  int Handle = -1;
  std::string HostPath;  // what the handle refers to
  // Which host file was opened or created; after a committed replacement, the file that holds the
  // new content (the handle is closed then).
  HostFileId Identity;
  bool Replacing = false;
  HostReplacement Replacement;  // for a replacement: the new content on its way
};

// Opens an existing file; one whose save was cut short is put back first, or fails (5). The default access is read and
// write, so a read-only file fails (5). Failure leaves an error code pending.
void OpenFile(DosFile& F, std::string_view Path, FileAccess access = FileAccess::ReadWrite);
// A stand-in for one file the start folder lacks: while the current directory holds no file that
// DOS calls name, opening name there for reading opens the host file hostFile instead (the editor
// opened on a set in a folder of the user's takes its own pictures from its installed copy).
// Searches, creating and replacing never see it, so nothing is listed or written for it. An empty
// hostFile takes the stand-in away. False when hostFile cannot be resolved.
bool ProvideStandIn(std::string_view name, const std::string& hostFile);
// Creates the file, or empties an existing one (matched by name without regard to case or by alias).
void CreateFile(DosFile& F, std::string_view Path);
// A short transfer is not an error; moved tells it.
void ReadBlock(DosFile& F, void* Buf, uint16_t Count, uint16_t& moved);
void WriteBlock(DosFile& F, const void* Buf, uint16_t Count, uint16_t& moved);
// Closing a replacement that was never committed abandons it.
void CloseFile(DosFile& F);

// Writing a whole file without risking the old one (see dosreplace.h): the data goes to a new
// file in the same directory, which takes the place of path, with its permission bits and owner,
// only when CommitReplacement has flushed it all. A failed or abandoned replacement leaves the
// old file (if any) exactly as it was. Where the new file cannot keep what the old one had (a
// directory that cannot be written, more than one hard link, an owner we cannot give), the old
// file is rewritten in place at the commit.
void CreateReplacement(DosFile& file, std::string_view path);
// A replacement of the host file id and of no other: gone, it is made anew under its own host
// name in its own folder; a link or another file in its place, or another folder at the
// folder's path, fails (5). No DOS name is looked up, so no alias a newcomer took can lead astray.
void CreateReplacementOf(DosFile& file, const HostFileId& id);
// Flushes, closes and renames into place. False (with an error pending) when any step failed.
bool CommitReplacement(DosFile& file);
// Leaves the pending error code alone, so that a caller cleaning up still sees why it failed.
void AbandonReplacement(DosFile& file);

// Puts back every file of the current directory whose save was cut short (see dosreplace.h), as
// opening, replacing and listing do for what they touch.
void RestoreCurrentFolder();

// The pending error code of the last failing file operation (0 when none), cleared by the call.
int16_t PendingIoError();

struct SearchRecord {
  uint8_t Attr = 0;
  uint32_t Time = 0;
  uint32_t Size = 0;
  std::string Name;  // the 8.3 name (or alias) found, in capitals
  // The search's own state.
  std::vector<std::string> Pending;
  std::string HostDir;
  std::string HostDirArg;  // HostDir as handed to the host (HostArg)
  size_t Next = 0;
};

// Pattern: an optional path, then a name that may hold * and ?. Attr adds hidden (2),
// system (4) and directory (16) entries to the normal files; host hidden files are names
// beginning with a dot, and anything that is not a regular file counts as a directory.
void FindFirst(std::string_view Pattern, uint8_t Attr, SearchRecord& S);
void FindNext(SearchRecord& S);
// 0 after a successful FindFirst or FindNext, otherwise a DOS error code (2, 3, 18, 152).
int16_t FindStatus();

// The name made absolute (drive and current directory added, . and .. resolved) in capitals.
std::string ExpandPath(std::string_view Path);
// Directory (up to the last `\` or `:`), name (up to the first dot after it, at most 8)
// and extension (the rest with its dot, at most 4). The directory part is kept whole.
void SplitPath(std::string_view Path, std::string& Dir, std::string& Name, std::string& Ext);

// Heap blocks; a request that cannot be met ends the program with exit code 203.
void* GetMem(size_t Size);
void FreeMem(void* P, size_t Size);
// The largest block GetMem can give now, for a caller that would rather do without than stop.
size_t MaxAvail();
// The heap's total size: unlimited unless a tool or a test sets it, to see the program short of memory.
void SetHeapSize(size_t bytes);
// Bytes taken and not yet given back (for tests).
size_t HeapInUse();

}  // namespace platform
