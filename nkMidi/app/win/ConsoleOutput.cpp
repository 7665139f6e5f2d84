/*
 * Gives the program a text stream to its standard output or, failing that, to the console of the
 * parent process. The first successful call builds the stream, and later calls return the same
 * one. The stream writes straight to the handle without a buffer, so text needs no flush to
 * arrive.
 */
#include "app/win/ConsoleOutput.h"

#include <windows.h>

#include <memory>
#include <streambuf>

namespace nkmidi {

namespace {

class HandleBuffer : public std::streambuf {
public:
    explicit HandleBuffer(HANDLE handle) : handle_(handle) {}

protected:
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        DWORD written = 0;
        return WriteFile(handle_, text, static_cast<DWORD>(count), &written, nullptr) != 0
                   ? static_cast<std::streamsize>(written)
                   : 0;
    }
    int_type overflow(int_type c) override {
        // End-of-file here means there is no character to write; not_eof reports success without
        // writing.
        if (traits_type::eq_int_type(c, traits_type::eof())) {
            return traits_type::not_eof(c);
        }
        const char byte = traits_type::to_char_type(c);
        return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }

private:
    HANDLE handle_;
};

struct HandleStream {
    explicit HandleStream(HANDLE handle) : buffer(handle), stream(&buffer) {}
    // Declared before the stream, so that it is built before the stream and destroyed after it.
    HandleBuffer buffer;
    std::ostream stream;
};

} // namespace

std::ostream* ConsoleOutput() {
    static std::unique_ptr<HandleStream> output;
    // Only success is remembered: after a null result the next call tries again.
    if (output) {
        return &output->stream;
    }
    HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        if (AttachConsole(ATTACH_PARENT_PROCESS) == 0) {
            return nullptr;
        }
        handle = CreateFileA("CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            return nullptr;
        }
    }
    output = std::make_unique<HandleStream>(handle);
    return &output->stream;
}

} // namespace nkmidi
