/*
 * Watches the planned folders through one inotify descriptor and reports device changes to a
 * callback. The messaging loop calls OnSocketReady when events wait; it drains them, renews the
 * watches if one mattered, then calls back. The watches_ map ties each inotify id to its folder
 * and interest, and RenewWatches rebuilds it from a fresh plan.
 */
#include "switches/linux/DeviceNodeWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace nkmidi {
namespace {

// Entries created, removed or renamed in a folder, and the folder itself going away.
constexpr std::uint32_t kWatchedEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                         IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// A path that cannot be examined counts as missing, so the plan watches an ancestor in its place.
bool IsFolderNow(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// What one event means for the program.
NodeChange ChangeOfEvent(const inotify_event& event, const FolderInterest* interest) {
    // Must come before the null test: an overflow event carries the id -1, which matches no watch
    // and so has no interest.
    if (event.mask & IN_Q_OVERFLOW) {
        // Events were lost: anything may have changed.
        return NodeChange::FolderPath;
    }
    if (interest == nullptr) {
        return NodeChange::None;
    }
    if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
        return NodeChange::FolderPath;
    }
    // Without a name the event concerns the folder itself, not an entry in it.
    if (event.len == 0) {
        return NodeChange::None;
    }
    return ClassifyNodeChange(*interest, event.name);
}

} // namespace

DeviceNodeWatcher::DeviceNodeWatcher(const ComPathPins& pins, std::function<void()> onDeviceChange,
                                     DeviceNodeFolders folders)
    : pins_(pins), onDeviceChange_(std::move(onDeviceChange)), folders_(std::move(folders)) {
    descriptor_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor_ < 0) {
        return;
    }
    // If the loop will not take the descriptor, it is closed and set to -1, which leaves a watcher
    // that reports nothing and a destructor with nothing to undo.
    if (!nkmsg::WatchSocket(descriptor_, nkmsg::SocketReadable, *this)) {
        close(descriptor_);
        descriptor_ = -1;
        return;
    }
    RenewWatches();
}

DeviceNodeWatcher::~DeviceNodeWatcher() {
    if (descriptor_ >= 0) {
        // Taken out of the loop before the close, since the system may give the same number to
        // another file.
        nkmsg::UnwatchSocket(descriptor_);
        close(descriptor_); // removes every watch with it
    }
}

std::vector<std::filesystem::path> DeviceNodeWatcher::WatchedFolders() const {
    std::vector<std::filesystem::path> folders;
    for (const auto& [id, watch] : watches_) {
        folders.push_back(watch.Folder);
    }
    return folders;
}

void DeviceNodeWatcher::RenewWatches() {
    const auto plan = PlanDeviceNodeWatches(folders_, pins_.Current()->InEffect(), IsFolderNow);
    std::map<int, Watch> renewed;
    for (const auto& [folder, interest] : plan) {
        // Watching a folder again gives its existing watch; two paths to one folder share it.
        const int id = inotify_add_watch(descriptor_, folder.c_str(), kWatchedEvents);
        // A folder may vanish between the plan and this call; it is left out and the others are
        // still watched.
        if (id < 0) {
            continue;
        }
        auto [entry, added] = renewed.try_emplace(id, Watch{folder, interest});
        if (!added) {
            entry->second.Interest.Merge(interest);
        }
    }
    for (const auto& [id, watch] : watches_) {
        if (!renewed.contains(id)) {
            // Removing a watch queues an IN_IGNORED event. Its id is no longer in watches_ by the
            // time it is read, so it counts as no change and does not set off another renewal.
            inotify_rm_watch(descriptor_, id);
        }
    }
    watches_ = std::move(renewed);
}

void DeviceNodeWatcher::OnSocketReady(int, unsigned) {
    bool changed = false;
    // Aligned because events are read in place through a cast, and large enough for an event with
    // the longest file name.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t length = read(descriptor_, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR) {
            continue;
        }
        if (length <= 0) {
            break; // EAGAIN: the batch is read
        }
        for (std::size_t offset = 0; offset + sizeof(inotify_event) <= std::size_t(length);) {
            const auto& event = *reinterpret_cast<const inotify_event*>(buffer + offset);
            // The length includes the padding after the name: a 16-byte header with len 16 moves
            // the offset by 32.
            offset += sizeof(inotify_event) + event.len;
            const auto watch = watches_.find(event.wd);
            // Once one event has mattered the rest are only drained, not classified.
            changed = changed ||
                      ChangeOfEvent(event, watch != watches_.end() ? &watch->second.Interest
                                                                   : nullptr) != NodeChange::None;
        }
    }
    if (!changed) {
        return;
    }
    // A folder that came or went moves the watches, and the pins may have been edited.
    RenewWatches();
    // Called once per batch, however many entries changed, and after the watches are renewed.
    if (onDeviceChange_) {
        onDeviceChange_();
    }
}

std::function<void()> PostDeviceChangeTo(MessagePoster& window) {
    // Holds the window by reference, so the window must outlive the returned function.
    return [&window] { PostDeviceChange(window); };
}

} // namespace nkmidi
