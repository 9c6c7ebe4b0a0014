/*
 * Dispatches a simulated interrupt through a table of 256 handlers, one for each value a uint8_t
 * can take, so the index needs no range check.
 */
#include "platform/interrupts.h"

#include <array>

#include "platform/mousedriver.h"

namespace platform {
namespace {

std::array<uint8_t, 256> BiosData{};

std::array<InterruptHandler, 256> MakeVectors() {
  std::array<InterruptHandler, 256> v{};
  v[0x33] = &mousedriver::Int33;
  return v;
}

std::array<InterruptHandler, 256> Vectors = MakeVectors();

}  // namespace

void CallInterrupt(uint8_t IntNo, Registers& Regs) {
  if (Vectors[IntNo]) Vectors[IntNo](Regs);
}

void SetIntVec(uint8_t IntNo, InterruptHandler handler) { Vectors[IntNo] = handler; }

void PokeBiosData(uint16_t offset, uint8_t value) {
  // Offsets past 255 are dropped.
  if (offset < BiosData.size()) BiosData[offset] = value;
}

}  // namespace platform
