// The library's file: exactly the six functions exported, and the version readable at run time.
#include "LibraryVersion.h"
#include "nkCom.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

TEST(LibraryFile, ExportsExactlyTheSixFunctions) {
    const std::string command = std::string("nm -D --defined-only ") + NKCOM_LIBRARY_FILE;
    FILE* listing = popen(command.c_str(), "r");
    ASSERT_NE(listing, nullptr);
    std::set<std::string> names;
    char line[512];
    while (std::fgets(line, sizeof line, listing) != nullptr) {
        char address[64], type[8], name[400];
        if (std::sscanf(line, "%63s %7s %399s", address, type, name) == 3) {
            names.insert(name);
        }
    }
    ASSERT_EQ(pclose(listing), 0);
    EXPECT_EQ(names, (std::set<std::string>{"NKCOM_close", "NKCOM_esc", "NKCOM_init", "NKCOM_parse",
                                            "NKCOM_parsevb", "NKCOM_send"}));
}

TEST(LibraryFile, VersionIsReadFromTheLoadedLibrary) {
    // Referencing an export makes sure that the library is loaded by this program.
    volatile auto init = &NKCOM_init;
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(nkcom::QueryLibraryVersion(), "2.0.8.0");
}

} // namespace
