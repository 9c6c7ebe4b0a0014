// Writing a whole host file so that the old one is never lost to a failed write or a kill. The
// DOS view saves through this, and so do the tools, which name host files directly. This is the
// one place that tells how; the README and QUIRKS point here.
//
// The new content is held until the commit. There it goes, its space reserved first where the host
// can, to a file of its own in the old file's folder: an unnamed file where the host has them, else a new
// hidden name `.~tessera-PID-XXXX.tmp` made exclusively, never through a link. It takes the old
// file's place with the old file's owner, permission bits, ACL and extended attributes. Every such
// file is locked (flock) by the process that made it from the moment it exists, so the next save
// in that folder removes a hidden file of that pattern only when no one holds its lock: a live
// save in any process or namespace keeps its own. (In a browser, where each tab has a file system
// of its own that no other tab's lock reaches, the tab named in the file must also be closed.)
//
// Where a new file would change the file the user had (a folder we may not write or that keeps
// what is put in it (append-only), a file with more than one hard link, an owner or attributes we
// cannot give the new file), the old file is rewritten where it is instead, under a lock on it:
//   1. Room: the blocks for the new length are reserved (fallocate). Where the host cannot reserve,
//      the old file's own blocks are the room known to be there: one with holes is refused.
//   2. A copy of the old file is streamed to a new file, synced, and then named exclusively
//      `NAME.tessera-old` beside it (`.2` ... `.9` after it when other files hold those names:
//      those are never trusted or removed), or, in a folder where it could not be removed
//      again, `$XDG_STATE_HOME/tessera/NAME-DEVICE-INODE.tessera-old` (by default under
//      ~/.local/state). A name too long for the host is cut and given a digest of the whole.
//      The copy has the old file's owner (where we may give it) and permission bits, and holds
//      the old bytes followed by a record of what it guards: the file's name, device, inode and
//      birth time, its folder, and the length and digest of the old and of the new content. The
//      saving process holds the copy's lock until the copy goes.
//   3. Without a reservation, the part beyond the old end is written and synced first; a failure
//      there cuts the file back to its old length, the old bytes untouched.
//   4. The new content is written over the old and synced. A write that fails puts the old
//      bytes back from the copy before the failure is reported.
//   5. The copy is removed once the file is known whole: new, or old again.
// Without room for the copy, or without a copy, nothing is written.
//
// A copy whose save did not finish (a kill, a power cut) is found by the next touch of its file:
// before the file is opened by the DOS view or a tool's input (hostio::OpenInput) or replaced, and
// for a whole folder when it is listed or the program starts in it. The file is compared with the record: the whole old
// or the whole new content means the save ended one way or the other, and the copy goes; anything else is torn, and the
// old bytes are put back from the copy, which goes only once they are synced. A torn file that cannot be put back (it
// is read-only now, the disk fails) is refused (HostTornFile) with its copy kept. A copy is only trusted when it is a
// regular file with one link, owned by us, by the file's owner or by root, whose record is whole and whose bytes match
// their digest; a live save's copy is waited for a moment and then left alone (EBUSY).
//
// A link stands for its target when a file is named by path: the target is replaced and the link
// stays. A file named by its identity (HostFileId) is that file or nothing: gone, it is made anew
// under its own name; a link or another file in its place fails the save.
//
// To write a file: ReplaceHostFile for a whole content at once, or BeginHostReplacement (by path)
// or BeginHostReplacementOf (by identity), WriteHostReplacement as often as needed, then
// CommitHostReplacement, or DropHostReplacement to give up. Each returns 0, an errno value or
// one of the Host... codes below.
//
// A tool that writes many files at once opts into a batch (HostWriteBatch) and changes two things,
// for the writes of every thread while it lasts:
//   - Each folder is swept for hidden files of dead saves at the batch's first write into it, not
//     at every write (a sweep reads the whole folder).
//   - A new file (nothing at its name when its write began) is named without syncing it or its
//     folder; the batch's end syncs each such folder's whole file system (syncfs) and the folder,
//     and reports any failure there as the batch's own (where the host has no syncfs, each write
//     syncs its own). A kill still leaves such a file whole or absent, as it is named only once
//     written; a power cut before the end may leave one short, where there was no file to lose.
//     Should a file take the name meanwhile, the write is a replacement after all and takes the
//     whole way above.
// A write that replaces a file keeps all of the above. Batches nest: the outermost one's end syncs.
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
constexpr int HostTornFile = -4;        // a save of it was cut short and its old bytes cannot be put back

// Which host file: its folder and its name there, and the folder and the file themselves. Stamp
// is the file's birth time where the host keeps one, else its change time (nanoseconds), so that
// a new file given a freed inode number is not taken for the old one.
struct HostFileId {
  std::string Dir;  // absolute host path
  std::string Name;
  uint64_t DirDevice = 0, DirInode = 0, Device = 0, Inode = 0, Stamp = 0;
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
  bool Batched = false;   // a new file whose syncs the batch does at its end
  uint64_t OldDevice = 0, OldInode = 0, OldStamp = 0;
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

// The writes of all threads from its making to its Finish are a batch (see above).
class HostWriteBatch {
 public:
  HostWriteBatch();
  // Syncs what is not yet synced, and tells nothing: Finish tells.
  ~HostWriteBatch();
  HostWriteBatch(const HostWriteBatch&) = delete;
  HostWriteBatch& operator=(const HostWriteBatch&) = delete;
  // Ends the batch: its new files are on the disk when it returns 0; otherwise an errno value,
  // failedDir naming a folder whose files may not be.
  int Finish(std::string& failedDir);

 private:
  bool Open = true;
};

// Puts back the file at hostPath when a save of it was cut short (see above): 0 when it is whole
// (or nothing is known against it), HostTornFile or EBUSY when it must not be used.
int RestoreInterruptedSave(const std::string& hostPath);
// The same for every file of the folder hostDir that a copy beside it or in the state folder
// guards.
void RestoreInterruptedSaves(const std::string& hostDir);

// The identity of an open host file at hostPath (its folder is looked at by path).
HostFileId IdentifyHostFile(int fd, const std::string& hostPath);

// Whether name is one of the hidden files a replacement makes, of the process pid.
bool IsReplacementTemporary(const std::string& name, long& pid);

}  // namespace platform
