// The launcher's side of the module interface: a RuxServices table that
// serves a module from any pc::Machine (the launcher's Pc, or a scripted one
// under test). When the machine throws while it serves a call (a test script
// that runs out, say), the exception is kept, the module is told RUX_STOP,
// and rethrowIfStopped() throws it again once the module has returned, so
// nothing of the host's unwinds through the module's frames.
#pragma once

#include <exception>
#include <string>
#include <unordered_set>

#include "launcher/rux.h"
#include "platform/machine.h"

namespace launcher {

class HostServices {
 public:
  HostServices(pc::Machine& machine, std::string tail);
  // Closes the files the module left open.
  ~HostServices();
  HostServices(const HostServices&) = delete;
  HostServices& operator=(const HostServices&) = delete;

  const RuxServices* table() const { return &table_; }
  bool stopped() const { return static_cast<bool>(pending_); }
  void rethrowIfStopped();

  // Used by the service functions.
  pc::Machine& machine() { return machine_; }
  void keep(std::exception_ptr e) { pending_ = e; }
  std::unordered_set<RuxFile*>& files() { return files_; }

 private:
  pc::Machine& machine_;
  std::string tail_;
  std::exception_ptr pending_;
  std::unordered_set<RuxFile*> files_;
  RuxServices table_{};
};

}  // namespace launcher
