// Bodies of value_array's index-checked access; included at the end of value_array.h.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// The element position for one index per used dimension (the first index varies fastest; indices
// left out count as 0), or npos after a failed check has ended the program.
std::size_t flat_index(const array_shape& table, const Number* indices, int count);

namespace detail {

// What an access that failed its check gets when the end was already under way, so the program
// end returned: a zeroed element of its own, never anything outside the table.
template <class Element>
Element& zeroed_scratch() {
  static Element scratch{};
  scratch = Element{};
  return scratch;
}

template <class Element>
Element& element_or_scratch(std::vector<Element>& elements, std::size_t position) {
  if (position >= elements.size()) return zeroed_scratch<Element>();
  return elements[position];
}

}  // namespace detail
}  // namespace engine

template <class Element>
Element& value_array<Element>::operator[](Number index) {
  return engine::detail::element_or_scratch(elements_, engine::check_index(shape_, 0, index));
}

template <class Element>
Element& value_array<Element>::at(Number i1, Number i2) {
  const Number indices[] = {i1, i2};
  return engine::detail::element_or_scratch(elements_, engine::flat_index(shape_, indices, 2));
}

template <class Element>
Element& value_array<Element>::at(Number i1, Number i2, Number i3) {
  const Number indices[] = {i1, i2, i3};
  return engine::detail::element_or_scratch(elements_, engine::flat_index(shape_, indices, 3));
}

template <class Element>
Element& value_array<Element>::at(Number i1, Number i2, Number i3, Number i4) {
  const Number indices[] = {i1, i2, i3, i4};
  return engine::detail::element_or_scratch(elements_, engine::flat_index(shape_, indices, 4));
}
