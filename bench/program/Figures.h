// Distributions of measured durations and the small tables the measurements are printed in.
#pragma once

#include <string>
#include <vector>

namespace nkbench {

// The value below which the given fraction of the samples lies (nearest rank); 0 for none.
double Percentile(std::vector<double> samples, double fraction);

// Prints rows of cells as a table with aligned columns; the first row is the heading.
void PrintTable(const std::vector<std::vector<std::string>>& rows);

// A number with the given count of decimals.
std::string Fixed(double value, int decimals);

} // namespace nkbench
