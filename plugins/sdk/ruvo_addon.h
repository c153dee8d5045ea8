/* Ruvo Classic plug-in SDK: add-ons. Two kinds live here: decoder add-ons of
 * the audio library (first half) and the player's add-ons with the add-on
 * control interface they drive it through (second half).
 *
 * Decoder add-ons of the audio library are shared
 * objects in Plugins/ that BASS_PluginLoad opens. It exports one function, RuvoAudioAddon, returning a
 * record that lives until the object is unloaded. When the library's own
 * decoders do not know a file, BASS_StreamCreateFile asks each loaded add-on
 * in load order; the first that opens it makes the stream.
 *
 * Threads: open may be called from any thread; the calls on one decoder come
 * from one thread at a time (the thread that renders its channel). No C++
 * exception may leave any of these functions. */
#ifndef RUVO_ADDON_H
#define RUVO_ADDON_H

#include <stdint.h>

#include "ruvo_player.h"

#ifdef __cplusplus
extern "C" {
#endif

#define RUVO_AUDIO_ADDON_ABI 1

/* The error codes open reports (the audio library's numbers). */
#define RUVO_ADDON_ERROR_MEM 1
#define RUVO_ADDON_ERROR_FILEOPEN 2
#define RUVO_ADDON_ERROR_FILEFORM 41 /* not data of this add-on */
#define RUVO_ADDON_ERROR_CODEC 44

/* A format the add-on decodes, and the list of them (the audio library's
 * BASS_PLUGINFORM and BASS_PLUGININFO are these types). */
typedef struct {
    uint32_t ctype;   /* the channel type it reports, BASS_CTYPE_... */
    const char* name; /* "FLAC" */
    const char* exts; /* "*.flac;*.fla" */
} RUVO_ADDON_FORMAT;

typedef struct {
    uint32_t version;
    uint32_t formatc;
    const RUVO_ADDON_FORMAT* formats;
} RUVO_ADDON_INFO;

/* What to open: a file (path in UTF-8, bytes offset..offset+length, length 0
 * = to the end) or memory (data, size). */
typedef struct {
    const char* path;
    const void* data;
    uint64_t size;
    uint64_t offset;
    uint64_t length;
} RUVO_ADDON_INPUT;

/* An open decoder: interleaved float PCM, nominally -1..1. */
typedef struct {
    void* self;
    int rate;
    int chans;
    uint32_t ctype;
    int origres; /* bits per sample of the original data */
    /* Frames read into out (at most frames), 0 at the end, -1 on an error. */
    int64_t (*read)(void* self, float* out, int64_t frames);
    int64_t (*length)(void* self);                  /* frames, -1 when unknown */
    int (*seek)(void* self, int64_t frame);         /* 1 when it moved there */
    const char* (*tags)(void* self, uint32_t type); /* may be null; text valid until the next call */
    void (*close)(void* self);
} RUVO_ADDON_DECODER;

typedef struct {
    uint32_t abi; /* RUVO_AUDIO_ADDON_ABI */
    RUVO_ADDON_INFO info;
    /* Fills *out and returns 1, or returns 0 with *error set to a
     * RUVO_ADDON_ERROR_ code (RUVO_ADDON_ERROR_FILEFORM when the data is not
     * for this add-on). flags are the stream flags the caller passed. */
    int (*open)(const RUVO_ADDON_INPUT* in, uint32_t flags, RUVO_ADDON_DECODER* out, int* error);
} RUVO_AUDIO_ADDON;

typedef const RUVO_AUDIO_ADDON* (*RuvoAudioAddonFunc)(void);
#define RUVO_AUDIO_ADDON_ENTRY "RuvoAudioAddon"

/* ==== Player add-ons (RUVO_QueryAddon) and the add-on control interface ====
 *
 * An add-on exports RUVO_QueryAddon, which returns a TAddonHeader. Right after
 * the query the host writes Module and calls Init with the player's control
 * interface; Quit comes when the add-on is removed. Player plug-ins get the
 * same interface through SetControl (ruvo_player.h).
 *
 * Unlike the records of ruvo_plugin.h, the interfaces below are objects: a
 * pointer to a table of functions, and every function takes the interface
 * pointer as its first argument (COM style), e.g.
 *   ctl->lpVtbl->GetStatus(ctl, RUVO_STATUS_VOLUME)
 * The control object lives as long as the program; never release it.
 *
 * Threads: call every entry from the thread that called Init (the player's
 * main thread), and expect every event there, except event 7
 * (RUVO_EVENT_FILEINFO): it comes from the playlist scanner's thread, possibly
 * while the main thread runs, so its callback must only touch data of its
 * own or lock what it shares. Entries may be called from inside an event or a
 * menu click, including (un)registering events and removing the clicked item.
 *
 * Texts: UTF-16 (RUVO_WCHAR) unless said; 8-bit texts are UTF-8. Texts and
 * records the host hands out without a release entry (the playlist name of
 * GetPlaylistInfo, ItemFileName, ItemInfo, QueryFileInfo) stay valid until
 * the add-on's next call to the same object; copy what you keep.
 *
 * Errors: every entry answers its failure value (0, false, null or -1) and
 * reports nothing. A callback that lets a C++ exception escape is never
 * called again (its registration stays until it is removed); a crash in a
 * callback is not caught and ends the program. */

typedef struct IAddonControl IAddonControl;
typedef struct IPlaybackControl IPlaybackControl;
typedef struct IFileList IFileList;

#define RUVO_ADDON_PLAYER_VERSION 1778

/* The add-on's record; the add-on owns it. */
typedef struct TAddonHeader {
    void* Reserved;               /* not read by the host */
    void* Module;                 /* the dlopen handle, written by the host */
    const char* (*GetName)(void); /* list caption */
    const char* (*GetDescription)(void);
    void (*Init)(IAddonControl* control);
    /* May be null: the plug-in dialog then shows no configure button. window
     * is the main window's native id (an X11 window id, or 0). */
    void (*Config)(int32_t reserved, uintptr_t window);
    void (*Quit)(void);
} TAddonHeader;
typedef TAddonHeader* (*TRuvoQueryAddonFunc)(void);

/* Events (RegisterEvent). Callbacks: TAddonEventProc unless said. */
#define RUVO_EVENT_STATUS 1    /* play, pause, stop or volume changed */
#define RUVO_EVENT_START 2     /* a playlist line was started */
#define RUVO_EVENT_PLAYLISTS 3 /* the list of playlists changed */
#define RUVO_EVENT_INFO 5      /* new track information, or a stop */
#define RUVO_EVENT_EFFECTS 6   /* equalizer and effects attached to a new channel */
#define RUVO_EVENT_FILEINFO 7  /* TAddonFileInfoProc: before a file's information is read (scanner thread) */
#define RUVO_EVENT_DISPLAY 8   /* TAddonDisplayProc: the main window shows a track */
#define RUVO_EVENT_ADD_PAGE 9  /* callback argument: a TAddonPrefsPage* to add */
#define RUVO_EVENT_DEL_PAGE 10 /* callback argument: a TAddonPrefsPage* to remove */

typedef void (*TAddonEventProc)(uintptr_t user, int32_t event);
/* record: zeroed but for Size and FileName. Fill it and answer non-zero to
 * stand in for the file's own information; 0 lets the next add-on (and then
 * the player) read it. */
typedef int32_t (*TAddonFileInfoProc)(uintptr_t user, int32_t event, TRuvoFileInfoRecord* record);
/* record: the displayed entry; read only during the call. */
typedef void (*TAddonDisplayProc)(uintptr_t user, int32_t event, const TRuvoFileInfoRecord* record);

/* A preference page: the options dialog lists Name (UTF-8) as a tree node
 * with a configure button that calls Open with the dialog's native window id.
 * The record stays the add-on's; keep it valid until RUVO_EVENT_DEL_PAGE. */
typedef struct TAddonPrefsPage {
    const char* Name;
    void (*Open)(struct TAddonPrefsPage* page, uintptr_t parentWindow);
    uintptr_t User;
} TAddonPrefsPage;

/* A menu item; read only during the call. */
typedef void (*TAddonMenuClickProc)(uintptr_t user, RUVO_HANDLE item);
typedef struct TAddonMenuItem {
    uint8_t AutoCheck; /* the item toggles its check mark when clicked */
    uint8_t RadioItem;
    uint8_t Checked;
    uint8_t Enabled;
    TAddonMenuClickProc OnClick;
    RUVO_HANDLE Bitmap; /* not used on this platform: pass 0 */
    const RUVO_WCHAR* Caption;
    uintptr_t User; /* passed to OnClick */
} TAddonMenuItem;

/* AddMenuItem places. */
#define RUVO_MENU_MAIN_AFTER_OPEN_FOLDER 0
#define RUVO_MENU_MAIN_UTILITIES 1
#define RUVO_MENU_MAIN_AFTER_SLEEP_TIMER 2
#define RUVO_MENU_MAIN_AFTER_LANGUAGE 3
#define RUVO_MENU_UTILITIES_POPUP 4
#define RUVO_MENU_PLAYLIST_ADD 5
#define RUVO_MENU_PLAYLIST_GO_TO 6
#define RUVO_MENU_PLAYLIST_AFTER_OPEN_FOLDER 7
#define RUVO_MENU_SEND_AFTER_CONVERTER 8
#define RUVO_MENU_PLAYLIST_DELETE 9
#define RUVO_MENU_ADD_AFTER_ADDRESS 10
#define RUVO_MENU_DELETE 11
#define RUVO_MENU_SORT_AFTER_PATTERN 13
#define RUVO_MENU_MISC_AFTER_GO_TO_PLAYING 14
#define RUVO_MENU_MANAGER_AFTER_RENAME 15
#define RUVO_MENU_TRAY_UTILITIES 16

/* GetPlaylistInfo's record. */
typedef struct TAddonPlaylistInfo {
    const char* Name; /* UTF-8 */
    int32_t Count;
    int32_t Duration; /* ms, of the scanned entries */
    int32_t Reserved; /* not written */
    uint64_t Size;    /* bytes, of the scanned entries */
    RUVO_HANDLE Playlist;
} TAddonPlaylistInfo;

/* GetStatus / SetStatus items. Values 0..100 unless said; SetStatus takes the
 * smaller of the value and the item's bound (as unsigned numbers). GetStatus
 * answers -1 for an unknown item and before the main window exists. */
#define RUVO_STATUS_VOLUME 1
#define RUVO_STATUS_BALANCE 2
#define RUVO_STATUS_SPEED 3
#define RUVO_STATUS_MODE 4 /* 0 stopped, 1 playing, 2 paused; read only */
#define RUVO_STATUS_MUTE 5
#define RUVO_STATUS_REVERB 6
#define RUVO_STATUS_ECHO 7
#define RUVO_STATUS_CHORUS 8
#define RUVO_STATUS_FLANGER 9
#define RUVO_STATUS_EQ_ON 10
#define RUVO_STATUS_EQ_BAND0 11 /* 11..28: bands 0..17, 50 = 0 dB */
#define RUVO_STATUS_EQ_BANDS 18
#define RUVO_STATUS_REPEAT 29
#define RUVO_STATUS_ON_TOP 30
#define RUVO_STATUS_POSITION 31     /* seconds; a value beyond the length is ignored */
#define RUVO_STATUS_LENGTH 32       /* seconds; read only */
#define RUVO_STATUS_PLAYLIST_END 33 /* 0..3 */
#define RUVO_STATUS_NO_REPEAT_ONE_FILE 34
#define RUVO_STATUS_BITRATE 35    /* read only */
#define RUVO_STATUS_SAMPLERATE 36 /* read only */
#define RUVO_STATUS_CHANNELS 37   /* read only */
#define RUVO_STATUS_CAPTURE 38    /* setting it is accepted and does nothing */
#define RUVO_STATUS_SOURCE 39     /* 0 file, 1 CD, 2 internet stream; read only */
#define RUVO_STATUS_BACK_TIME 40
#define RUVO_STATUS_SHUFFLE 41
#define RUVO_STATUS_MAIN_WINDOW 42 /* 42..44: X11 window ids under X11, else 0; read only */
#define RUVO_STATUS_TRAY_WINDOW 43
#define RUVO_STATUS_APP_WINDOW 44

/* RunCommand numbers (1 when the command exists; 7 and numbers above 45 do
 * not). 42 to 45 need an active playlist. 10 closes the program after the
 * call has returned. */
#define RUVO_CMD_OPEN_FILES 0
#define RUVO_CMD_OPEN_FOLDER 1
#define RUVO_CMD_ABOUT 2
#define RUVO_CMD_SLEEP_TIMER 3
#define RUVO_CMD_CONVERTER 4
#define RUVO_CMD_RECORDER 5
#define RUVO_CMD_TAG_EDITOR 6
#define RUVO_CMD_OPTIONS 8
#define RUVO_CMD_PLUGINS 9
#define RUVO_CMD_CLOSE 10
#define RUVO_CMD_VIS_NEXT 11
#define RUVO_CMD_VIS_PREV 12
#define RUVO_CMD_EQUALIZER 13
#define RUVO_CMD_TRAY 14
#define RUVO_CMD_PLAY 15
#define RUVO_CMD_PAUSE 16
#define RUVO_CMD_STOP 17
#define RUVO_CMD_NEXT 18
#define RUVO_CMD_PREVIOUS 19
#define RUVO_CMD_ADD_FILES 20
#define RUVO_CMD_ADD_FOLDER 21
#define RUVO_CMD_ADD_PLAYLIST 22
#define RUVO_CMD_ADD_URL 23
#define RUVO_CMD_DELETE_SELECTED 24
#define RUVO_CMD_DELETE_MISSING 25
#define RUVO_CMD_TRASH_SELECTED 26
#define RUVO_CMD_DELETE_SWITCHED_OFF 27
#define RUVO_CMD_TRASH_SWITCHED_OFF 28
#define RUVO_CMD_RESCAN 29
#define RUVO_CMD_GO_TO_PLAYING 30
#define RUVO_CMD_SORT_INVERT 31
#define RUVO_CMD_SORT_RANDOM 32
#define RUVO_CMD_SORT_TITLE 33
#define RUVO_CMD_SORT_ARTIST 34
#define RUVO_CMD_SORT_FILE_NAME 35
#define RUVO_CMD_SORT_DURATION 36
#define RUVO_CMD_SORT_PATTERN 37
#define RUVO_CMD_FIND 38
#define RUVO_CMD_OPEN_PLAYLIST 39
#define RUVO_CMD_SAVE_PLAYLIST 40
#define RUVO_CMD_PLAYLIST_MANAGER 41
#define RUVO_CMD_SWITCH_OFF 42
#define RUVO_CMD_SWITCH_ON 43
#define RUVO_CMD_BOOKMARK 44
#define RUVO_CMD_BOOKMARK_EDITOR 45

/* GetSupportedMasks flags. */
#define RUVO_MASKS_PLAYLISTS 1
#define RUVO_MASKS_AUDIO 2

/* GetInterface kinds. */
#define RUVO_INTERFACE_PLAYBACK 1

/* The first three entries of every interface. Query answers -1 and sets
 * *out to null; AddRef and Release of the control objects do nothing. */
#define RUVO_INTERFACE_HEAD(self_t)                                        \
    int32_t (*QueryInterface)(self_t * self, const void* iid, void** out); \
    uint32_t (*AddRef)(self_t * self);                                     \
    uint32_t (*Release)(self_t * self)

typedef struct IAddonControlVtbl {
    RUVO_INTERFACE_HEAD(IAddonControl);
    RUVO_BOOL (*IsReady)(IAddonControl* self);
    /* Registering a callback again for the same event moves it to the end. */
    RUVO_BOOL (*RegisterEvent)(IAddonControl* self, int32_t event, void* callback, uintptr_t user);
    RUVO_BOOL (*UnregisterEvent)(IAddonControl* self, int32_t event, void* callback);
    int32_t (*GetStatus)(IAddonControl* self, int32_t item);
    RUVO_BOOL (*SetStatus)(IAddonControl* self, int32_t item, int32_t value);
    /* Playlist handles: 0 is the active playlist. */
    RUVO_BOOL (*ClearPlaylist)(IAddonControl* self, RUVO_HANDLE playlist);
    RUVO_BOOL (*DropPlaylist)(IAddonControl* self, RUVO_HANDLE playlist);
    /* name null: "Pls at hh-mm-ss". A playlist of that name is cleared and
     * reused. It becomes the active one. */
    RUVO_HANDLE (*NewPlaylist)(IAddonControl* self, const RUVO_WCHAR* name);
    RUVO_BOOL (*GetPlaylistInfo)(IAddonControl* self, int32_t index, TAddonPlaylistInfo* info);
    int32_t (*PlaylistCount)(IAddonControl* self);
    /* *out is a new list the caller releases. */
    RUVO_BOOL (*GetPlaylistFiles)(IAddonControl* self, RUVO_HANDLE playlist, IFileList** out);
    RUVO_BOOL (*GetSelectedFiles)(IAddonControl* self, RUVO_HANDLE playlist, IFileList** out);
    /* Appends copies of the list's entries; the list stays the caller's. */
    RUVO_BOOL (*AddFiles)(IAddonControl* self, RUVO_HANDLE playlist, IFileList* files);
    RUVO_BOOL (*ActivatePlaylist)(IAddonControl* self, RUVO_HANDLE playlist);
    RUVO_BOOL (*NewFileList)(IAddonControl* self, IFileList** out);
    /* info->Size must be RUVO_FILEINFO_SIZE. */
    RUVO_BOOL (*GetCurrentTrackInfo)(IAddonControl* self, TRuvoFileInfoRecord* info);
    const TRuvoFileInfoRecord* (*QueryFileInfo)(IAddonControl* self, const RUVO_WCHAR* path);
    int32_t (*GetPlayerVersion)(IAddonControl* self);
    int32_t (*RunCommand)(IAddonControl* self, int32_t command);
    /* Texts: with buffer null the length in UTF-16 units; otherwise, when
     * size (in units) is above the length, the text with a NUL and its
     * length; else 0 and nothing is written. */
    int32_t (*GetLanguageFile)(IAddonControl* self, RUVO_WCHAR* buffer, int32_t size);
    int32_t (*GetConfigFile)(IAddonControl* self, RUVO_WCHAR* buffer, int32_t size);
    int32_t (*GetSupportedMasks)(IAddonControl* self, int32_t flags, RUVO_WCHAR* buffer, int32_t size);
    /* Menu item handles: 0 on failure. parent: an item made by these entries. */
    RUVO_HANDLE (*AppendMenuItem)(IAddonControl* self, RUVO_HANDLE parent, const TAddonMenuItem* item);
    RUVO_HANDLE (*AddMenuItem)(IAddonControl* self, int32_t menu, const TAddonMenuItem* item);
    RUVO_BOOL (*UpdateMenuItem)(IAddonControl* self, RUVO_HANDLE handle, const TAddonMenuItem* item);
    RUVO_BOOL (*RemoveMenuItem)(IAddonControl* self, RUVO_HANDLE handle);
    RUVO_BOOL (*GetInterface)(IAddonControl* self, int32_t kind, void** out);
} IAddonControlVtbl;
struct IAddonControl {
    const IAddonControlVtbl* lpVtbl;
};

typedef struct IPlaybackControlVtbl {
    RUVO_INTERFACE_HEAD(IPlaybackControl);
    RUVO_BOOL (*IsReady)(IPlaybackControl* self);
    RUVO_BOOL (*StartLine)(IPlaybackControl* self, RUVO_HANDLE playlist, int32_t index);
    RUVO_BOOL (*PlayButton)(IPlaybackControl* self);
    RUVO_BOOL (*PauseButton)(IPlaybackControl* self);
    RUVO_BOOL (*StopButton)(IPlaybackControl* self);
    RUVO_BOOL (*NextTrack)(IPlaybackControl* self);
    RUVO_BOOL (*PreviousTrack)(IPlaybackControl* self);
} IPlaybackControlVtbl;
struct IPlaybackControl {
    const IPlaybackControlVtbl* lpVtbl;
};

/* A list of files with their entries. Reference-counted: made with a count
 * of 1, freed when Release brings it to 0. */
typedef struct IFileListVtbl {
    RUVO_INTERFACE_HEAD(IFileList);
    int32_t (*AddItem)(IFileList* self, const RUVO_WCHAR* file, const TRuvoFileInfoRecord* info);
    RUVO_BOOL (*DeleteItem)(IFileList* self, int32_t index);
    const RUVO_WCHAR* (*ItemFileName)(IFileList* self, int32_t index);
    const TRuvoFileInfoRecord* (*ItemInfo)(IFileList* self, int32_t index);
    RUVO_HANDLE (*ItemEntry)(IFileList* self, int32_t index);
    int32_t (*ItemCount)(IFileList* self);
} IFileListVtbl;
struct IFileList {
    const IFileListVtbl* lpVtbl;
};

/* ==== Remote control for other programs ====
 *
 * A running player answers on a local socket of its user,
 * "$XDG_RUNTIME_DIR/ruvo/RuvoRemoteInfo" (without XDG_RUNTIME_DIR:
 * "$TMPDIR/ruvo-<uid>/RuvoRemoteInfo"); the folder has mode 0700 and the
 * player answers only peers of its own user. A request is 20 bytes, little
 * endian: uint32 message, int64 wParam, int64 lParam; the answer is an int32.
 * Message 1141 (WM_USER + 117) by wParam: 1 GetStatus(lParam); 2 SetStatus
 * (item = high 16 bits of lParam, value = low 16 bits), answer 1; 3
 * RunCommand(lParam), answer 1; 4 the player version. WM_CLOSE (16) closes
 * the player (answer 1). Message RUVO_REMOTE_PLAYLISTS answers with a byte
 * count followed by that many bytes of UTF-8 text, one line per open
 * playlist in tab order: name, entry count and total duration in ms,
 * separated by tabs (as GetPlaylistInfo gives them).
 *
 * The playing track's TRuvoFileInfoRecord is in the POSIX shared memory
 * block "/RuvoRemoteInfo-<uid>" (RUVO_REMOTE_BLOCK_SIZE bytes, mode 0600):
 * the record at offset 0, a uint32 sequence count at offset
 * RUVO_REMOTE_BLOCK_SEQUENCE. The count is odd while the player writes; read
 * it (acquire), copy the record, read it again, and keep the copy only when
 * both reads gave the same even number. */
#define RUVO_REMOTE_MESSAGE 1141
#define RUVO_REMOTE_PLAYLISTS 0x7E01
#define RUVO_REMOTE_SOCKET_NAME "RuvoRemoteInfo"
#define RUVO_REMOTE_BLOCK_PREFIX "/RuvoRemoteInfo-"
#define RUVO_REMOTE_BLOCK_SEQUENCE 788
#define RUVO_REMOTE_BLOCK_SIZE 792

RUVO_CHECK_OFFSET(TAddonHeader, Init, 16, 32);
RUVO_CHECK_OFFSET(TAddonHeader, Quit, 24, 48);
RUVO_CHECK_OFFSET(TAddonMenuItem, OnClick, 4, 8);
RUVO_CHECK_OFFSET(TAddonMenuItem, Bitmap, 8, 16);
RUVO_CHECK_OFFSET(TAddonMenuItem, Caption, 12, 24);
RUVO_CHECK_OFFSET(TAddonMenuItem, User, 16, 32);
RUVO_CHECK_OFFSET(TAddonPlaylistInfo, Count, 4, 8);
RUVO_CHECK_OFFSET(TAddonPlaylistInfo, Size, 16, 24);
RUVO_CHECK_OFFSET(TAddonPlaylistInfo, Playlist, 24, 32);
RUVO_CHECK_OFFSET(IAddonControlVtbl, IsReady, 12, 24);
RUVO_CHECK_OFFSET(IAddonControlVtbl, GetInterface, 116, 232);
RUVO_CHECK_OFFSET(IPlaybackControlVtbl, PreviousTrack, 36, 72);
RUVO_CHECK_OFFSET(IFileListVtbl, ItemCount, 32, 64);

#ifdef __cplusplus
}
#endif

#endif
