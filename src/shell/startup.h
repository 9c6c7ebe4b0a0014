// The program's entry point: start-up, the main loop and the shutdown.
#pragma once

// Never returns: the program ends through platform::Halt with its exit code.
[[noreturn]] void TesseraMain();

// Everything before the main loop: graphics, mouse, the interface pictures, the main screen and
// the initial state. The start-up failures end the program here.
void StartUp();
