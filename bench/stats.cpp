/*
 * Selects a nearest-rank quantile by partly ordering a by-value copy, so the caller's samples keep
 * their order.
 */
#include "bench/stats.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace figures {

double quantile(std::vector<double> samples, double p) {
  if (samples.empty()) return 0;
  const double n = static_cast<double>(samples.size());
  // Five samples at p = 0.5 give ceil(2.5) = 3, so index 2; p = 0 is raised to rank 1.
  const double rank = std::clamp(std::ceil(p * n), 1.0, n);  // 1-based
  const auto k = static_cast<std::size_t>(rank) - 1;
  std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(k),
                   samples.end());
  return samples[k];
}

}  // namespace figures
