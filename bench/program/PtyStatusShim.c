/*
 * Loaded into nkMidi by the COM idle measurement (LD_PRELOAD). A pseudo-terminal has no modem
 * lines: the status read TIOCMGET fails on it as on an unplugged adapter, and the program
 * would give the port up after five reads. This shim answers TIOCMGET with another ioctl of
 * the same descriptor (FIONREAD), one system call like the real status read, and reports all
 * lines idle; every other request goes to the system unchanged.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdarg.h>
#include <sys/ioctl.h>

typedef int (*IoctlCall)(int, unsigned long, ...);

static IoctlCall systemIoctl;

__attribute__((constructor)) static void FindSystemIoctl(void) {
    systemIoctl = (IoctlCall)dlsym(RTLD_NEXT, "ioctl");
}

__attribute__((visibility("default"))) int ioctl(int descriptor, unsigned long request, ...) {
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    if (request == TIOCMGET) {
        int waiting = 0;
        const int result = systemIoctl(descriptor, FIONREAD, &waiting);
        if (result == 0) {
            *(int*)argument = 0;
        }
        return result;
    }
    return systemIoctl(descriptor, request, argument);
}
