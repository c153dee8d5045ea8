/* Ruvo Classic plug-in SDK: the Winamp 2 plug-in records, declared from their
 * published layouts for plug-ins built for Linux, and the window functions
 * such plug-ins call.
 *
 * The records keep the published field order; entries use the C calling
 * convention. HWND and HINSTANCE are opaque pointer-sized handles: the
 * instance is the plug-in's dlopen handle, the window the player's emulation
 * window (its class is "Winamp v1.x", or "Ruvo GPP Emulator" when the
 * WINAMP_EMUL setting is off).
 *
 * The window functions are entries of the player program itself, under
 * prefixed names this header maps to the Win32 ones; a plug-in is built with
 * them left undefined (-shared, no -Wl,-z,defs) and the host resolves them
 * when it loads the plug-in (a plug-in loaded elsewhere fails to load).
 *   SendMessage   runs the window's procedure and returns its answer; from
 *                 another thread it runs on the player's main thread and
 *                 waits, as on Windows.
 *   PostMessage   queues the message for the main thread; 1.
 *   SetWindowLongPtr / GetWindowLongPtr  GWLP_WNDPROC (subclassing: keep the
 *                 old procedure and hand on what you do not handle through
 *                 CallWindowProc) and GWLP_USERDATA.
 *   GetWindowText the window's title (after WM_USER 3003 "1. title - Winamp").
 *   FindWindow    the emulation window by class (and title, when given).
 * Call them from the thread that called the plug-in's init, apart from
 * SendMessage and PostMessage. Texts are UTF-8; file names are the file's own
 * bytes. */
#ifndef RUVO_WINAMP_H
#define RUVO_WINAMP_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct RuvoWinampWindow* HWND;
typedef void* HINSTANCE;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef LRESULT (*WNDPROC)(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);

#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_SHOWWINDOW 0x0018
#define WM_COPYDATA 0x004A
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_USER 0x0400
#define SC_MINIMIZE 0xF020
#define SC_RESTORE 0xF120
#define GWLP_WNDPROC (-4)
#define GWLP_USERDATA (-21)

/* WM_COPYDATA's record; dwData 100 adds the file lpData names (cbData bytes). */
typedef struct COPYDATASTRUCT {
    uintptr_t dwData;
    uint32_t cbData;
    void* lpData;
} COPYDATASTRUCT;

/* WM_USER 290's record: copies the named field of the file's information
 * into result (at most length - 1 bytes and a NUL). */
typedef struct extendedFileInfoStruct {
    const char* filename;
    const char* metadata; /* "ARTIST", "Title", "Album", "Year", "Genre", "Comment" */
    char* ret;
    size_t retlen;
} extendedFileInfoStruct;

/* WM_USER 291's record. */
typedef struct basicFileInfoStruct {
    const char* filename;
    int quickCheck; /* not read */
    int length;     /* seconds, written */
    char* title;    /* written: at most titlelen - 1 bytes and a NUL */
    int titlelen;
} basicFileInfoStruct;

/* WM_USER 332 / 333: a preference page; the options dialog lists name with a
 * configure button that calls proc(0, 0, 0, 0). */
typedef struct prefsDlgRec {
    HINSTANCE hInst;
    int dlgID;
    void* proc;
    char* name;
    intptr_t where;
    intptr_t _id;
    struct prefsDlgRec* next; /* set to 0 by the host */
} prefsDlgRec;

/* The ends of a stream: a module posts this to its hMainWindow after its
 * last Write, once the output no longer IsPlaying. */
#define WM_WA_MPEG_EOF (WM_USER + 2)

/* ---- Output modules (the player plays this part for input modules) ---- */
#define OUT_VER 0x10
typedef struct Out_Module {
    int version;
    char* description;
    intptr_t id;
    HWND hMainWindow;
    HINSTANCE hDllInstance;
    void (*Config)(HWND hwndParent);
    void (*About)(HWND hwndParent);
    void (*Init)(void);
    void (*Quit)(void);
    /* Latency in ms, or -1. */
    int (*Open)(int samplerate, int numchannels, int bitspersamp, int bufferlenms, int prebufferms);
    void (*Close)(void);
    /* 0 when written; 1 when it does not fit yet (ask CanWrite and retry).
     * Never blocks. len is at most 8192. */
    int (*Write)(char* buf, int len);
    int (*CanWrite)(void);  /* bytes that Write takes now */
    int (*IsPlaying)(void); /* 1 while written bytes are still to be heard */
    int (*Pause)(int pause);
    void (*SetVolume)(int volume);
    void (*SetPan)(int pan);
    void (*Flush)(int t); /* drops what is buffered; playing resumes at t ms */
    int (*GetOutputTime)(void);
    int (*GetWrittenTime)(void);
} Out_Module;

/* ---- Input modules: winampGetInModule2 ---- */
#define IN_VER 0x100
typedef struct In_Module {
    int version;
    char* description;
    HWND hMainWindow;       /* set by the host */
    HINSTANCE hDllInstance; /* set by the host */
    /* "mp3;mp2\0MPEG Audio\0ogg\0Ogg Vorbis\0" ended by an empty string */
    char* FileExtensions;
    int is_seekable;
    int UsesOutputPlug; /* must be 1 */
    void (*Config)(HWND hwndParent);
    void (*About)(HWND hwndParent);
    void (*Init)(void);
    void (*Quit)(void);
    /* title: 2048 bytes, of which the host keeps 255 */
    void (*GetFileInfo)(const char* file, char* title, int* length_in_ms);
    int (*InfoBox)(const char* file, HWND hwndParent);
    int (*IsOurFile)(const char* fn);
    int (*Play)(const char* fn); /* 0 on success; decode on a thread of the module */
    void (*Pause)(void);
    void (*UnPause)(void);
    int (*IsPaused)(void);
    void (*Stop)(void);
    int (*GetLength)(void); /* ms, negative when unknown */
    int (*GetOutputTime)(void);
    void (*SetOutputTime)(int time_in_ms); /* seek; the module calls outMod->Flush */
    void (*SetVolume)(int volume);
    void (*SetPan)(int pan);
    /* Set by the host: visualisation and DSP entries that do nothing. */
    void (*SAVSAInit)(int maxlatency_in_ms, int srate);
    void (*SAVSADeInit)(void);
    void (*SAAddPCMData)(void* PCMData, int nch, int bps, int timestamp);
    int (*SAGetMode)(void);
    int (*SAAdd)(void* data, int timestamp, int csa);
    void (*VSAAddPCMData)(void* PCMData, int nch, int bps, int timestamp);
    int (*VSAGetMode)(int* specNch, int* waveNch);
    int (*VSAAdd)(void* data, int timestamp);
    void (*VSASetInfo)(int srate, int nch);
    int (*dsp_isactive)(void);
    int (*dsp_dosamples)(short int* samples, int numsamples, int bps, int nch, int srate);
    void (*EQSet)(int on, char data[10], int preamp);
    void (*SetInfo)(int bitrate, int srate, int stereo, int synched);
    Out_Module* outMod; /* set by the host */
} In_Module;
typedef In_Module* (*winampGetInModule2Func)(void);

/* ---- General-purpose plug-ins: winampGetGeneralPurposePlugin ---- */
#define GPPHDR_VER 0x10
typedef struct winampGeneralPurposePlugin {
    int version;
    char* description;
    int (*init)(void); /* 0 on success; hwndParent and hDllInstance are set before */
    void (*config)(void);
    void (*quit)(void);
    HWND hwndParent;
    HINSTANCE hDllInstance;
} winampGeneralPurposePlugin;
typedef winampGeneralPurposePlugin* (*winampGetGeneralPurposePluginFunc)(void);

/* ---- DSP plug-ins: winampDSPGetHeader2 ---- */
#define DSP_HDRVER 0x20
typedef struct winampDSPModule {
    char* description;
    HWND hwndParent;        /* set by the host: the emulation window */
    HINSTANCE hDllInstance; /* set by the host */
    void (*Config)(struct winampDSPModule* this_mod);
    int (*Init)(struct winampDSPModule* this_mod); /* 0 on success */
    /* samples: numsamples frames of nch channels, bps bits; the buffer holds
     * twice as many. Returns the frames it leaves (half to twice numsamples). */
    int (*ModifySamples)(struct winampDSPModule* this_mod, short int* samples, int numsamples, int bps,
                         int nch, int srate);
    void (*Quit)(struct winampDSPModule* this_mod);
    void* userData;
} winampDSPModule;
typedef struct winampDSPHeader {
    int version;
    char* description;
    winampDSPModule* (*getModule)(int index); /* null past the last */
} winampDSPHeader;
typedef winampDSPHeader* (*winampDSPGetHeader2Func)(void);

/* ---- The window functions, entries of the player program ---- */
LRESULT ruvo_SendMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);
int ruvo_PostMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);
intptr_t ruvo_SetWindowLongPtr(HWND window, int index, intptr_t value);
intptr_t ruvo_GetWindowLongPtr(HWND window, int index);
LRESULT ruvo_CallWindowProc(WNDPROC proc, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);
int ruvo_GetWindowText(HWND window, char* buffer, int size);
HWND ruvo_FindWindow(const char* className, const char* title);

#ifndef RUVO_WINAMP_NO_WIN32_NAMES
#define SendMessage ruvo_SendMessage
#define PostMessage ruvo_PostMessage
#define SetWindowLongPtr ruvo_SetWindowLongPtr
#define GetWindowLongPtr ruvo_GetWindowLongPtr
#define CallWindowProc ruvo_CallWindowProc
#define GetWindowText ruvo_GetWindowText
#define FindWindow ruvo_FindWindow
#endif

#ifdef __cplusplus
}
#endif

#endif
