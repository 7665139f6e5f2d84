// A window of the program as the platform names it. Platform-free code only keeps, compares
// and hands on handles; the platform folders convert them to and from their own pointers.
#pragma once

namespace nkmidi {

struct PlatformWindow;
using WindowHandle = PlatformWindow*;

template <typename NativeHandle> WindowHandle ToWindowHandle(NativeHandle native) {
    return reinterpret_cast<WindowHandle>(native);
}

template <typename NativeHandle> NativeHandle ToNativeHandle(WindowHandle window) {
    return reinterpret_cast<NativeHandle>(window);
}

} // namespace nkmidi
