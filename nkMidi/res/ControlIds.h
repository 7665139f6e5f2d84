// Control numbers of the settings dialog that the configuration checks point at.
#pragma once

namespace nkmidi {

enum ControlId : int {
    IdcBroadcastAddress = 1007,
    IdcPort = 1008,
    IdcApplicationId = 1009,
    IdcDestination = 1013,
    IdcTextCmd = 1016,
};

} // namespace nkmidi
