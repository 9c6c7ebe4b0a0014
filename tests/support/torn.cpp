/*
 * Repeats, up to 20 times, a save in a child that a watching thread kills midway, until the file
 * holds neither the old nor the new bytes whole.
 */
#include "torn.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <thread>

#include "child.h"
#include "platform/dos/dosreplace.h"

bool TearBySave(const std::string& path, const std::string& old, const std::string& fresh) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    std::ofstream(path, std::ios::binary) << old;
    RunChild([&] {
      std::thread watcher([&] {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        char first = old[0];
        // The open descriptor stays with this one inode, so a save that put another file in its
        // place would never end the loop.
        while (pread(fd, &first, 1, 0) == 1 && first == old[0]) {
        }
        raise(SIGKILL);
      });
      platform::ReplaceHostFile(path, fresh.data(), fresh.size());
      watcher.join();
      return 0;
    });
    std::ifstream in(path, std::ios::binary);
    const std::string now{std::istreambuf_iterator<char>(in), {}};
    if (now != old && now != fresh) return true;
  }
  return false;
}
