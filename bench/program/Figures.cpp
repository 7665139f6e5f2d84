/*
 * Reduces measured samples to percentiles and lays out results as text on standard output. The
 * functions share no state: a caller turns numbers into text with Fixed first, because PrintTable
 * handles cells only as strings.
 */
#include "Figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace nkbench {

double Percentile(std::vector<double> samples, double fraction) {
    if (samples.empty()) {
        return 0;
    }
    std::sort(samples.begin(), samples.end());
    // Five samples at 0.5 give ceil(2.5) = 3, the third smallest, at index 2. The clamp keeps
    // fraction 0 on the first sample.
    const auto rank =
        static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(samples.size())));
    return samples[std::clamp<std::size_t>(rank, 1, samples.size()) - 1];
}

void PrintTable(const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::size_t> widths;
    // A first pass finds the widest cell of each column; rows may differ in length.
    for (const auto& row : rows) {
        widths.resize(std::max(widths.size(), row.size()));
        for (std::size_t column = 0; column < row.size(); ++column) {
            widths[column] = std::max(widths[column], row[column].size());
        }
    }
    for (std::size_t index = 0; index < rows.size(); ++index) {
        std::string line;
        for (std::size_t column = 0; column < rows[index].size(); ++column) {
            const std::string& cell = rows[index][column];
            // The first column is text and aligned left; the figures are aligned right.
            const std::string padding(widths[column] - cell.size(), ' ');
            line += column == 0 ? cell + padding : "  " + padding + cell;
        }
        std::printf("%s\n", line.c_str());
        if (index == 0) {
            std::printf("%s\n", std::string(line.size(), '-').c_str());
        }
    }
    std::fflush(stdout);
}

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

} // namespace nkbench
