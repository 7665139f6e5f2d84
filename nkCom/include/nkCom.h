/*
 * nkCom - the link library of the Nukalog network.
 *
 * Six functions form the library's fixed interface: the endpoint (NKCOM_init, NKCOM_close,
 * NKCOM_send) and the field syntax (NKCOM_esc, NKCOM_parse, NKCOM_parsevb). On 32-bit Windows
 * they use the standard calling convention and are exported under their plain and their
 * decorated names. No function reports a status through an exception or errno.
 */
#ifndef NKCOM_H
#define NKCOM_H

#ifdef _WIN32
#include <windows.h>
#include <oleauto.h>
#define NKCOM_CALL __stdcall
/* Receiver of delivered messages: a window of the calling thread or of another thread. */
typedef HWND NkWindowHandle;
/* The Visual Basic array of strings that NKCOM_parsevb fills. */
typedef SAFEARRAY NkSafeArray;
typedef BSTR NkBstr;
#else
#define NKCOM_CALL
/* Receiver of delivered messages: a message target of the nkMessaging layer. */
typedef struct NkWindow* NkWindowHandle;

/*
 * Stand-ins for the OLE Automation array of strings, laid out like SAFEARRAY and BSTR so that
 * one implementation of NKCOM_parsevb serves both platforms. A string points at its first
 * character; the 32-bit byte length is stored in the four bytes before it and two zero bytes
 * follow its last byte.
 */
typedef unsigned short NkOleChar;
typedef NkOleChar* NkBstr;
typedef struct NkSafeArrayBound {
    unsigned int cElements;
    int lLbound;
} NkSafeArrayBound;
typedef struct NkSafeArray {
    unsigned short cDims;
    unsigned short fFeatures;
    unsigned int cbElements;
    unsigned int cLocks;
    void* pvData;
    NkSafeArrayBound rgsabound[1];
} NkSafeArray;
#define NK_FADF_BSTR 0x0100
#endif

#if defined(NKCOM_BUILDING) && !defined(_WIN32)
#define NKCOM_API __attribute__((visibility("default")))
#else
#define NKCOM_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Opens the process's endpoint on the port, replacing any earlier one. Every valid message
 * received is delivered to the window with the given message number (wParam 0, lParam the
 * text, valid only during that call). A failure is shown to the user; nothing is returned.
 * The endpoint works on the thread that calls NKCOM_init, whose message loop must run. The
 * window's handler always runs on the window's own thread: at once when that is the calling
 * thread, otherwise through the window thread's message queue, in the order received. */
NKCOM_API void NKCOM_CALL NKCOM_init(NkWindowHandle window, unsigned int message,
                                     const char* address, unsigned int port);

/* Closes the endpoint, if any. */
NKCOM_API void NKCOM_CALL NKCOM_close(void);

/* Frames the text and sends it to the address and port given to NKCOM_init. Does nothing
 * without an endpoint or with a null text. */
NKCOM_API void NKCOM_CALL NKCOM_send(const char* text);

/* Escapes one field for use between double quotes. destination needs room for
 * 4 * strlen(source) + 1 bytes. Returns destination, or null when destination is null. */
NKCOM_API char* NKCOM_CALL NKCOM_esc(const char* source, char* destination);

/* Cuts text into at most 31 whitespace-separated fields in place, decoding quoted fields.
 * fields needs room for 32 entries; the entry after the last field is null. Returns the
 * number of fields, or 0 on failure. */
NKCOM_API int NKCOM_CALL NKCOM_parse(char** fields, char* text);

/* Parses like NKCOM_parse and copies the fields into the caller's pre-sized strings. */
NKCOM_API int NKCOM_CALL NKCOM_parsevb(NkSafeArray** array, char* text);

#ifdef __cplusplus
}
#endif

#endif /* NKCOM_H */
