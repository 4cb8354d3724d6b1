// Order statistics of measured samples.
#pragma once

#include <vector>

namespace figures {

// The nearest-rank p-quantile (0 < p <= 1) of the samples; 0 for none.
double quantile(std::vector<double> samples, double p);
inline double median(const std::vector<double>& samples) { return quantile(samples, 0.5); }

}  // namespace figures
