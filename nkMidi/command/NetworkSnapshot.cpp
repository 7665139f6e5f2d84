#include "command/NetworkSnapshot.h"

#include <algorithm>
#include <utility>

namespace nkmidi {

const NetworkInterface* NetworkSnapshot::FindInterface(unsigned index) const {
    const auto found = std::find_if(
        Interfaces.begin(), Interfaces.end(),
        [index](const NetworkInterface& interface) { return interface.Index == index; });
    return found != Interfaces.end() ? &*found : nullptr;
}

NetworkInterface* NetworkSnapshot::FindInterface(unsigned index) {
    return const_cast<NetworkInterface*>(std::as_const(*this).FindInterface(index));
}

} // namespace nkmidi
