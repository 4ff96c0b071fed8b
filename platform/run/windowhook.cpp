/*
 * Holds one unowned pointer, null until setWindowDevices stores it; the caller's table must
 * outlive its use.
 */
#include "platform/device.h"
#include "platform/run/program.h"

namespace pc {
namespace {
const WindowDevices* gWindowDevices = nullptr;
}  // namespace

void setWindowDevices(const WindowDevices* devices) {
  gWindowDevices = devices;
}
const WindowDevices* windowDevices() {
  return gWindowDevices;
}

}  // namespace pc
