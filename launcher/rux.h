/* The one header a .RUX module is built against.
 *
 * A module is an ELF shared object for this machine that exports one
 * descriptor, `rux_module` (RUX_MODULE below): a magic number, the ABI
 * version it was built for, its kind (full-screen program or console tool)
 * and its entry point. It carries none of the run-time services: the
 * launcher hands the entry point a table of them (RuxServices), and the
 * module reaches the screen, the keyboard, the speaker, the clock, the
 * graphics and the files through that table alone.
 *
 * Every service returns RUX_OK, or RUX_STOP when the launcher wants the
 * module gone (its own run was broken off). After RUX_STOP the module calls
 * nothing more and returns RUX_STOPPED from its entry at once. Results come
 * back through pointer arguments. Texts are code page 437 bytes given as
 * pointer and length, never NUL-terminated by contract. Rows and columns
 * count from 1.
 *
 * The entry point returns the module's exit status (0..255), which becomes
 * the launcher's, or RUX_STOPPED / RUX_FAILED. An exception let out of the
 * entry (C++) counts as RUX_FAILED: the launcher ends with status 70.
 *
 * What the launcher guarantees at the load. It checks the file before any
 * of its code runs, as the dynamic loader will see the file (the dynamic
 * segment, the hash table the loader uses, the descriptor's bytes and the
 * relocation that sets its entry): a file the check refuses never runs,
 * constructors included. The file loaded is the very file checked (the
 * same open file, whatever its name holds by then). A module that passes
 * runs its constructors as it loads, before its entry; the launcher then
 * reads the descriptor again and refuses, before the entry, one that its
 * constructors changed away from a valid one.
 *
 * Plain C (C99) or C++; build with: cc -shared -fPIC -o NAME.RUX name.c
 */
#ifndef NAVO_LAUNCHER_RUX_H
#define NAVO_LAUNCHER_RUX_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define RUX_MAGIC 0x31585552u /* "RUX1" read as little-endian bytes */
#define RUX_ABI_VERSION 1u
#define RUX_DESCRIPTOR_NAME "rux_module"

/* RuxModule.flags */
#define RUX_FULL_SCREEN 1u /* drawn on the whole screen; else a console tool */

/* Service results. */
#define RUX_OK 0
#define RUX_STOP 1

/* Entry results besides an exit status. */
#define RUX_STOPPED (-1) /* a service said RUX_STOP */
#define RUX_FAILED (-2)  /* the module broke down on its own */

/* A key: nothing (0, 0), a character (ch, 0) or an extended key (0, scan). */
typedef struct RuxKey {
  uint8_t ch;
  uint8_t scan;
} RuxKey;

typedef struct RuxFile RuxFile; /* an open file of the launcher */

/* RuxServices.file_open modes */
#define RUX_OPEN_READ 0   /* an existing regular file */
#define RUX_OPEN_CREATE 1 /* create or empty, for writing */
/* A new file of the module's own beside the name (never a link, a device or
 * a file already there), renamed over the name by file_close once flushed,
 * so the name holds the old file or the new one whole; removed instead when
 * a write failed, or by file_drop. */
#define RUX_OPEN_REPLACE 2

/* Called once for each entry of a folder listing. */
typedef void (*RuxListFn)(void* user, const char* name, size_t name_len, int directory);

typedef struct RuxServices {
  uint32_t abi_version; /* RUX_ABI_VERSION of the launcher */
  uint32_t size;        /* sizeof(RuxServices) of the launcher */
  void* ctx;            /* the first argument of every service */

  /* The module's command tail. */
  const char* tail;
  size_t tail_len;

  /* Text screen: 25 rows of 80 columns (40 on some graphics modes). Writing
   * never wraps: what would pass the last column is cut. */
  int (*cls)(void* ctx);
  int (*locate)(void* ctx, int row, int col);
  int (*cursor)(void* ctx, int* row, int* col);
  int (*set_color)(void* ctx, uint8_t attr); /* background * 16 + foreground */
  int (*color)(void* ctx, uint8_t* attr);
  int (*print)(void* ctx, const char* text, size_t len);
  int (*new_line)(void* ctx); /* scrolls on the last row */
  int (*fill_to_column)(void* ctx, int col);
  int (*show_cursor)(void* ctx, int visible);
  int (*key_labels)(void* ctx, int on);

  /* Keyboard. inkey gives a waiting key, or none after at most one timer
   * tick; get_key waits for one; flush_keys drops every key waiting. */
  int (*inkey)(void* ctx, RuxKey* key);
  int (*get_key)(void* ctx, RuxKey* key);
  int (*flush_keys)(void* ctx);

  /* Sound and time. The beep does not hold the module up. */
  int (*beep)(void* ctx);
  int (*pause)(void* ctx, double seconds);

  /* Graphics. *ok is 0 for a mode the adapter lacks or a malformed DRAW
   * string; *color is -1 outside the graphics screen. Mode 0 is text. */
  int (*screen_mode)(void* ctx, int mode, int* ok);
  int (*pixel)(void* ctx, int x, int y, int* color);
  int (*draw)(void* ctx, const char* commands, size_t len, int* ok);

  /* Files, named DOS-like ("\" or "/" between folders, case does not
   * matter for names that exist). *file is NULL when it cannot be opened;
   * sizes and counts are -1 on error; *ok is 0 on failure. file_close
   * always releases the handle. */
  int (*file_open)(void* ctx, const char* name, size_t len, int mode, RuxFile** file);
  int (*file_size)(void* ctx, RuxFile* file, int64_t* size);
  int (*file_read_at)(void* ctx, RuxFile* file, uint64_t offset, void* buf, size_t n, int64_t* got);
  int (*file_write)(void* ctx, RuxFile* file, const void* buf, size_t n, int* ok);
  int (*file_close)(void* ctx, RuxFile* file, int* ok);
  int (*file_rename)(void* ctx, const char* from, size_t from_len, const char* to, size_t to_len,
                     int* ok);
  int (*file_remove)(void* ctx, const char* name, size_t len, int* ok);
  /* The entries of the current folder that match a DOS wildcard pattern. */
  int (*file_list)(void* ctx, const char* pattern, size_t len, RuxListFn each, void* user, int* ok);
  int (*free_bytes)(void* ctx, int64_t* bytes);
  /* Releases the handle without closing: nothing is flushed, and a
   * RUX_OPEN_REPLACE file is removed with the name left as it was. */
  int (*file_drop)(void* ctx, RuxFile* file);
  /* Device and inode of an open file, or of the file a name leads to (a
   * link followed): two names of one file give the same pair. */
  int (*file_id)(void* ctx, RuxFile* file, uint64_t* device, uint64_t* inode, int* ok);
  int (*file_id_of)(void* ctx, const char* name, size_t len, uint64_t* device, uint64_t* inode,
                    int* ok);
} RuxServices;

typedef int (*RuxEntry)(const RuxServices* services);

typedef struct RuxModule {
  uint32_t magic;       /* RUX_MAGIC */
  uint32_t abi_version; /* RUX_ABI_VERSION */
  uint32_t flags;       /* RUX_FULL_SCREEN or 0 */
  uint32_t reserved;    /* 0 */
  const char* name;     /* shown in messages about the module */
  RuxEntry entry;
} RuxModule;

#ifdef __cplusplus
}
#define RUX_DECLARE_ extern "C"
#define RUX_DEFINE_ extern "C"
#else
#define RUX_DECLARE_ extern
#define RUX_DEFINE_
#endif

/* Defines the descriptor of the module, once, at file scope. */
#define RUX_MODULE(name_text, module_flags, entry_fn)                               \
  RUX_DECLARE_ __attribute__((visibility("default"))) const RuxModule rux_module;   \
  RUX_DEFINE_ __attribute__((visibility("default"))) const RuxModule rux_module = { \
      RUX_MAGIC, RUX_ABI_VERSION, (module_flags), 0u, (name_text), (entry_fn)}

#endif /* NAVO_LAUNCHER_RUX_H */
