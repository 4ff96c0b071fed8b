#include "launcher/guest.h"

#include <memory>
#include <string>

namespace rux {
namespace {

void check(int result) {
  if (result != RUX_OK) throw HostStopped{};
}

class GuestFile : public pc::File {
 public:
  GuestFile(const RuxServices& s, RuxFile* f) : s_(s), f_(f) {}
  // A file the program drops unclosed is still given back, as dropped: a
  // replacement never takes its name's place unless closed. Stopping must
  // not throw.
  ~GuestFile() override {
    if (f_) s_.file_drop(s_.ctx, f_);
  }
  int64_t size() override {
    int64_t v = -1;
    if (!f_) return -1;
    check(s_.file_size(s_.ctx, f_, &v));
    return v;
  }
  int64_t readAt(uint64_t offset, void* buf, size_t n) override {
    int64_t v = -1;
    if (!f_) return -1;
    check(s_.file_read_at(s_.ctx, f_, offset, buf, n, &v));
    return v;
  }
  bool write(const void* buf, size_t n) override {
    int ok = 0;
    if (!f_) return false;
    check(s_.file_write(s_.ctx, f_, buf, n, &ok));
    return ok != 0;
  }
  bool close() override {
    int ok = 0;
    if (!f_) return false;
    RuxFile* f = f_;
    f_ = nullptr;
    check(s_.file_close(s_.ctx, f, &ok));
    return ok != 0;
  }
  std::optional<pc::FileId> id() override {
    uint64_t device = 0, inode = 0;
    int ok = 0;
    if (!f_) return std::nullopt;
    check(s_.file_id(s_.ctx, f_, &device, &inode, &ok));
    if (!ok) return std::nullopt;
    return pc::FileId{device, inode};
  }

 private:
  const RuxServices& s_;
  RuxFile* f_;
};

}  // namespace

std::unique_ptr<pc::File> GuestFiles::open(std::string_view name, pc::OpenMode mode) {
  RuxFile* f = nullptr;
  int m = mode == pc::OpenMode::kRead     ? RUX_OPEN_READ
          : mode == pc::OpenMode::kCreate ? RUX_OPEN_CREATE
                                          : RUX_OPEN_REPLACE;
  check(s_.file_open(s_.ctx, name.data(), name.size(), m, &f));
  if (!f) return nullptr;
  return std::make_unique<GuestFile>(s_, f);
}

bool GuestFiles::rename(std::string_view from, std::string_view to) {
  int ok = 0;
  check(s_.file_rename(s_.ctx, from.data(), from.size(), to.data(), to.size(), &ok));
  return ok != 0;
}

bool GuestFiles::remove(std::string_view name) {
  int ok = 0;
  check(s_.file_remove(s_.ctx, name.data(), name.size(), &ok));
  return ok != 0;
}

std::optional<pc::FileId> GuestFiles::idOf(std::string_view name) {
  uint64_t device = 0, inode = 0;
  int ok = 0;
  check(s_.file_id_of(s_.ctx, name.data(), name.size(), &device, &inode, &ok));
  if (!ok) return std::nullopt;
  return pc::FileId{device, inode};
}

bool GuestFiles::list(std::string_view pattern, std::vector<pc::DirEntry>& out) {
  struct Sink {
    std::vector<pc::DirEntry>* out;
    bool failed = false;
  } sink{&out};
  // Called from the launcher's side: nothing may be thrown across it.
  RuxListFn each = [](void* user, const char* name, size_t len, int directory) {
    auto* s = static_cast<Sink*>(user);
    if (s->failed) return;
    try {
      s->out->push_back(pc::DirEntry{std::string(name, len), directory != 0});
    } catch (...) {
      s->failed = true;
    }
  };
  int ok = 0;
  check(s_.file_list(s_.ctx, pattern.data(), pattern.size(), each, &sink, &ok));
  return ok != 0 && !sink.failed;
}

int64_t GuestFiles::freeBytes() {
  int64_t v = -1;
  check(s_.free_bytes(s_.ctx, &v));
  return v;
}

void GuestMachine::cls() {
  check(s_.cls(s_.ctx));
}
void GuestMachine::locate(int row, int col) {
  check(s_.locate(s_.ctx, row, col));
}
int GuestMachine::cursorRow() {
  int row = 1, col = 1;
  check(s_.cursor(s_.ctx, &row, &col));
  return row;
}
int GuestMachine::cursorColumn() {
  int row = 1, col = 1;
  check(s_.cursor(s_.ctx, &row, &col));
  return col;
}
void GuestMachine::setColor(uint8_t attr) {
  check(s_.set_color(s_.ctx, attr));
}
uint8_t GuestMachine::color() {
  uint8_t a = 0x07;
  check(s_.color(s_.ctx, &a));
  return a;
}
void GuestMachine::print(std::string_view s) {
  check(s_.print(s_.ctx, s.data(), s.size()));
}
void GuestMachine::newLine() {
  check(s_.new_line(s_.ctx));
}
void GuestMachine::fillToColumn(int col) {
  check(s_.fill_to_column(s_.ctx, col));
}
void GuestMachine::showCursor(bool visible) {
  check(s_.show_cursor(s_.ctx, visible));
}
void GuestMachine::keyLabels(bool on) {
  check(s_.key_labels(s_.ctx, on));
}

pc::Key GuestMachine::inkey() {
  RuxKey k{0, 0};
  check(s_.inkey(s_.ctx, &k));
  return pc::Key{k.ch, k.scan};
}
pc::Key GuestMachine::getKey() {
  RuxKey k{0, 0};
  check(s_.get_key(s_.ctx, &k));
  return pc::Key{k.ch, k.scan};
}
void GuestMachine::flushKeys() {
  check(s_.flush_keys(s_.ctx));
}

void GuestMachine::beep() {
  check(s_.beep(s_.ctx));
}
void GuestMachine::pause(double seconds) {
  check(s_.pause(s_.ctx, seconds));
}

bool GuestMachine::screenMode(int mode) {
  int ok = 0;
  check(s_.screen_mode(s_.ctx, mode, &ok));
  return ok != 0;
}
int GuestMachine::pixel(int x, int y) {
  int c = -1;
  check(s_.pixel(s_.ctx, x, y, &c));
  return c;
}
bool GuestMachine::draw(std::string_view commands) {
  int ok = 0;
  check(s_.draw(s_.ctx, commands.data(), commands.size(), &ok));
  return ok != 0;
}

int runGuest(const RuxServices* services, pc::ProgramMain main) {
  // A launcher whose table is older than this module lacks services the
  // module would call.
  if (!services || services->abi_version != RUX_ABI_VERSION || services->size < sizeof(RuxServices))
    return RUX_FAILED;
  try {
    GuestMachine machine(*services);
    std::string tail(services->tail ? services->tail : "", services->tail ? services->tail_len : 0);
    return main(machine, tail) & 0xff;
  } catch (const pc::ProgramExit& e) {
    return e.status & 0xff;
  } catch (const HostStopped&) {
    return RUX_STOPPED;
  } catch (...) {
    return RUX_FAILED;
  }
}

}  // namespace rux
