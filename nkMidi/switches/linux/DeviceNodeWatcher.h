// The serial side of the device-change trigger on Linux: serial device nodes and links that
// appear or disappear are reported, once per batch of file-system events, to a callback that
// the program turns into the main window's device-change message.
//
// Why inotify on the folders rather than a udev monitor: it needs no library beyond the C
// library; it sees what the serial service itself looks at, the tty nodes of /dev, the links of
// /dev/serial/by-id and the [ComPaths] pins, including pins to pseudo-terminals or to links of
// the user's own that no udev rule knows; and on desktops the nodes and links are exactly what
// the kernel and udev create and remove when an adapter is plugged in or pulled out. Nothing
// polls: the descriptor is watched by the thread's message loop.
#pragma once

#include "base/MessagePoster.h"
#include "switches/ComPathPins.h"
#include "switches/linux/DeviceNodeWatchPlan.h"

#include <Messaging.h>

#include <filesystem>
#include <functional>
#include <map>

namespace nkmidi {

class DeviceNodeWatcher final : private nkmsg::SocketHandler {
public:
    // Starts watching on the calling thread's message loop, where onDeviceChange is then
    // called. The pins in effect are looked at whenever the watches are renewed; they must
    // outlive the watcher. Without inotify (no descriptor left, say) the watcher stays idle.
    DeviceNodeWatcher(const ComPathPins& pins, std::function<void()> onDeviceChange,
                      DeviceNodeFolders folders = {});
    ~DeviceNodeWatcher() override;
    DeviceNodeWatcher(const DeviceNodeWatcher&) = delete;
    DeviceNodeWatcher& operator=(const DeviceNodeWatcher&) = delete;

    bool IsWatching() const { return descriptor_ >= 0; }
    // The folders watched now; for tests.
    std::vector<std::filesystem::path> WatchedFolders() const;

private:
    struct Watch {
        std::filesystem::path Folder;
        FolderInterest Interest;
    };

    void OnSocketReady(int descriptor, unsigned events) override;
    // Watches the folders of the plan and drops the watches that are no longer in it.
    void RenewWatches();

    const ComPathPins& pins_;
    std::function<void()> onDeviceChange_;
    DeviceNodeFolders folders_;
    int descriptor_ = -1;
    std::map<int, Watch> watches_; // by inotify watch descriptor
};

// The callback that posts the device-change message (nodes changed) to the window, which
// must outlive it.
std::function<void()> PostDeviceChangeTo(MessagePoster& window);

} // namespace nkmidi
