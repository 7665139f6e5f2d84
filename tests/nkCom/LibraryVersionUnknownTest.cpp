/*
 * Expects the version query to answer "unknown" without the library loaded.
 */
#include "LibraryVersion.h"

#include <gtest/gtest.h>

TEST(LibraryVersion, IsUnknownWhenNoLibraryIsLoaded) {
    EXPECT_EQ(nkcom::QueryLibraryVersion(), "unknown");
}
