// Value tables: sizing and the index check.
#include "engine/core/value_array.h"

#include <cmath>
#include <new>
#include <string>

#include "engine/core/errors.h"
#include "engine/core/messages.h"
#include "engine/core/number_forms.h"
#include "engine/core/program.h"

namespace {

// The most element storage a table may ask for: 2^28 numbers. Anything above is taken for a
// wrong size rather than attempted.
constexpr double storage_limit_bytes = 2147483648.0;

std::string number_text(Number v) {
  text_value t;
  text_from_number(t, v);
  return std::string(t.view());
}

// "index 13 out of range for width_table (13 elements)"; a dimension past the first is named.
std::string index_error_text(const engine::array_shape& table, int dimension, Number index) {
  std::string text = "index " + number_text(index) + " out of range for " + table.name;
  const bool several = dimension > 0 || table.dims[1] != 0;
  std::size_t size = table.element_count();
  if (several && dimension >= 0 && dimension < 4) {
    size = table.dims[static_cast<std::size_t>(dimension)];
    text += ", dimension " + std::to_string(dimension + 1);
  }
  text += " (" + std::to_string(size) + " elements)";
  return text;
}

// A size in double: truncated toward zero, NaN and below 0 as 0.
double whole_size(Number size) {
  if (std::isnan(size) || size < 1) return 0;
  return std::trunc(size);
}

template <class Element>
Number dim_table(value_array<Element>& table, Number d1, Number d2, Number d3, Number d4) {
  const double later[] = {whole_size(d2), whole_size(d3), whole_size(d4)};
  std::array<double, 4> dims{whole_size(d1), 0, 0, 0};
  double count = dims[0];
  std::size_t used = 1;
  for (const double size : later) {
    if (size > 0) {
      dims[used++] = size;
      count *= size;
    }
  }
  if (count == 0) dims = {0, 0, 0, 0};

  const double limit = storage_limit_bytes / static_cast<double>(sizeof(Element));
  if (count <= limit) {
    try {
      std::vector<Element> fresh(static_cast<std::size_t>(count));
      table.elements().swap(fresh);
      for (std::size_t k = 0; k < 4; ++k) table.mutable_shape().dims[k] = static_cast<std::size_t>(dims[k]);
      return 1;
    } catch (const std::bad_alloc&) {
      // Falls through to the failure below.
    }
  }
  // Left empty, so that any access after a returning end fails its check.
  std::vector<Element>().swap(table.elements());
  table.mutable_shape().dims = {};
  engine::fail_program(error_out_of_memory_or_bad_slot,
                       "no storage for a table of " + number_text(count) + " elements (" +
                           table.shape().name + ")");
  return 0;
}

}  // namespace

namespace engine {

std::size_t array_shape::element_count() const {
  if (dims[0] == 0) return 0;
  std::size_t count = dims[0];
  for (std::size_t k = 1; k < 4; ++k) {
    if (dims[k] != 0) count *= dims[k];
  }
  return count;
}

std::size_t check_index(const array_shape& table, int dimension, Number index) {
  const double size =
      dimension >= 0 && dimension < 4 ? static_cast<double>(table.dims[static_cast<std::size_t>(dimension)]) : 0;
  // Settled in double: NaN fails every comparison, and no conversion happens before the bounds hold.
  double i = std::trunc(index);
  if (i < 0) i += size;
  if (i >= 0 && i < size) return static_cast<std::size_t>(i);
  // A failed check: the diagnostic, then the error code, then the program's end, whose exit
  // status is that code.
  report_index_error(table, index, dimension);
  set_error_code(error_index_out_of_range);
  set_pending_exit_status(error_index_out_of_range);
  end_program();
  return npos;
}

std::size_t flat_index(const array_shape& table, const Number* indices, int count) {
  std::size_t position = 0;
  std::size_t stride = 1;
  for (int k = 0; k < count && k < 4; ++k) {
    const std::size_t i = check_index(table, k, indices[k]);
    if (i == npos) return npos;
    position += i * stride;
    stride *= table.dims[static_cast<std::size_t>(k)];
  }
  return position;
}

}  // namespace engine

Number dim_number_array(number_array& table, Number d1, Number d2, Number d3, Number d4) {
  return dim_table(table, d1, d2, d3, d4);
}

void dim_text_array(text_array& table, Number d1, Number d2, Number d3, Number d4) {
  dim_table(table, d1, d2, d3, d4);
}

void report_index_error(const engine::array_shape& table, Number index, int dimension) {
  engine::report_line(index_error_text(table, dimension, index));
}
