// One frame's drawing calls as records, compared and drawn again on demand.
#include "engine/draw/display_list.h"

#include <algorithm>

#include "engine/draw/glyphs.h"
#include "engine/draw/spans.h"

namespace engine {

// The length comes from now.count alone, so same_call must already have found the two records
// equal; otherwise a shorter run in the other list could be read past its end. With first 4 and
// count 3, vertices 4 to 6 of each store are compared.
bool display_list::same_vertices(const draw_command& now, const display_list& other,
                                 const draw_command& then) const {
  const auto at = [](const std::vector<poly_vertex>& v, std::size_t i) {
    return v.begin() + static_cast<std::ptrdiff_t>(i);
  };
  return std::equal(at(vertices_, now.first), at(vertices_, now.first + now.count),
                    at(other.vertices_, then.first));
}

void display_list::draw(std::size_t i, framebuffer& fb) const {
  const draw_command& c = calls_[i];
  switch (c.what) {
    case draw_command::kind::rect:
      fill_rect(fb, c.x, c.y, c.w, c.h, c.colour, c.op);
      break;
    case draw_command::kind::sprite:
      if (c.image != nullptr) blit_image(fb, *c.image, c.x, c.y, c.op);
      break;
    case draw_command::kind::text:
      if (c.font != nullptr) {
        draw_text_with(fb, *c.font, std::string_view(text_).substr(c.first, c.count), c.x, c.y,
                       c.mode != 0, c.op);
      }
      break;
    case draw_command::kind::triangles:
      // The record holds an index because the store may move as vertices are appended; the address
      // is formed only here.
      draw_triangles(fb, vertices_.data() + c.first, c.count, c.mode, c.triangle_mode);
      break;
  }
}

// Records hold plain pointers, so they must go together with the shares that keep their fonts and
// images alive.
void display_list::clear() {
  calls_.clear();
  text_.clear();
  vertices_.clear();
  fonts_.clear();
  images_.clear();
}

}  // namespace engine
