/*
 * Finds the window that should own a new modal dialog. Since a modal dialog disables its owner,
 * ModalOwner goes from each disabled window to a visible one it owns until it meets an enabled
 * window.
 */
#include "win/ModalOwner.h"

namespace nkmidi {

namespace {

struct OwnedWindowQuery {
    HWND owner;
    HWND found = nullptr;
};

BOOL CALLBACK MatchOwnedWindow(HWND window, LPARAM parameter) {
    auto& query = *reinterpret_cast<OwnedWindowQuery*>(parameter);
    if (GetWindow(window, GW_OWNER) == query.owner && IsWindowVisible(window)) {
        query.found = window;
        // FALSE ends the enumeration at the first match.
        return FALSE;
    }
    return TRUE;
}

// The visible window that owner owns, null when none.
HWND VisibleOwnedWindow(HWND owner) {
    OwnedWindowQuery query{owner};
    EnumThreadWindows(GetWindowThreadProcessId(owner, nullptr), &MatchOwnedWindow,
                      reinterpret_cast<LPARAM>(&query));
    return query.found;
}

} // namespace

HWND ModalOwner(HWND root) {
    if (root == nullptr || !IsWindow(root)) {
        return nullptr;
    }
    HWND owner = root;
    while (!IsWindowEnabled(owner)) {
        const HWND owned = VisibleOwnedWindow(owner);
        if (owned == nullptr) {
            // With nothing visible to go on to, the disabled window itself is the answer.
            break;
        }
        owner = owned;
    }
    return owner;
}

} // namespace nkmidi
