#include "batch.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>
#include <mutex>
#include <new>
#include <thread>

#include "hostio.h"
#include "platform/dos/dosreplace.h"

int DefaultJobs() { return std::max(1, int(std::thread::hardware_concurrency())); }

namespace {

// What the workers share: the results, and how far they have been printed.
struct Progress {
  std::mutex Held;
  std::vector<FileResult> Results;
  std::vector<bool> Done;
  size_t Printed = 0, Finished = 0;
  bool Shown = false;  // a progress line stands on the terminal
  std::chrono::steady_clock::time_point LastShown{};
};

void ClearLine(Progress& p) {
  if (!p.Shown) return;
  std::cerr << "\r\033[K" << std::flush;
  p.Shown = false;
}

// Prints what is done in order, then the count; called with the lock held.
void Report(Progress& p, bool terminal, const std::string& verb) {
  while (p.Printed < p.Results.size() && p.Done[p.Printed]) {
    FileResult& r = p.Results[p.Printed++];
    if (!r.Out.empty() || !r.Err.empty()) ClearLine(p);
    std::cout << r.Out;
    std::cout.flush();
    std::cerr << r.Err;
    r = FileResult{.Out = {}, .Err = {}, .Failed = r.Failed};
  }
  if (!terminal) return;
  const auto now = std::chrono::steady_clock::now();
  const bool last = p.Finished == p.Results.size();
  if (!last && now - p.LastShown < std::chrono::milliseconds(100)) return;
  p.LastShown = now;
  if (last) {
    ClearLine(p);
    return;
  }
  std::cerr << "\r" << p.Finished << " of " << p.Results.size() << " " << verb << std::flush;
  p.Shown = true;
}

}  // namespace

int RunEach(size_t count, int jobs, const std::string& verb, const std::function<void(size_t, FileResult&)>& work) {
  Progress p;
  p.Results.resize(count);
  p.Done.assign(count, false);
  // Progress only where someone watches, and only when there is more than one file.
  const bool terminal = count > 1 && isatty(STDERR_FILENO);
  std::atomic<size_t> next{0};
  const auto worker = [&] {
    for (size_t i; (i = next++) < count;) {
      FileResult r;
      try {
        work(i, r);
      } catch (const std::bad_alloc&) {
        r.Err += std::string("idf: ") + std::strerror(ENOMEM) + "\n";
        r.Failed = true;
      } catch (const std::exception& e) {
        r.Err += std::string("idf: ") + e.what() + "\n";
        r.Failed = true;
      }
      const std::lock_guard held(p.Held);
      p.Results[i] = std::move(r);
      p.Done[i] = true;
      ++p.Finished;
      Report(p, terminal, verb);
    }
  };
  // The files are known on the disk only once the batch ends.
  platform::HostWriteBatch writes;
  const size_t threads = std::min(count, size_t(std::max(1, jobs)));
  std::vector<std::thread> pool;
  for (size_t t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& t : pool) t.join();
  std::string failedDir;
  if (const int error = writes.Finish(failedDir)) {
    std::cerr << "idf: " << hostio::CannotWrite(failedDir, error) << "\n";
    return 1;
  }
  for (const FileResult& r : p.Results)
    if (r.Failed) return 1;
  return 0;
}
