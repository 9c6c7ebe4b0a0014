// Work on many files at once: a thread for each core, each file's output printed in the files'
// order, a failure told by the file's name while the rest go on, and on a terminal a line that
// counts the files done.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct FileResult {
  std::string Out;  // for standard output
  std::string Err;  // for standard error, each line already "idf: ..."
  bool Failed = false;
};

// The number of threads when the user names none.
int DefaultJobs();

// Runs work for each of count items with up to jobs threads. An IdfError or any other failure
// thrown by work fails that item alone, its message on standard error. verb names the work in
// the progress line ("exported"). The files written are one batch (platform/dos/dosreplace.h),
// whose end failing fails the whole. Returns 0 when none failed, otherwise 1.
int RunEach(size_t count, int jobs, const std::string& verb, const std::function<void(size_t, FileResult&)>& work);
