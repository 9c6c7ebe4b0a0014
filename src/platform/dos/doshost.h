// Where DOS paths lead on the host. Drive C: is the host root; every name on the way is found
// by listing the host directory and matching DOS names, so no text the user typed ever reaches
// the host as a path, and no path can climb above the root. Only a directory that cannot be
// listed is asked for a valid 8.3 name directly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dosnames.h"

namespace platform {

std::string JoinHost(std::string_view dir, std::string_view name);

// An absolute host path in the form to hand to the host: relative to the current directory (the
// folder the program was started in) where it lies in it, below it or above it, so that a start
// folder inside one we may not search still works. Other paths go as they are.
std::string HostArg(const std::string& hostPath);
// The absolute path of the file a link at hostPath leads to: 0, HostDanglingLink or an errno value.
int ResolveHostLink(const std::string& hostPath, std::string& target);

// The entries of a host directory (without . and ..) with their DOS names, sorted by host name,
// each marked when the listing showed it to be a regular file. False when the directory cannot
// be read.
bool ListHostDirectory(const std::string& hostDir, std::vector<NamedEntry>& out);

// The host name that DOS calls dos (a valid 8.3 name in capitals; typed is the name as the user
// gave it, when it was typed) in a host directory: 0 when found, 2 when there is no such entry,
// 3 when the directory is not there. Quicker than a whole listing: aliases are only worked out
// when dos could be one. A directory that may be entered but not listed is asked for the name
// directly, as typed, in capitals and in lower case, so what the host would open still opens.
int16_t FindHostEntry(const std::string& hostDir, std::string_view dos, std::string& host, std::string_view typed = {});

struct ResolvedPath {
  std::string HostDir;   // the host directory that holds the last part
  std::string LastName;  // the last part as typed; empty when the path ends in a directory ("C:\", "SUB\")
};

// 0, or the DOS error: 152 for the floppy drives A: and B:; 3 for any other failure on the way
// (a path over 255 characters, an unknown drive, a missing or badly named directory, a file
// where a directory should be, .. above the root).
int16_t ResolveDosPath(std::string_view path, ResolvedPath& out);

// The host's current directory as DOS shows it, with its closing backslash ("C:\HOME\ANN\").
// Components that are no 8.3 names appear as their aliases.
std::string CurrentDosDirectory();

// Whether DOS must treat a host file as read-only: the user cannot write it, or it has no write
// permission bit at all (which also catches files that only root could still write).
bool IsReadOnlyFile(const std::string& hostPath, unsigned mode);

}  // namespace platform
