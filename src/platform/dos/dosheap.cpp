// Heap blocks. Every block taken is known until it is given back: a program may end inside a
// modal box with its background block still taken, and that block is the heap's, not lost.
#include <cstdint>
#include <cstdlib>
#include <unordered_map>

#include "platform/console.h"
#include "platform/dos/dos.h"

namespace platform {

namespace {

constexpr int HeapOverflowExit = 203;

size_t BytesInUse = 0;
size_t HeapSize = SIZE_MAX;

std::unordered_map<void*, size_t>& Blocks() {
  static auto* blocks = new std::unordered_map<void*, size_t>;  // outlives every static user
  return *blocks;
}

}  // namespace

void* GetMem(size_t Size) {
  if (Size > MaxAvail()) Halt(HeapOverflowExit);
  // A zero-byte block is still a block the caller will give back.
  void* p = std::malloc(Size ? Size : 1);
  if (!p) Halt(HeapOverflowExit);
  Blocks()[p] = Size;
  BytesInUse += Size;
  return p;
}

// The size the block was taken with counts, whatever the caller says.
void FreeMem(void* P, [[maybe_unused]] size_t Size) {
  if (!P) return;
  const auto it = Blocks().find(P);
  if (it == Blocks().end()) return;  // not ours, or given back already: never free twice
  BytesInUse -= it->second;
  Blocks().erase(it);
  std::free(P);
}

size_t HeapInUse() { return BytesInUse; }

size_t MaxAvail() { return BytesInUse < HeapSize ? HeapSize - BytesInUse : 0; }

void SetHeapSize(size_t bytes) { HeapSize = bytes; }

}  // namespace platform
