// The kernel's table of tty drivers (/proc/tty/drivers): for each driver its device major
// number and range of minor numbers. A character device whose numbers lie in a range is a
// terminal device: a serial port, a USB adapter, a pseudo-terminal. Telling a serial device
// this way opens nothing, so it neither touches the modem lines of a port nor disturbs the
// program that holds one.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace nkmidi {

struct TtyDeviceRange {
    unsigned Major = 0;
    unsigned FirstMinor = 0;
    unsigned LastMinor = 0;
};

// The ranges of the table's lines ("serial  /dev/ttyS  4  64-111  serial"); lines that do not
// read as such are left out.
std::vector<TtyDeviceRange> ParseTtyDrivers(std::string_view table);

bool IsTtyDeviceNumber(const std::vector<TtyDeviceRange>& ranges, unsigned major, unsigned minor);

// True when the path (or what a link leads to) is a character device of a tty driver of the
// table in that file; a null device, a FIFO, a plain file or a missing path is not. Without a
// readable table every character device is taken.
bool IsTtyDevice(const std::filesystem::path& path, const std::filesystem::path& ttyDriversFile);

} // namespace nkmidi
