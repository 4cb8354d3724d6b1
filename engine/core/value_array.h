// Value tables: numbers or texts in up to four dimensions, every access index-checked.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/number.h"
#include "engine/core/text.h"

namespace engine {
// What the index check works on, independent of the element type.
struct array_shape {
  std::string name;                  // for the diagnostic of a failed check
  std::array<std::size_t, 4> dims{};  // 0 for an unused dimension; all 0 before sizing
  std::size_t element_count() const;
};
}  // namespace engine

template <class Element>
class value_array {
 public:
  explicit value_array(std::string name) { shape_.name = std::move(name); }
  // Elements are released from the last to the first.
  ~value_array() {
    while (!elements_.empty()) elements_.pop_back();
  }
  value_array(value_array&&) noexcept = default;
  value_array& operator=(value_array&&) noexcept = default;

  const engine::array_shape& shape() const { return shape_; }
  std::size_t size() const { return elements_.size(); }

  // Index-checked access (see the index check below); one index per used dimension.
  Element& operator[](Number index);
  Element& at(Number i1, Number i2);
  Element& at(Number i1, Number i2, Number i3);
  Element& at(Number i1, Number i2, Number i3, Number i4);

  // Used by the sizing operations only.
  engine::array_shape& mutable_shape() { return shape_; }
  std::vector<Element>& elements() { return elements_; }

 private:
  engine::array_shape shape_;
  std::vector<Element> elements_;
};

using number_array = value_array<Number>;
using text_array = value_array<text_value>;

// Sizes the table to d1 x d2 x d3 x d4 elements (a size of 0 or below past the first leaves that
// dimension out), every element 0 / the empty text, replacing what it held. Returns 1; when no
// storage can be had (or the sizes are absurd) ends the program with code 7.
Number dim_number_array(number_array& table, Number d1, Number d2, Number d3, Number d4);
void dim_text_array(text_array& table, Number d1, Number d2, Number d3, Number d4);

// Writes the failed index check's diagnostic (the table's name, its size and the bad index) as one
// line on standard error. `dimension` (from 0) names the dimension whose index failed in a table
// of several; -1 gives the size of the whole table.
void report_index_error(const engine::array_shape& table, Number index, int dimension = -1);

namespace engine {
// The index check: truncates toward zero, raises a negative index once by the dimension's size,
// and returns the index when it then lies inside; otherwise report_index_error, error code 9 and
// end_program (exit status 9), and returns `npos` (only when the end was already under way).
inline constexpr std::size_t npos = static_cast<std::size_t>(-1);
std::size_t check_index(const array_shape& table, int dimension, Number index);
}  // namespace engine

#include "engine/core/value_array_impl.h"
