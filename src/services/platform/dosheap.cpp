// Heap blocks, counted so that tests can see every block given back.
#include <cstdlib>

#include "services/platform/console.h"
#include "services/platform/dos.h"

namespace platform {

namespace {

constexpr int HeapOverflowExit = 203;

size_t BytesInUse = 0;

}  // namespace

void* GetMem(size_t Size) {
  // A zero-byte block is still a block the caller will give back.
  void* P = std::malloc(Size ? Size : 1);
  if (!P) Halt(HeapOverflowExit);
  BytesInUse += Size;
  return P;
}

void FreeMem(void* P, size_t Size) {
  if (!P) return;
  std::free(P);
  BytesInUse -= Size < BytesInUse ? Size : BytesInUse;
}

size_t HeapInUse() { return BytesInUse; }

}  // namespace platform
