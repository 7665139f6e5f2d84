// Whether a start runs on a desktop, from its environment: the platform that the toolkit is
// told, a DISPLAY that must open, an empty variable that counts as none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "app/linux/DesktopChoice.h"

namespace nkmidi {
namespace {

// Sets the variables for its life (a null value removes one) and puts the old values back.
class Environment {
public:
    explicit Environment(const std::map<std::string, const char*>& values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
            value != nullptr ? ::setenv(name.c_str(), value, 1) : ::unsetenv(name.c_str());
        }
    }
    ~Environment() {
        for (const auto& [name, value] : saved_) {
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
        }
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(DesktopChoice, FromTheEnvironment) {
    // Far above the numbers that the X servers of tests take.
    const char* gone = ":987";
    const struct {
        const char* platform;
        const char* display;
        const char* wayland;
        bool headless;
        std::string problem;
    } cases[] = {
        {"offscreen", ":0", nullptr, true, ""},
        {"minimal", nullptr, nullptr, true, ""},
        {"xcb", gone, nullptr, false, ""}, // the platform named is the toolkit's to try
        {nullptr, nullptr, nullptr, true, ""},
        {"", "", "", true, ""},
        {nullptr, "", "wayland-0", false, ""},
        {nullptr, gone, nullptr, true,
         "nkMidi: the display :987 cannot be opened (no X server accepts a connection there); "
         "nkMidi runs without a desktop."},
        {nullptr, "no display here", nullptr, true,
         "nkMidi: the display no display here cannot be opened (it is no display name); nkMidi "
         "runs without a desktop."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.platform ? c.platform : "-") + " " +
                     (c.display ? c.display : "-") + " " + (c.wayland ? c.wayland : "-"));
        const Environment environment({{"QT_QPA_PLATFORM", c.platform},
                                       {"DISPLAY", c.display},
                                       {"WAYLAND_DISPLAY", c.wayland}});
        const DesktopChoice choice = ChooseDesktop();
        EXPECT_EQ(choice.Headless, c.headless);
        EXPECT_EQ(choice.Problem, c.problem);
    }
}

} // namespace
} // namespace nkmidi
