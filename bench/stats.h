// The sample statistics behind summarize, for the measuring plan and for tests.
#pragma once

#include <span>

namespace bench {

// The exact sum of values: partial sums that lose no low-order bits, added up at the end.
double exact_sum(std::span<const double> values);

// Sorts ascending in the total order of doubles: negative not-a-number values first, then
// -infinity, ..., -0.0, +0.0, ..., +infinity, positive not-a-number values last.
void sort_total_order(std::span<double> values);

// The pct-th percentile (0 to 100), interpolated linearly between the two nearest samples.
// An empty list or a pct outside 0 to 100 raises a failure.
double percentile(std::span<const double> samples, double pct);

// Clamps every sample to the pct-th and (100 - pct)-th percentiles of the samples.
void winsorize(std::span<double> samples, double pct);

}  // namespace bench
