/*
 * Turns calls made through a C function table into calls on a pc::Machine. The table's functions
 * find their HostServices through ctx, and apart from file_close and file_drop they do all their
 * work inside serve, which stores a thrown exception and answers RUX_STOP until it is taken out.
 * Open files go out as RuxFile pointers that are also held in a set, so a handle is looked up
 * before use and the destructor can free what is left. After the module's entry returns, the
 * caller collects a stored exception with rethrowIfStopped.
 */
#include "launcher/host.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// The launcher's open file behind the module's opaque handle.
struct RuxFile {
  // Owned here, so deleting the RuxFile destroys the open file with it.
  std::unique_ptr<pc::File> file;
};

namespace launcher {
namespace {

HostServices& host(void* ctx) {
  return *static_cast<HostServices*>(ctx);
}

// A null pointer gives an empty view whatever n says, so a length that comes with no text is never
// used to read memory.
std::string_view text(const char* p, size_t n) {
  return p ? std::string_view(p, n) : std::string_view();
}

// Runs one service; once the run has been broken off nothing more is done.
template <class F>
int serve(void* ctx, F&& f) {
  HostServices& h = host(ctx);
  if (h.stopped()) return RUX_STOP;
  try {
    f(h);
    return RUX_OK;
  } catch (...) {
    // Storing the exception is also what makes stopped() true. The exception_ptr keeps its type,
    // so the later rethrow gives the host exactly what was thrown.
    h.keep(std::current_exception());
    return RUX_STOP;
  }
}

// A handle the module holds, checked: a stale or made-up pointer is an
// error, never a dereference.
pc::File* fileOf(HostServices& h, RuxFile* f) {
  return f && h.files().count(f) ? f->file.get() : nullptr;
}

// Without an id both numbers are 0 and *ok is 0, so callers must test ok and not the numbers. Each
// result pointer may be null.
void giveId(std::optional<pc::FileId> id, uint64_t* device, uint64_t* inode, int* ok) {
  if (device) *device = id ? id->device : 0;
  if (inode) *inode = id ? id->inode : 0;
  if (ok) *ok = id.has_value();
}

// The table borrows both arguments: ctx points at self and tail at the string's own bytes, so both
// must outlive it and stay where they are. The lambdas capture nothing at this level, which is
// what lets them convert to plain C function pointers; their state has to arrive through ctx.
RuxServices makeTable(HostServices* self, const std::string& tail) {
  RuxServices t{};
  t.abi_version = RUX_ABI_VERSION;
  t.size = sizeof(RuxServices);
  t.ctx = self;
  t.tail = tail.data();
  t.tail_len = tail.size();

  t.cls = [](void* c) { return serve(c, [](HostServices& h) { h.machine().cls(); }); };
  t.locate = [](void* c, int row, int col) {
    return serve(c, [=](HostServices& h) { h.machine().locate(row, col); });
  };
  t.cursor = [](void* c, int* row, int* col) {
    return serve(c, [=](HostServices& h) {
      // Both reads finish before either result is written, so if the second one throws the
      // module's row and col are left untouched.
      int r = h.machine().cursorRow();
      int k = h.machine().cursorColumn();
      if (row) *row = r;
      if (col) *col = k;
    });
  };
  t.set_color = [](void* c, uint8_t a) {
    return serve(c, [=](HostServices& h) { h.machine().setColor(a); });
  };
  t.color = [](void* c, uint8_t* a) {
    return serve(c, [=](HostServices& h) {
      uint8_t v = h.machine().color();
      if (a) *a = v;
    });
  };
  t.print = [](void* c, const char* s, size_t n) {
    return serve(c, [=](HostServices& h) { h.machine().print(text(s, n)); });
  };
  t.new_line = [](void* c) { return serve(c, [](HostServices& h) { h.machine().newLine(); }); };
  t.fill_to_column = [](void* c, int col) {
    return serve(c, [=](HostServices& h) { h.machine().fillToColumn(col); });
  };
  t.show_cursor = [](void* c, int on) {
    return serve(c, [=](HostServices& h) { h.machine().showCursor(on != 0); });
  };
  t.key_labels = [](void* c, int on) {
    return serve(c, [=](HostServices& h) { h.machine().keyLabels(on != 0); });
  };

  t.inkey = [](void* c, RuxKey* key) {
    return serve(c, [=](HostServices& h) {
      pc::Key k = h.machine().inkey();
      if (key) *key = RuxKey{k.ch, k.scan};
    });
  };
  t.get_key = [](void* c, RuxKey* key) {
    return serve(c, [=](HostServices& h) {
      pc::Key k = h.machine().getKey();
      if (key) *key = RuxKey{k.ch, k.scan};
    });
  };
  t.flush_keys = [](void* c) { return serve(c, [](HostServices& h) { h.machine().flushKeys(); }); };

  t.beep = [](void* c) { return serve(c, [](HostServices& h) { h.machine().beep(); }); };
  t.pause = [](void* c, double s) {
    return serve(c, [=](HostServices& h) { h.machine().pause(s); });
  };

  t.screen_mode = [](void* c, int mode, int* ok) {
    return serve(c, [=](HostServices& h) {
      bool r = h.machine().screenMode(mode);
      if (ok) *ok = r;
    });
  };
  t.pixel = [](void* c, int x, int y, int* color) {
    return serve(c, [=](HostServices& h) {
      int v = h.machine().pixel(x, y);
      if (color) *color = v;
    });
  };
  t.draw = [](void* c, const char* s, size_t n, int* ok) {
    return serve(c, [=](HostServices& h) {
      bool r = h.machine().draw(text(s, n));
      if (ok) *ok = r;
    });
  };

  t.file_open = [](void* c, const char* name, size_t n, int mode, RuxFile** out) {
    return serve(c, [=](HostServices& h) {
      // Cleared first, so an unknown mode or a failed open leaves NULL in *out. Those cases still
      // return RUX_OK: a file that cannot be opened does not stop the run.
      if (out) *out = nullptr;
      // With nowhere to put the handle the file is not opened at all, so RUX_OPEN_CREATE does not
      // empty a file in that case.
      if (!out) return;
      pc::OpenMode m;
      if (mode == RUX_OPEN_READ)
        m = pc::OpenMode::kRead;
      else if (mode == RUX_OPEN_CREATE)
        m = pc::OpenMode::kCreate;
      else if (mode == RUX_OPEN_REPLACE)
        m = pc::OpenMode::kReplace;
      else
        return;
      auto f = h.machine().files().open(text(name, n), m);
      if (!f) return;
      // The unique_ptr owns the handle until it is in the set. If the insert throws, the handle is
      // freed; release comes last, when the destructor can already find it.
      auto handle = std::make_unique<RuxFile>(RuxFile{std::move(f)});
      h.files().insert(handle.get());
      *out = handle.release();
    });
  };
  t.file_size = [](void* c, RuxFile* f, int64_t* size) {
    return serve(c, [=](HostServices& h) {
      pc::File* file = fileOf(h, f);
      // -1 here means an unknown handle, and the call still returns RUX_OK.
      int64_t v = file ? file->size() : -1;
      if (size) *size = v;
    });
  };
  t.file_read_at = [](void* c, RuxFile* f, uint64_t off, void* buf, size_t n, int64_t* got) {
    return serve(c, [=](HostServices& h) {
      pc::File* file = fileOf(h, f);
      // A null buffer is accepted only for a count of 0; with n = 16 and no buffer the result is
      // -1 and readAt is not called.
      int64_t v = file && (buf || n == 0) ? file->readAt(off, buf, n) : -1;
      if (got) *got = v;
    });
  };
  t.file_write = [](void* c, RuxFile* f, const void* buf, size_t n, int* ok) {
    return serve(c, [=](HostServices& h) {
      pc::File* file = fileOf(h, f);
      bool r = file && (buf || n == 0) && file->write(buf, n);
      if (ok) *ok = r;
    });
  };
  // Releases the handle even after the run was broken off: the module's
  // clean-up must not leak the launcher's files.
  t.file_close = [](void* c, RuxFile* f, int* ok) {
    HostServices& h = host(c);
    // erase gives 1 for a handle in the set and 0 otherwise, so a second close of the same handle
    // finds nothing and frees nothing. Taking it out now also keeps the destructor from deleting
    // it again.
    bool known = f && h.files().erase(f);
    std::unique_ptr<RuxFile> handle(known ? f : nullptr);
    // Set before serve, which returns without running the lambda when the run is already stopped.
    if (ok) *ok = 0;
    if (!known) return h.stopped() ? RUX_STOP : RUX_OK;
    // If the run was stopped, close() is skipped and the unique_ptr just destroys the file. If
    // close() throws, the handle is freed all the same.
    return serve(c, [&](HostServices&) {
      bool r = handle->file->close();
      if (ok) *ok = r;
    });
  };
  t.file_rename = [](void* c, const char* a, size_t an, const char* b, size_t bn, int* ok) {
    return serve(c, [=](HostServices& h) {
      bool r = h.machine().files().rename(text(a, an), text(b, bn));
      if (ok) *ok = r;
    });
  };
  t.file_remove = [](void* c, const char* name, size_t n, int* ok) {
    return serve(c, [=](HostServices& h) {
      bool r = h.machine().files().remove(text(name, n));
      if (ok) *ok = r;
    });
  };
  t.file_list = [](void* c, const char* pattern, size_t n, RuxListFn each, void* user, int* ok) {
    return serve(c, [=](HostServices& h) {
      // The whole listing is collected before the first callback. The names passed on point into
      // this vector, so the module must copy any it wants to keep after its callback returns.
      std::vector<pc::DirEntry> entries;
      bool r = h.machine().files().list(text(pattern, n), entries);
      if (each)
        for (const auto& e : entries) each(user, e.name.data(), e.name.size(), e.directory);
      if (ok) *ok = r;
    });
  };
  t.free_bytes = [](void* c, int64_t* bytes) {
    return serve(c, [=](HostServices& h) {
      int64_t v = h.machine().files().freeBytes();
      if (bytes) *bytes = v;
    });
  };
  // Like file_close, the handle goes even after the run was broken off.
  t.file_drop = [](void* c, RuxFile* f) {
    HostServices& h = host(c);
    // Deletes without calling close(), which is the difference from file_close.
    if (f && h.files().erase(f)) delete f;
    return h.stopped() ? RUX_STOP : RUX_OK;
  };
  t.file_id = [](void* c, RuxFile* f, uint64_t* device, uint64_t* inode, int* ok) {
    return serve(c, [=](HostServices& h) {
      pc::File* file = fileOf(h, f);
      giveId(file ? file->id() : std::nullopt, device, inode, ok);
    });
  };
  t.file_id_of = [](void* c, const char* name, size_t n, uint64_t* device, uint64_t* inode,
                    int* ok) {
    return serve(c, [=](HostServices& h) {
      giveId(h.machine().files().idOf(text(name, n)), device, inode, ok);
    });
  };
  return t;
}

}  // namespace

// The table is built in the body, once tail_ is in its final place, because it stores a pointer
// into that string. Copying is disabled, so that pointer and ctx stay valid for the object's life.
HostServices::HostServices(pc::Machine& machine, std::string tail)
    : machine_(machine), tail_(std::move(tail)) {
  table_ = makeTable(this, tail_);
}

// Handles still in the set are deleted without close(), the same treatment file_drop gives them.
HostServices::~HostServices() {
  for (RuxFile* f : files_) delete f;
}

void HostServices::rethrowIfStopped() {
  if (pending_) {
    // pending_ is cleared before the throw, so stopped() is false again afterwards and a second
    // call does nothing.
    std::exception_ptr e = pending_;
    pending_ = nullptr;
    std::rethrow_exception(e);
  }
}

}  // namespace launcher
