#pragma once
// The phone's address book, photo library and location service, as the platform stand-ins
// provide them, installed where the app reaches them: the shell's
// address-book and photo-library permissions and location updates, and the device position the
// business search reads. Each reads the platform's current shared instance
// on every call, so a test or the simulated device may replace it.
namespace kesto::DeviceServices {

void install();

}  // namespace kesto::DeviceServices
