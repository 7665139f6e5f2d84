// The validity rule of the network and command settings, first failing test first.
#include <gtest/gtest.h>

#include <ostream>

#include <arpa/inet.h>

#include "config/NetworkSettingsCheck.h"

namespace nkmidi {
namespace {

// Runs the settings check on a table of cases, then compares the IPv4 text parser with the
// platform's own. Each case starts from member defaults that pass together and overrides just the
// values it is about, so the expected number belongs to those. Where two values are bad at once,
// the number shows which rule comes first: a textCmd of 13 characters wins over the address "x",
// but the address "1.2.3" wins over the textCmd "A-B".
struct CheckCase {
    // Becomes part of the test's name, so GoogleTest needs it to be unique in the table and free
    // of blanks and punctuation.
    const char* name;
    std::string textCmd = "AUXMIDI";
    std::string address = "192.168.1.255";
    std::int32_t port = 9871;
    std::string applicationId = "MIDI";
    std::string destination = "";
    // 0 means that the settings pass; 1016 goes with textCmd, 1007 with address, 1008 with port,
    // 1009 with applicationId and 1013 with destination.
    int expected = 0;
    // Named in the test's name and in failure reports by its name alone.
    friend void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }
};

class CheckNetworkSettingsTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckNetworkSettingsTest, GivesTheFirstOffendingControl) {
    const CheckCase& c = GetParam();
    EXPECT_EQ(CheckNetworkSettings(c.textCmd, c.address, c.port, c.applicationId, c.destination),
              c.expected);
}

// Limits are tried from both sides: 12 characters pass and 13 fail for textCmd and applicationId,
// 13 pass and 14 fail for destination, and ports 1 and 65535 pass where 0 and 65536 fail.
INSTANTIATE_TEST_SUITE_P(
    Rules, CheckNetworkSettingsTest,
    ::testing::Values(
        CheckCase{.name = "Valid"}, CheckCase{.name = "EmptyTextCmdPasses", .textCmd = ""},
        CheckCase{.name = "LimitsExactlyReached",
                  .textCmd = "ABCDEFGHIJ12",
                  .address = "255.255.255.255",
                  .port = 65535,
                  .applicationId = "123456789012",
                  .destination = "1234567890123"},
        CheckCase{.name = "PortOne", .port = 1},
        CheckCase{.name = "NoIniFile", .address = "", .expected = 1007},
        CheckCase{.name = "TextCmd13BeforeAddress",
                  .textCmd = "ABCDEFGHIJKLM",
                  .address = "x",
                  .expected = 1016},
        CheckCase{.name = "AddressTooLong", .address = "1192.168.100.255", .expected = 1007},
        CheckCase{.name = "AddressLengthBeforePort",
                  .address = "1234567890123456",
                  .port = 0,
                  .expected = 1007},
        CheckCase{.name = "PortZero", .port = 0, .expected = 1008},
        CheckCase{.name = "Port65536", .port = 65536, .expected = 1008},
        CheckCase{.name = "PortNegative", .port = -1, .expected = 1008},
        CheckCase{.name = "ApplicationId13", .applicationId = "ABCDEFGHIJKLM", .expected = 1009},
        CheckCase{.name = "Destination14", .destination = "ABCDEFGHIJKLMN", .expected = 1013},
        CheckCase{.name = "ThreeNumbers", .address = "192.168.1", .expected = 1007},
        CheckCase{.name = "AddressBeforeTextCmdBytes",
                  .textCmd = "A-B",
                  .address = "1.2.3",
                  .expected = 1007},
        CheckCase{.name = "TextCmdHyphen", .textCmd = "AUX-MIDI", .expected = 1016},
        CheckCase{.name = "TextCmdHighByte", .textCmd = "AUX\xe9", .expected = 1016},
        CheckCase{.name = "TextCmdSpace", .textCmd = "AUX MIDI", .expected = 1016}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IsDottedDecimalIPv4, AgreesWithInetPton) {
    const char* const cases[] = {
        "0.0.0.0",   "127.255.255.255", "192.168.1.255",   "1.2.3.4",    "255.255.255.255",
        "256.1.1.1", "1.2.3",           "1.2.3.4.",        ".1.2.3.4",   "1..2.3",
        "01.2.3.4",  "1.2.3.04",        "0x1.2.3.4",       "1.2.3.4 ",   " 1.2.3.4",
        "1.2.3.-4",  "+1.2.3.4",        "1.2.3.4.5",       "1234.1.1.1", "",
        "a.b.c.d",   "1.2.3.4a",        "999.999.999.999", "00.0.0.0",   "1.2.3.0"};
    for (const char* text : cases) {
        in_addr address{};
        // inet_pton returns 1 for a valid address and 0 for malformed text, so the comparison must
        // be with 1.
        const bool valid = ::inet_pton(AF_INET, text, &address) == 1;
        EXPECT_EQ(IsDottedDecimalIPv4(text), valid) << text;
        // The value in host byte order, as the link watch compares it with the interfaces'.
        const auto parsed = ParseDottedDecimalIPv4(text);
        ASSERT_EQ(parsed.has_value(), valid) << text;
        if (parsed) {
            EXPECT_EQ(*parsed, ntohl(address.s_addr)) << text;
        }
    }
}

} // namespace
} // namespace nkmidi
