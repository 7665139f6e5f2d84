// A test suite with a JACK server of its own (dummy driver) that all its tests share; each test
// fails at once when the server did not start.
#pragma once

#include "JackTestServer.h"

#include <gtest/gtest.h>

namespace nkmidi::test {

class JackServerSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new JackTestServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(server_->IsRunning()) << "jackd did not start"; }

    static inline JackTestServer* server_ = nullptr;
};

} // namespace nkmidi::test
