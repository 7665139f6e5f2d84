// A test suite with a JACK server of its own (dummy driver) that all its tests share; each test
// fails at once when the server did not start.
#pragma once

#include "JackTestServer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace nkmidi::test {

// The server's periods are of PeriodFrames frames.
template <unsigned PeriodFrames> class JackServerSuiteOf : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new JackTestServer(PeriodFrames); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(server_->IsRunning()) << "jackd did not start"; }

    static inline JackTestServer* server_ = nullptr;
};

// Periods of 512 frames (about 11 ms).
class JackServerSuite : public JackServerSuiteOf<512> {};

// A suite whose every test has a controller: a client of the server whose MIDI ports the test
// plays on. Each test fails at once when it could not connect.
class JackControllerSuite : public JackServerSuite {
protected:
    explicit JackControllerSuite(std::string name = "controller") : controller(std::move(name)) {}
    void SetUp() override {
        JackServerSuite::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(controller.IsConnected());
    }

    JackController controller;
};

} // namespace nkmidi::test
