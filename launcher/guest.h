// The module's side of the interface: a pc::Machine that forwards every
// operation to the launcher's service table, so a toolkit program runs as a
// .RUX module unchanged (the Machine's own helpers, readLine and the rest,
// come along). Links only the pure platform model: no device.
#pragma once

#include "launcher/rux.h"
#include "platform/files.h"
#include "platform/machine.h"

namespace rux {

// Thrown inside the module when a service answers RUX_STOP; runGuest turns
// it into RUX_STOPPED.
struct HostStopped {};

class GuestFiles : public pc::Files {
 public:
  explicit GuestFiles(const RuxServices& s) : s_(s) {}
  std::unique_ptr<pc::File> open(std::string_view name, pc::OpenMode mode) override;
  bool rename(std::string_view from, std::string_view to) override;
  bool remove(std::string_view name) override;
  std::optional<pc::FileId> idOf(std::string_view name) override;
  bool list(std::string_view pattern, std::vector<pc::DirEntry>& out) override;
  int64_t freeBytes() override;

 private:
  const RuxServices& s_;
};

class GuestMachine : public pc::Machine {
 public:
  // The table must outlive the machine.
  explicit GuestMachine(const RuxServices& services) : s_(services), files_(services) {}

  void cls() override;
  void locate(int row, int col) override;
  int cursorRow() override;
  int cursorColumn() override;
  void setColor(uint8_t attr) override;
  uint8_t color() override;
  void print(std::string_view cp437) override;
  void newLine() override;
  void fillToColumn(int col) override;
  void showCursor(bool visible) override;
  void keyLabels(bool on) override;

  pc::Key inkey() override;
  pc::Key getKey() override;
  void flushKeys() override;

  void beep() override;
  void pause(double seconds) override;

  bool screenMode(int mode) override;
  int pixel(int x, int y) override;
  bool draw(std::string_view commands) override;

  pc::Files& files() override { return files_; }

 private:
  const RuxServices& s_;
  GuestFiles files_;
};

// The body of a module's entry point: runs `main` over the table with the
// table's command tail. Gives the exit status (pc::endProgram included),
// RUX_STOPPED when the launcher broke the run off, RUX_FAILED when the
// table is too old for this module or the program broke down.
int runGuest(const RuxServices* services, pc::ProgramMain main);

}  // namespace rux
