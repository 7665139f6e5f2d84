/*
 * Preloaded (LD_PRELOAD) into 32-bit wine running under qemu-i386 user-mode emulation (qemu
 * 7.2), where two faults of the emulator stop wine at its start:
 *   - qemu treats MAP_FIXED_NOREPLACE as a mere hint and maps elsewhere, so wine's request for
 *     the shared user data page "succeeds" at the wrong address ("failed to map the shared user
 *     data"). Here the flag gets its kernel meaning: the mapping is made without it, and when it
 *     did not land at the address asked, it is undone and the call fails with EEXIST.
 *   - qemu delivers SIGSEGV, SIGILL, SIGFPE, SIGTRAP and SIGBUS with the trap number -1 in the
 *     signal context ("Got unexpected trap -1"), and wine decides what exception to raise by
 *     that number. The handlers of these signals are wrapped: before wine's handler runs, a trap
 *     number of -1 is replaced by the one the kernel gives for that signal and code.
 * Everything else goes to the C library unchanged. Built with gcc -m32 by run-32bit.sh only;
 * an empty 64-bit library of the same name serves the 64-bit helper processes of wine.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <stddef.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/types.h>
#include <ucontext.h>

#ifndef MAP_FIXED_NOREPLACE
#define MAP_FIXED_NOREPLACE 0x100000
#endif

/* The x86 exception numbers that the kernel reports as the trap number. */
enum {
    TrapDivide = 0,
    TrapDebug = 1,
    TrapBreakpoint = 3,
    TrapOverflow = 4,
    TrapInvalidOpcode = 6,
    TrapProtection = 13,
    TrapPageFault = 14,
    TrapFloatingPoint = 16,
    TrapAlignment = 17,
};

typedef void* (*MmapCall)(void*, size_t, int, int, int, off_t);
typedef void* (*Mmap64Call)(void*, size_t, int, int, int, off64_t);
typedef int (*SigactionCall)(int, const struct sigaction*, struct sigaction*);

static MmapCall systemMmap;
static Mmap64Call systemMmap64;
static SigactionCall systemSigaction;

__attribute__((constructor)) static void FindSystemCalls(void) {
    systemMmap = (MmapCall)dlsym(RTLD_NEXT, "mmap");
    systemMmap64 = (Mmap64Call)dlsym(RTLD_NEXT, "mmap64");
    systemSigaction = (SigactionCall)dlsym(RTLD_NEXT, "sigaction");
}

/* A mapping asked for with MAP_FIXED_NOREPLACE that landed elsewhere is undone: EEXIST. */
static void* KeepOrRefuse(void* wanted, void* mapped, size_t length, int flags) {
    if ((flags & MAP_FIXED_NOREPLACE) == 0 || mapped == MAP_FAILED || mapped == wanted) {
        return mapped;
    }
    munmap(mapped, length);
    errno = EEXIST;
    return MAP_FAILED;
}

__attribute__((visibility("default"))) void* mmap(void* address, size_t length, int protection,
                                                  int flags, int file, off_t offset) {
    void* mapped =
        systemMmap(address, length, protection, flags & ~MAP_FIXED_NOREPLACE, file, offset);
    return KeepOrRefuse(address, mapped, length, flags);
}

__attribute__((visibility("default"))) void* mmap64(void* address, size_t length, int protection,
                                                    int flags, int file, off64_t offset) {
    void* mapped =
        systemMmap64(address, length, protection, flags & ~MAP_FIXED_NOREPLACE, file, offset);
    return KeepOrRefuse(address, mapped, length, flags);
}

/* The handlers the program installed for the wrapped signals. */
static struct sigaction programActions[NSIG];

static int IsWrapped(int signal) {
    return signal == SIGSEGV || signal == SIGILL || signal == SIGFPE || signal == SIGTRAP ||
           signal == SIGBUS;
}

static int KernelTrapNumber(int signal, const siginfo_t* info) {
    switch (signal) {
    case SIGSEGV:
        return info->si_code == SEGV_MAPERR || info->si_code == SEGV_ACCERR ? TrapPageFault
                                                                            : TrapProtection;
    case SIGILL:
        return TrapInvalidOpcode;
    case SIGFPE:
        return info->si_code == FPE_INTDIV   ? TrapDivide
               : info->si_code == FPE_INTOVF ? TrapOverflow
                                             : TrapFloatingPoint;
    case SIGTRAP:
        return info->si_code == TRAP_TRACE || info->si_code == TRAP_HWBKPT ? TrapDebug
                                                                           : TrapBreakpoint;
    default:
        return TrapAlignment;
    }
}

static void WrappedHandler(int signal, siginfo_t* info, void* context) {
    ucontext_t* machine = context;
    if (machine->uc_mcontext.gregs[REG_TRAPNO] == -1) {
        machine->uc_mcontext.gregs[REG_TRAPNO] = KernelTrapNumber(signal, info);
    }
    const struct sigaction* program = &programActions[signal];
    if (program->sa_flags & SA_SIGINFO) {
        program->sa_sigaction(signal, info, context);
    } else if (program->sa_handler != SIG_DFL && program->sa_handler != SIG_IGN) {
        program->sa_handler(signal);
    }
}

__attribute__((visibility("default"))) int sigaction(int signal, const struct sigaction* action,
                                                     struct sigaction* previous) {
    if (!IsWrapped(signal)) {
        return systemSigaction(signal, action, previous);
    }
    const struct sigaction before = programActions[signal];
    struct sigaction installed;
    const struct sigaction* given = action;
    if (action != NULL && action->sa_handler != SIG_DFL && action->sa_handler != SIG_IGN) {
        installed = *action;
        installed.sa_sigaction = WrappedHandler;
        installed.sa_flags |= SA_SIGINFO;
        given = &installed;
    }
    const int result = systemSigaction(signal, given, previous);
    if (result != 0) {
        return result;
    }
    if (previous != NULL && previous->sa_sigaction == WrappedHandler) {
        *previous = before;
    }
    if (action != NULL) {
        programActions[signal] = *action;
    }
    return 0;
}
