// One FreeType face at one pixel size, and glyph coverage maps rendered from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace media_tool {

// Where Debian's fonts-dejavu-core and fonts-dejavu-extra put the faces.
inline constexpr const char* dejavu_dir = "/usr/share/fonts/truetype/dejavu";

// A glyph's 8-bit coverage, placed relative to the pen on the baseline: its top row lies `top`
// rows above the baseline, its left column `left` columns right of the pen.
struct glyph_coverage {
  int width = 0;
  int rows = 0;
  int left = 0;
  int top = 0;
  double advance = 0;         // pixels, as hinted
  double linear_advance = 0;  // pixels, unhinted and untransformed
  std::vector<std::uint8_t> cover;
  std::uint8_t at(int x, int y) const {
    return cover[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                 static_cast<std::size_t>(x)];
  }
};

enum class hinting { light, none };

class ft_face {
 public:
  ft_face() = default;
  ~ft_face();
  ft_face(const ft_face&) = delete;
  ft_face& operator=(const ft_face&) = delete;

  // Opens the font file at a pixel size (height of the em square).
  bool open(const std::string& path, double pixel_size, std::string& why);
  // Renders one character, its outline narrowed by `x_scale` (1 for none) and moved right by
  // `x_shift` pixels (a fraction, to choose where stems fall on the pixel grid); false when the
  // face has no glyph for it.
  bool render(char32_t code, hinting mode, glyph_coverage& out, double x_scale = 1.0,
              double x_shift = 0.0) const;
  // Horizontal kerning between two characters, in pixels (0 without kerning data).
  double kerning(char32_t left, char32_t right) const;

 private:
  void* library_ = nullptr;
  void* face_ = nullptr;
};

}  // namespace media_tool
