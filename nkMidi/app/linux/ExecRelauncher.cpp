/*
 * Replaces the process image through execv, so the process id stays the same and nothing after the
 * call runs on success; on failure Relaunch just returns.
 */
#include "app/linux/ExecRelauncher.h"

#include <cstdio>
#include <iostream>
#include <unistd.h>

namespace nkmidi {

std::vector<std::string> RelaunchArgumentVector(const std::string& programPath,
                                                const std::vector<std::string>& arguments) {
    std::vector<std::string> vector{programPath};
    vector.insert(vector.end(), arguments.begin(), arguments.end());
    return vector;
}

void ExecRelauncher::Relaunch(const std::string& programPath,
                              const std::vector<std::string>& arguments) {
    const std::vector<std::string> vector = RelaunchArgumentVector(programPath, arguments);
    // These pointers refer to the strings in vector, which must stay unchanged until execv. The
    // cast only meets its signature; execv does not modify the strings.
    std::vector<char*> argv;
    for (const auto& argument : vector) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    // What this process has written must not be lost when its image is replaced.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    ::execv(programPath.c_str(), argv.data());
}

} // namespace nkmidi
