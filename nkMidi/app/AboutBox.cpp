/*
 * Builds the version texts by putting version numbers into fixed patterns, and computes the icon's
 * pixel size and top edge from the screen's resolution and the client height.
 */
#include "app/AboutBox.h"

#include "res/Strings.h"

namespace nkmidi {

namespace {

// Multiplies and divides with rounding to the nearest integer, halves away from zero.
int MultiplyDivide(int number, int numerator, int denominator) {
    // Widened to 64 bits, so the product cannot overflow before the division.
    const long long product = static_cast<long long>(number) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : (product - half) / denominator);
}

} // namespace

std::string ProgramVersionLine() {
    return FormatString("nkMidi version %s", {LoadString(IdsProgramVersion)});
}

std::string LibraryVersionLine(std::string_view libraryVersion) {
    return FormatString("nkCom version %s", {libraryVersion});
}

std::string CombinedVersionLine(std::string_view libraryVersion) {
    return FormatString("nkMidi %s - nkCom %s", {LoadString(IdsProgramVersion), libraryVersion});
}

IconPlacement AboutIconPlacement(int dotsPerInch, int clientHeight) {
    // At 120 dots per inch this gives (5760 + 48) / 96 = 60; in a client area 200 high, top is
    // then 70.
    const int size = MultiplyDivide(48, dotsPerInch, 96);
    return {size, (clientHeight - size) / 2};
}

} // namespace nkmidi
