// The platform layer: the only code of the plug-in that includes <windows.h>
// or POSIX headers. platform_win.cpp implements it with Win32, platform_posix.cpp
// natively (no GUI there: message boxes go to a hook of the host process).
//
// Portable code may use <thread>, <mutex>, <condition_variable> and <atomic>:
// the Windows build uses the toolchain's POSIX thread model, linked statically.
#ifndef GW_PLATFORM_PLATFORM_H
#define GW_PLATFORM_PLATFORM_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// ---- module -------------------------------------------------------------

// Remembers the handle of the module holding the plug-in (the attach routine
// calls it on Windows; natively the module is found from its own address).
void set_module_handle(void *module);
void *module_handle();
// Absolute directory of the module holding this code, ending in a
// separator; empty when it cannot be told. Resolved once, at the first call
// (natively already when the module is loaded), so that a module loaded by a
// relative path never finds its files through a later current directory.
std::string module_directory();

// Natively the module's resources are compiled in: the plug-in hands its
// table over once (Windows ignores it and reads the module's resources).
struct EmbeddedResource {
    const char *type; // "PNG" or "ICON" (an .ico file for an icon group)
    int id;
    const unsigned char *data;
    size_t size;
};
void set_embedded_resources(const EmbeddedResource *table, size_t count);

// Bytes of resource `id` of type "PNG" in the plug-in module; empty when missing.
std::vector<unsigned char> load_png_resource_bytes(int id);
// Icon group resource `id` of the plug-in module as a handle the host can
// draw (HICON on Windows; natively an opaque token). destroy_icon releases it.
void *load_icon(int id, int size);
void destroy_icon(void *icon);

// ---- dynamic libraries ----------------------------------------------------

// Loads by full path only: never through a search order.
void *library_open(const std::string &path);
void *library_symbol(void *library, const char *name);
void library_close(void *library);
// A symbol the running program itself exports (what a host offers the
// plug-in beyond its records), or null.
void *program_symbol(const char *name);
// Last loader error as readable text (for messages).
std::string library_error();

// ---- time -----------------------------------------------------------------

void sleep_ms(int milliseconds);
// Seconds since 1970-01-01 UTC.
int64_t now_seconds();
// A monotonic clock in milliseconds, for measuring waits.
int64_t monotonic_ms();
// 24-character ctime text of the local time, without its line end.
std::string local_ctime();

// ---- user interface ---------------------------------------------------------

// Styles and answers as Windows defines them.
enum : unsigned { MB_OK_ = 0, MB_YESNO_ = 4, MB_ICONERROR_ = 0x10, MB_ICONWARNING_ = 0x30 };
enum : int { ID_OK = 1, ID_YES = 6, ID_NO = 7 };

// Shows a message box and returns the button pressed. `wide`: the texts are
// UTF-8 and the wide function is used; otherwise the 8-bit one with the
// texts unchanged. A host process that exports
//   int gwhost_message_box(void *owner, const char *text, const char *caption, unsigned style)
// answers it instead (that is how tests and the console host see and answer
// boxes); natively, without such a hook, the box is printed to stderr and
// answered OK / No.
int message_box(void *owner, const char *text, const char *caption, unsigned style, bool wide);

// True when the system answers the wide-character version query.
bool wide_character_query();

// ---- diagnostics -------------------------------------------------------------

// One line for a developer: the debugger's output on Windows, stderr natively.
void debug_log(const std::string &line);

// ---- files -------------------------------------------------------------------

bool delete_file(const std::string &path);
bool file_exists(const std::string &path);

} // namespace platform

#endif
