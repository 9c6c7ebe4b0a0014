#include "filedialog/filedialog.h"

// The dialog does not open yet.
bool FileDialog(std::string& FileName, std::string_view) {
  FileName.clear();
  return false;
}
