// The channel between starts of the program on Windows: the running instance keeps a
// message-only window of class "nkMidiInstance" whose title is "nkMidi " and the InstanceName of
// its settings file (the full path in lower case, as the file system ignores the case). A start
// finds it by that name, sends the request with WM_COPYDATA and the handle of a message-only
// window of its own, and the instance answers by WM_COPYDATA to that window while the start waits
// in its send, so neither side needs a thread of its own. Windows of one desktop belong to one
// user's session.
#pragma once

#include "app/InstanceChannel.h"

#include <windows.h>

namespace nkmidi {

class WindowInstanceChannel : public InstanceChannel {
public:
    explicit WindowInstanceChannel(HINSTANCE instance) : instance_(instance) {}

    std::unique_ptr<InstanceListener> Listen(const std::string& iniPath, InstanceRequests& requests,
                                             std::string& problem) override;
    InstanceAnswer Ask(const std::string& iniPath, InstanceRequest request,
                       std::chrono::milliseconds timeout) override;

    // The title of the instance's window for the settings file.
    static std::string WindowTitle(const std::string& iniPath);

private:
    HINSTANCE instance_;
};

} // namespace nkmidi
