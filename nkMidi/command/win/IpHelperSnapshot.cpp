/*
 * Builds the snapshot in three passes: the address table lists the interfaces and fills in their
 * addresses, the route look-up adds its interface if the table did not have it, and then ReadState
 * completes each listed interface. Only a failed address table yields no snapshot; a failed route
 * look-up is kept as RouteProblem beside the interfaces.
 */
#include "command/win/IpHelperSnapshot.h"

#include "base/SystemErrorText.h"
#include "config/ProgramText.h"

#include <winsock2.h>
#include <ws2ipdef.h>
#include <ws2tcpip.h>

#include <iphlpapi.h>
#include <netioapi.h>

namespace nkmidi {

namespace {

// The interface of that index, listed when the snapshot did not list it yet.
NetworkInterface& InterfaceWithIndex(NetworkSnapshot& snapshot, unsigned index) {
    if (NetworkInterface* listed = snapshot.FindInterface(index)) {
        return *listed;
    }
    NetworkInterface& link = snapshot.Interfaces.emplace_back();
    link.Index = index;
    return link;
}

void ReadState(NetworkInterface& link) {
    MIB_IF_ROW2 row{};
    // The LUID stays zero, so GetIfEntry2 finds the entry by this index.
    row.InterfaceIndex = link.Index;
    const bool known = GetIfEntry2(&row) == NO_ERROR;
    link.Name = known ? ProgramTextOfWide(row.Alias) : std::string();
    if (link.Name.empty()) {
        link.Name = "interface " + std::to_string(link.Index);
    }
    if (!known) {
        // A state the system does not give is no outage of ours to tell.
        link.AdminUp = link.Carrier = link.Operational = true;
        return;
    }
    link.AdminUp = row.AdminStatus == NET_IF_ADMIN_STATUS_UP;
    // An unknown media state counts as a carrier; only a reported disconnection does not.
    link.Carrier = row.MediaConnectState != MediaConnectStateDisconnected;
    link.Operational = row.OperStatus == IfOperStatusUp || row.OperStatus == IfOperStatusUnknown;
}

} // namespace

std::optional<NetworkSnapshot> ReadIpHelperSnapshot(std::uint32_t target) {
    NetworkSnapshot snapshot;
    PMIB_UNICASTIPADDRESS_TABLE addresses = nullptr;
    if (GetUnicastIpAddressTable(AF_INET, &addresses) != NO_ERROR) {
        return std::nullopt;
    }
    for (ULONG n = 0; n < addresses->NumEntries; ++n) {
        const MIB_UNICASTIPADDRESS_ROW& row = addresses->Table[n];
        InterfaceAddress address;
        address.Address = ntohl(row.Address.Ipv4.sin_addr.s_addr);
        address.PrefixLength = row.OnLinkPrefixLength;
        // The reference is used up within this statement, as listing another interface may move
        // those already held.
        InterfaceWithIndex(snapshot, row.InterfaceIndex).Addresses.push_back(address);
    }
    FreeMibTable(addresses);

    sockaddr_in destination{};
    destination.sin_family = AF_INET;
    destination.sin_addr.s_addr = htonl(target);
    DWORD index = 0;
    if (const DWORD error = GetBestInterfaceEx(reinterpret_cast<sockaddr*>(&destination), &index);
        error == NO_ERROR) {
        snapshot.RouteInterface = index;
        // Called for its listing alone: an interface without an IPv4 address in the table still
        // gets its name and state below.
        InterfaceWithIndex(snapshot, index);
    } else {
        snapshot.RouteProblem = SystemErrorText(error);
    }
    for (NetworkInterface& link : snapshot.Interfaces) {
        ReadState(link);
    }
    return snapshot;
}

} // namespace nkmidi
