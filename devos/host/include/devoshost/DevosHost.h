// The device operating system's drivers in this process: the softbus driver and the
// multipoint transport driver, loaded into the driver harness the first time a program of
// the process opens a device-layer access point. They run until DevosHostStop, or until the
// process ends (or the library that holds them is unloaded), when the host stops them.
#pragma once

// Loads and starts both drivers unless a transport driver device is there already; true
// when one is there afterwards. Safe to call from any thread, any number of times.
bool DevosHostStart();
// Removes and unloads the drivers that DevosHostStart loaded (nothing else).
void DevosHostStop();
