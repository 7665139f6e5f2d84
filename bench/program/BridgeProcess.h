// The nkMidi program headless, as a user starts it with an ini file of its own: a folder of
// its own for the configuration, the runtime files and its standard output and error.
#pragma once

#include "TempFolder.h"

#include <sys/types.h>

#include <map>
#include <string>

namespace nkbench {

class BridgeProcess {
public:
    // ini: the file's text. environment: variables added to (or, empty, removed from) the
    // program's own, after those that make it headless.
    BridgeProcess(const std::string& ini, const std::map<std::string, std::string>& environment);
    ~BridgeProcess();
    BridgeProcess(const BridgeProcess&) = delete;
    BridgeProcess& operator=(const BridgeProcess&) = delete;

    pid_t Pid() const { return pid_; }
    bool IsRunning() const;
    std::string Errors() const;
    // Ends the program with SIGTERM, as the system ends it; returns its exit code.
    int Stop();

private:
    nkmidi::test::TempFolder home_;
    pid_t pid_ = -1;
};

// The ini text of a bridge that broadcasts to 127.255.255.255 on the port and listens to the
// first devices of the MIDI input service; extra is appended as it stands.
std::string BridgeIni(unsigned port, int devices, const std::string& extra = "");

// The REMOTE message that a bridge with that ini sends for a MIDI event of a device.
std::string RemoteText(unsigned device, unsigned status, unsigned data1, unsigned data2);

} // namespace nkbench
