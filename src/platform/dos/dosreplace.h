// Writing a whole host file so that the old one is never lost to a failed write or a kill. The
// DOS view saves through this, and so do the tools, which name host files directly.
//
// The new content is held until the commit. There it goes, with its space reserved first, to a
// file of its own in the old file's folder: an unnamed file where the host has them, else a new
// hidden name `.~tessera-PID-XXXX.tmp` made exclusively, never through a link. It takes the old
// file's place with the old file's owner, permission bits, ACL and extended attributes. Such a
// hidden file that a killed process left behind is removed by the next save in that folder.
//
// Where a new file would change the file the user had (a folder we may not write, a file with
// more than one hard link, an owner or attributes we cannot give the new file), the old file is
// rewritten where it is instead: its space is reserved, a whole copy of it is synced to
// `NAME.tessera-old` beside it (or, in a folder we may not write, to
// `$XDG_STATE_HOME/tessera/NAME-DEVICE-INODE.tessera-old`, by default under ~/.local/state),
// and that copy is removed once the new content is synced. A copy that is there already, left
// by a save that was cut short, is kept until then: it holds an older whole set. Without room
// for the copy the save fails and the old file stays as it was.
//
// A link stands for its target when a file is named by path: the target is replaced and the link
// stays. A file named by its identity (HostFileId) is that file or nothing: gone, it is made anew
// under its own name; a link or another file in its place fails the save.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Results are 0, an errno value, or one of these.
constexpr int HostNotRegularFile = -1;  // a fifo, device or socket stands at the name
constexpr int HostDanglingLink = -2;    // a link that leads to nothing
constexpr int HostFileChanged = -3;     // a link or another file took the place of the one remembered

// Which host file: its folder and its name there, and the folder and the file themselves.
struct HostFileId {
  std::string Dir;  // absolute host path
  std::string Name;
  uint64_t DirDevice = 0, DirInode = 0, Device = 0, Inode = 0;
  bool Known() const { return !Name.empty(); }
};

struct HostReplacement {
  int Fd = -1;            // the new file, or the old one itself in place; open from the begin on
  int DirFd = -1;         // the folder of Target
  int OldFd = -1;         // the old file, for reading, when there is one
  std::string Dir, Name;  // Target's folder and name
  std::string Temporary;  // the new file's name in Dir while it has one of its own
  bool Exists = false;    // Target is there now
  bool InPlace = false;   // Target itself is rewritten at the commit
  uint64_t OldDevice = 0, OldInode = 0;
  std::vector<uint8_t> Held;  // the new content until the commit
  HostFileId Written;         // after a commit: the file that holds the new content
};

int BeginHostReplacement(const std::string& path, HostReplacement& r);
// The file id and no other (see above).
int BeginHostReplacementOf(const HostFileId& id, HostReplacement& r);
int WriteHostReplacement(HostReplacement& r, const void* data, size_t size);
// Reserves the space, writes and flushes the new content and puts it in place. Whatever the
// result, r is done; on success r.Written tells the file.
int CommitHostReplacement(HostReplacement& r);
// Forgets the new content; the old file stays as it was.
void DropHostReplacement(HostReplacement& r);

// The whole of size bytes as the new content of path.
int ReplaceHostFile(const std::string& path, const void* data, size_t size);

// The identity of an open host file at hostPath (its folder is looked at by path).
HostFileId IdentifyHostFile(int fd, const std::string& hostPath);

// Whether name is one of the hidden files a replacement makes, of the process pid.
bool IsReplacementTemporary(const std::string& name, long& pid);

}  // namespace platform
