/*
 * Preloaded (LD_PRELOAD) into a program that watches the modem lines of a pseudo-terminal: into
 * nkMidi by the COM idle measurement, into nkMidi.exe under wine by the COM switch test. A
 * pseudo-terminal has no modem lines: the status read TIOCMGET fails on it as on an unplugged
 * adapter, and the program would give the port up after five reads. This shim answers TIOCMGET
 * with another ioctl of the same descriptor (FIONREAD), one system call like the real status
 * read, and reports the lines that the file named by NK_PTY_STATUS_FILE lists (the words CTS,
 * DSR, RI and DCD), or all lines idle without that file. The word FAIL in it makes the read
 * fail as on an adapter that was pulled out. When NK_PTY_READ_FILE names a file, each read
 * writes there what it reported, so that a test knows the program has seen a state before it
 * sets the next one. Every other request goes to the system unchanged.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

typedef int (*IoctlCall)(int, unsigned long, ...);

static IoctlCall systemIoctl;

__attribute__((constructor)) static void FindSystemIoctl(void) {
    systemIoctl = (IoctlCall)dlsym(RTLD_NEXT, "ioctl");
}

/* Tells the test what a read reported: the text of the status file it went by. */
static void NoteRead(const char* text, size_t length) {
    const char* path = getenv("NK_PTY_READ_FILE");
    if (path == NULL) {
        return;
    }
    const int file = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file >= 0) {
        const ssize_t written = write(file, text, length);
        (void)written;
        close(file);
    }
}

/* The lines the test sets, as TIOCM bits; -1 when the read is to fail. */
static int WantedLines(void) {
    const char* path = getenv("NK_PTY_STATUS_FILE");
    if (path == NULL) {
        return 0;
    }
    char text[128] = {0};
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        return 0;
    }
    const ssize_t length = read(file, text, sizeof text - 1);
    close(file);
    NoteRead(text, length > 0 ? (size_t)length : 0);
    if (length <= 0) {
        return 0;
    }
    if (strstr(text, "FAIL") != NULL) {
        return -1;
    }
    int lines = 0;
    lines |= strstr(text, "CTS") != NULL ? TIOCM_CTS : 0;
    lines |= strstr(text, "DSR") != NULL ? TIOCM_DSR : 0;
    lines |= strstr(text, "RI") != NULL ? TIOCM_RI : 0;
    lines |= strstr(text, "DCD") != NULL ? TIOCM_CAR : 0;
    return lines;
}

__attribute__((visibility("default"))) int ioctl(int descriptor, unsigned long request, ...) {
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    if (request == TIOCMGET) {
        const int lines = WantedLines();
        if (lines < 0) {
            errno = EIO;
            return -1;
        }
        int waiting = 0;
        const int result = systemIoctl(descriptor, FIONREAD, &waiting);
        if (result == 0) {
            *(int*)argument = lines;
        }
        return result;
    }
    return systemIoctl(descriptor, request, argument);
}
