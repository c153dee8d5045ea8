/* Ruvo Classic plug-in SDK: the basic types shared by every plug-in record.
 *
 * A plug-in is a shared object (.so) placed in the program's "Plugins" folder.
 * The host recognises what it offers by the names it exports (read from the
 * ELF dynamic symbol table without running the object's constructors), then
 * loads it with dlopen and calls the exported query function, which returns a
 * record of plain function pointers.
 *
 * Rules that hold for every record of this SDK:
 * - The C calling convention of the platform; no record pointer is passed to
 *   its own entries (they are plain functions, not methods).
 * - Records are allocated by the plug-in and stay valid until the plug-in is
 *   unloaded; the host never frees them.
 * - Text results (names, masks, descriptions) are NUL-terminated strings owned
 *   by the plug-in and valid for the lifetime of the module. A null text is
 *   taken as empty.
 * - RUVO_BOOL results are tested in their low byte only (0 = false).
 * - Handles are pointer-sized; 0 means failure.
 * - No C++ exception, longjmp or signal may leave an entry. A plug-in that
 *   crashes takes the host's process with it; one that returns errors, null
 *   records or records of a wrong size is refused and the host goes on.
 *
 * This header is self-contained C (C99 or later, or C++). */
#ifndef RUVO_PLUGIN_H
#define RUVO_PLUGIN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define RUVO_EXTERN_C extern "C"
#else
#define RUVO_EXTERN_C
#endif

/* Put this before the query function a plug-in exports, e.g.
 *   RUVO_PLUGIN_EXPORT const TRuvoCodecRecordA* RUVO_QueryEncoder(void);
 * Build the plug-in with -fvisibility=hidden so that only these names are
 * exported. */
#define RUVO_PLUGIN_EXPORT RUVO_EXTERN_C __attribute__((visibility("default")))

/* A boolean result or argument: 32 bits wide, only the low byte counts. */
typedef int32_t RUVO_BOOL;

/* A decoder, encoder or player handle: pointer-sized, 0 = failure. */
typedef uintptr_t RUVO_HANDLE;

/* UTF-16 text (file names, the wide fields of records), native byte order:
 * char16_t in C++, the same type as <uchar.h>'s char16_t in C. */
#ifdef __cplusplus
typedef char16_t RUVO_WCHAR;
#else
typedef uint_least16_t RUVO_WCHAR;
#endif

#ifdef __cplusplus
#define RUVO_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define RUVO_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

/* Checks a record's layout: on a 32-bit build the documented byte offsets and
 * sizes, on a 64-bit build the natural layout with pointer-sized entries. */
#define RUVO_CHECK_OFFSET(type, field, off32, off64)                                      \
    RUVO_STATIC_ASSERT(offsetof(type, field) == (sizeof(void*) == 4 ? (off32) : (off64)), \
                       #type "." #field " is at its documented offset")
#define RUVO_CHECK_SIZE(type, size32, size64)                                      \
    RUVO_STATIC_ASSERT(sizeof(type) == (sizeof(void*) == 4 ? (size32) : (size64)), \
                       #type " has its documented size")

RUVO_STATIC_ASSERT(sizeof(RUVO_HANDLE) == sizeof(void*), "handles are pointer-sized");
RUVO_STATIC_ASSERT(sizeof(RUVO_WCHAR) == 2, "UTF-16 code units are 16 bits");

/* The version of the records' interface these headers describe. A plug-in
 * may export it (optional; one without it counts as version 1) with
 *   RUVO_DECLARE_ABI_VERSION()
 * at file scope; a host refuses a plug-in built for a newer version than its
 * own. The records keep their layouts: a new version only adds. */
#define RUVO_PLUGIN_ABI_VERSION 1
#define RUVO_ENTRY_ABI_VERSION "RUVO_PluginAbiVersion"
typedef uint32_t (*TRuvoAbiVersionFunc)(void);
#define RUVO_DECLARE_ABI_VERSION()                          \
    RUVO_PLUGIN_EXPORT uint32_t RUVO_PluginAbiVersion(void) \
    {                                                       \
        return RUVO_PLUGIN_ABI_VERSION;                     \
    }

/* The exported names by which the host recognises each kind of plug-in. The
 * names of other makers' kinds are kept as they are published. */
#define RUVO_ENTRY_QUERY_ENCODER "RUVO_QueryEncoder" /* codec record, 8-bit text (ruvo_codec.h) */
#define RUVO_ENTRY_QUERY_CODEC "RUVO_QueryCodec"     /* codec record, UTF-16 file names */
#define RUVO_ENTRY_QUERY_PLAYER "RUVO_QueryPlayer"   /* player record (ruvo_player.h) */
#define RUVO_ENTRY_QUERY_VIS "RUVO_QueryVis"         /* visualisation */
#define RUVO_ENTRY_QUERY_ADDON "RUVO_QueryAddon"     /* add-on */

#endif
