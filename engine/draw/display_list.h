// A frame's drawing calls as records, to compare with another frame's and to draw again later.
// Plain data: the frame module owns the lists and decides when they are drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/framebuffer.h"
#include "engine/draw/blend.h"
#include "engine/draw/triangles.h"
#include "engine/media/font.h"
#include "engine/media/image.h"

namespace engine {

// One drawing call, with typed references to the font or image it draws; the display list that
// holds the record also holds a share of each, so that what a record draws lives as long as the
// record, whatever happens to the slot it came from (and a record's font or image can never be
// mistaken for a later one at the same address).
struct draw_command {
  enum class kind : std::uint8_t { rect, triangles, sprite, text };
  kind what = kind::rect;
  blend_op op;
  blend_mode triangle_mode = blend_mode::opaque;  // triangles take their alpha from the vertices
  std::int64_t x = 0, y = 0, w = 0, h = 0;         // rect: the box; sprite and text: x and y
  std::uint32_t colour = 0;                        // rect
  int mode = 0;                                    // triangles: fan, separate or strip; text: by width
  const image_rgba* image = nullptr;               // sprite
  const bitmap_font* font = nullptr;               // text
  std::size_t first = 0, count = 0;  // text: its bytes, triangles: its vertices, in the list's store

  // Field by field (fonts and images by identity), so that no field can be left out.
  bool operator==(const draw_command&) const = default;
};

class display_list {
 public:
  // Appends a call of the kind each names (what, first and count are set here); the list takes a
  // share of the image or font, and copies text and vertices into its store. Recording allocates
  // nothing once the list has held a frame of this size and media.
  void add_rect(const draw_command& c) { push(c, draw_command::kind::rect, 0, 0); }
  void add_sprite(const draw_command& c, const std::shared_ptr<const image_rgba>& image) {
    keep(images_, image);
    push(c, draw_command::kind::sprite, 0, 0).image = image.get();
  }
  void add_text(const draw_command& c, const std::shared_ptr<const bitmap_font>& font,
                std::string_view text) {
    keep(fonts_, font);
    push(c, draw_command::kind::text, text_.size(), text.size()).font = font.get();
    text_.append(text);
  }
  void add_triangles(const draw_command& c, const poly_vertex* vertices, std::size_t count) {
    if (vertices == nullptr) count = 0;
    push(c, draw_command::kind::triangles, vertices_.size(), count);
    vertices_.insert(vertices_.end(), vertices, vertices + count);
  }

  std::size_t size() const { return calls_.size(); }
  // True when call i here and call i of the other list draw the same, texts and vertices included.
  // Precondition: i < size() and i < other.size().
  bool same_call(std::size_t i, const display_list& other) const {
    const draw_command& now = calls_[i];
    const draw_command& then = other.calls_[i];
    if (!(now == then)) return false;
    if (now.what == draw_command::kind::text) {
      return std::string_view(text_).substr(now.first, now.count) ==
             std::string_view(other.text_).substr(then.first, then.count);
    }
    if (now.what == draw_command::kind::triangles) return same_vertices(now, other, then);
    return true;
  }
  // Draws call i into the framebuffer. Precondition: i < size().
  void draw(std::size_t i, framebuffer& fb) const;
  // Forgets every call, and with them the list's shares of fonts and images.
  void clear();

 private:
  draw_command& push(const draw_command& c, draw_command::kind what, std::size_t first,
                     std::size_t count) {
    draw_command& r = calls_.emplace_back(c);
    r.what = what;
    r.first = first;
    r.count = count;
    return r;
  }
  // A frame draws with a few fonts and images, call after call: a share is taken when the media
  // differ from the last kept.
  template <class T>
  static void keep(std::vector<std::shared_ptr<const T>>& kept,
                   const std::shared_ptr<const T>& media) {
    if (kept.empty() || kept.back() != media) kept.push_back(media);
  }
  bool same_vertices(const draw_command& now, const display_list& other,
                     const draw_command& then) const;

  std::vector<draw_command> calls_;
  std::string text_;
  std::vector<poly_vertex> vertices_;
  std::vector<std::shared_ptr<const bitmap_font>> fonts_;  // every font a call here draws with
  std::vector<std::shared_ptr<const image_rgba>> images_;  // every image a call here draws
};

}  // namespace engine
