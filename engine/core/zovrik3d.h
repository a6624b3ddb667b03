/*
 * zovrik3d: the engine's C call surface.
 *
 * Every export has C linkage and is named with a leading underscore. Integers are signed
 * 32-bit, reals are `long double` (80-bit extended on x86-64), texts are zero-terminated
 * Shift-JIS (CP932) byte strings. Results are 1 (or a new object index) for success and
 * 0 or -1 for failure; "flag" results are 0 or 1. A bad object index, or an object of the
 * wrong kind, does nothing and returns 0. The engine never keeps a pointer to caller memory.
 *
 * The editor includes this header only for the function types; it binds the library at
 * run time by name.
 */
#ifndef ZOVRIK3D_H
#define ZOVRIK3D_H

#include <stdint.h>

#ifdef __cplusplus
#define ZOVRIK_EXTERN_C extern "C"
#else
#define ZOVRIK_EXTERN_C
#endif

#define ZOVRIK_API ZOVRIK_EXTERN_C __attribute__((visibility("default")))

/* The engine's real type: an 80-bit extended real. */
typedef long double ZReal;

/* Receives every message the engine shows: the caption and the text, both UTF-8. */
typedef void (*ZMessageHandler)(const char* caption, const char* text, void* context);

/* ---- Library and objects ---------------------------------------------------------- */

/* The library's interface version: 9. */
ZOVRIK_API int _Ver(void);

/* Copies the banner ("zovrik3d.dll", a line feed, a one-line notice) into buffer.
   Never writes more than size bytes. Returns 1 when the banner and its terminator fit;
   0 when they do not (the buffer then holds size-1 bytes and no terminator) or size < 1. */
ZOVRIK_API int _GetCopyRight(char* buffer, int size);

/* 0 when the 3D window was never set up or has been closed, 2 while dropped files wait,
   else 1. Pumps the engine's own window events when the host has no Qt application. */
ZOVRIK_API int _Ceck3D(void);

/* Destroys the object at index; later objects move down by one. Bad index: nothing. */
ZOVRIK_API void _DelObject(int object);

/* Sends every engine message to handler instead of a message box; null restores the
   default (a modal box titled with the caption when a Qt widget application exists, else
   one line "caption: text" on standard error). */
ZOVRIK_API void _SetMessageHandler(ZMessageHandler handler, void* context);

#endif /* ZOVRIK3D_H */
