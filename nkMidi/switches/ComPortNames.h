// COM port names: the number rule of the serial port list, the sorted ComPortList, and the
// names under which the Linux serial devices are shown.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nkmidi {

// The program-wide list of serial port names, "COM%d" with numbers 1 to 255, in ascending
// numeric order; a port reported twice is listed twice.
using ComPortList = std::vector<std::string>;

inline constexpr int kFirstComNumber = 1;
inline constexpr int kLastComNumber = 255;

// The number of a port name that names exactly one port, "COM%d" with "COM" in any case;
// 0 for anything else ("COM5a", "COM 5", "COM05").
int ComNumberOfName(std::string_view name);

std::string ComName(int number);

// The number of a serial port as the system's registry list gives it: the data begins with
// "COM" in any case, and the text after it read by the leading-number rule (blanks and one
// sign allowed, reading stops at the first other character); 0 when that is not 1 to 255
// ("COM 5" and "COM5a" give 5, "COMX", "COM0" and "LPT1" give 0).
int ComNumberOfRegistryValue(std::string_view data);

// The names of the numbers in ascending order; equal numbers stay.
ComPortList BuildComPortList(std::vector<int> numbers);

// The default names of the Linux serial devices: ttyS0-31 are COM1-32, ttyUSB0-31 COM33-64,
// ttyACM0-31 COM65-96.
std::optional<int> ComNumberOfTty(std::string_view ttyName);
std::optional<std::string> TtyOfComNumber(int number);

} // namespace nkmidi
