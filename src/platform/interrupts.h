// Software interrupts and the BIOS data area.
#pragma once

#include <cstdint>

namespace platform {

struct Registers {
  uint16_t AX, BX, CX, DX, BP, SI, DI, DS, ES, Flags;
};

// Loads the registers from the record, issues the interrupt and writes the results back.
// Only 33h (the mouse driver) has a handler at start; any other interrupt changes nothing.
void CallInterrupt(uint8_t IntNo, Registers& Regs);

// The interrupt vector table, as DOS keeps it: a handler may be put in place of another
// (tests watch the driver calls this way). Null means no handler.
using InterruptHandler = void (*)(Registers& regs);
void SetIntVec(uint8_t IntNo, InterruptHandler handler);

// The BIOS data area bytes at segment 40h.
void PokeBiosData(uint16_t offset, uint8_t value);

}  // namespace platform
