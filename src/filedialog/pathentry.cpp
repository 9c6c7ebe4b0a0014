#include "filedialog/pathentry.h"

#include <cstdint>
#include <string>

#include "filedialog/errorbox.h"
#include "filedialog/filedialog.h"
#include "filedialog/listing.h"
#include "platform/graph.h"
#include "services/mouse.h"
#include "services/textentry.h"

using namespace platform;

namespace {

// The longest path the user may type; a closing backslash is added to it.
constexpr int16_t MaxTypedPath = 39;

struct RememberedListing {
  std::string Directory;
  int16_t Count;
  bool Found;
};

RememberedListing Remember() { return {ListDirectory, NameCount, FilesFound}; }

// Back to the listing from before the entry; the list area still shows its page. The path is
// cut to what fits the line, so nothing is drawn past the window.
void PutBack(const RememberedListing& old, std::string_view pattern) {
  ListDirectory = old.Directory;
  NameCount = old.Count;
  FilesFound = old.Found;
  ShowPathLine(pattern, MaxTypedPath);
  SetColor(15);
}

// Reads a path on the path line, black on white, in capitals. True with s ending in a
// backslash; false on Esc or an empty line.
bool EnterPath(std::string& s) {
  SetColor(0);
  SetFillStyle(SolidFill, 15);
  Bar3D(PathLine, 0, true);
  MoveTo(164, 245);
  if (!ReadLine(s, MaxTypedPath, 0, 15)) return false;
  if (s.back() != '\\') s += '\\';
  return true;
}

// The two error boxes over the right of the window.
void DriveNotReadyBox() {
  ErrorBox(WideMessageField, "Error : Drive not Ready");
  DialogClickState = 2;
}

}  // namespace

void InvalidPathBox() {
  ErrorBox(NarrowMessageField, "Error : Invalid Path");
  DialogClickState = 2;
}

void NewPathCommand(std::string_view pattern) {
  MouseHide();
  const RememberedListing old = Remember();
  std::string path;
  if (!EnterPath(path)) {
    PutBack(old, pattern);
  } else {
    SearchDirectory(path, pattern);
    if (SearchError == platform::doserrDriveNotReady || SearchError == platform::doserrPathNotFound) {
      if (SearchError == platform::doserrDriveNotReady)
        DriveNotReadyBox();
      else
        InvalidPathBox();
      MouseHide();
      PutBack(old, pattern);
    } else {
      ShowListing(pattern);
    }
  }
  DialogClickState = 2;
  MouseShow();
}
