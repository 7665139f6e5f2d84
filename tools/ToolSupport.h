// What the operator tools share: reading numbers from the command line, noticing that the
// library reported a failure, and writing received bytes readably.
#pragma once

#include "Messaging.h"

#include <string>

namespace nktools {

inline constexpr unsigned DefaultPort = 9871;
inline constexpr unsigned DeliveryMessage = 1027;

enum ExitCode { ExitOk = 0, ExitFailure = 1, ExitUsage = 2, ExitTimeout = 3 };

// A whole decimal number from min to max.
bool ParseNumber(const char* text, unsigned min, unsigned max, unsigned& value);

// Writes the library's message boxes to standard error, prefixed with the tool's name, and
// remembers that one was shown: the library reports a failed start in no other way.
class FailureWatch final : public nkmsg::MessageBoxService {
public:
    explicit FailureWatch(const char* toolName);
    ~FailureWatch() override;
    void ShowMessageBox(const char* text) override;
    bool FailureShown() const { return failureShown_; }

private:
    const char* toolName_;
    bool failureShown_ = false;
};

// The text with every byte outside printable ASCII written as \xNN and a backslash as \\.
std::string Printable(const char* text);

} // namespace nktools
