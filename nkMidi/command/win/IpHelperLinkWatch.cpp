#include "command/win/IpHelperLinkWatch.h"

#include "base/WindowMessages.h"
#include "command/win/IpHelperSnapshot.h"

#include <winsock2.h>
#include <ws2ipdef.h>
#include <ws2tcpip.h>

#include <iphlpapi.h>
#include <netioapi.h>

namespace nkmidi {

namespace {

// The system's threads call these; they touch nothing but the post.
VOID NETIOAPI_API_ OnInterfaceChange(PVOID context, PMIB_IPINTERFACE_ROW, MIB_NOTIFICATION_TYPE) {
    static_cast<IpHelperLinkWatch*>(context)->Notified();
}

VOID NETIOAPI_API_ OnAddressChange(PVOID context, PMIB_UNICASTIPADDRESS_ROW,
                                   MIB_NOTIFICATION_TYPE) {
    static_cast<IpHelperLinkWatch*>(context)->Notified();
}

VOID NETIOAPI_API_ OnRouteChange(PVOID context, PMIB_IPFORWARD_ROW2, MIB_NOTIFICATION_TYPE) {
    static_cast<IpHelperLinkWatch*>(context)->Notified();
}

void Cancel(void*& handle) {
    if (handle != nullptr) {
        // Waits for a callback that runs now, so that none runs after the watch is gone.
        CancelMibChangeNotify2(static_cast<HANDLE>(handle));
        handle = nullptr;
    }
}

// A registration that succeeds without a handle (wine's) gives no notifications.
bool Registered(DWORD result, HANDLE handle) {
    return result == NO_ERROR && handle != nullptr;
}

} // namespace

IpHelperLinkWatch::~IpHelperLinkWatch() {
    Stop();
}

bool IpHelperLinkWatch::Watch(const std::string& address, Listener listener) {
    Stop();
    // A watch whose first reading fails knows nothing of the link: the caller keeps looking the
    // route up instead.
    if (!teller_.Start(address, std::move(listener)) || !Register() || !Refresh()) {
        Stop();
        return false;
    }
    return true;
}

bool IpHelperLinkWatch::Refresh() {
    return teller_.Judge(ReadIpHelperSnapshot(teller_.Target()));
}

bool IpHelperLinkWatch::Register() {
    HANDLE interfaces = nullptr;
    HANDLE addresses = nullptr;
    HANDLE routes = nullptr;
    const bool interfacesOk = Registered(
        NotifyIpInterfaceChange(AF_INET, OnInterfaceChange, this, FALSE, &interfaces), interfaces);
    interfaceChanges_ = interfaces;
    const bool addressesOk =
        interfacesOk &&
        Registered(NotifyUnicastIpAddressChange(AF_INET, OnAddressChange, this, FALSE, &addresses),
                   addresses);
    addressChanges_ = addresses;
    const bool routesOk =
        addressesOk &&
        Registered(NotifyRouteChange2(AF_INET, OnRouteChange, this, FALSE, &routes), routes);
    routeChanges_ = routes;
    return routesOk;
}

void IpHelperLinkWatch::Stop() {
    Cancel(interfaceChanges_);
    Cancel(addressChanges_);
    Cancel(routeChanges_);
    teller_.Stop();
}

void IpHelperLinkWatch::Notified() noexcept {
    // One post until the main window has read the state again: a burst of changes costs one.
    if (!posted_.exchange(true) && !window_.Post(MsgLinkChanged, 0, 0)) {
        posted_.store(false);
    }
}

void IpHelperLinkWatch::OnChangeNotified() {
    posted_.store(false);
    if (teller_.Started()) {
        Refresh();
    }
}

} // namespace nkmidi
