/*
 * Loads a font face through FreeType, renders single characters to 8-bit coverage and looks up
 * kerning. A successful open has to come first; without a face, render returns false and kerning
 * returns 0. The object owns the library handle and the face, and keeps the library when another
 * font is opened. Rendered pixels are copied out, because FreeType reuses the face's glyph slot at
 * the next load.
 */
#include "tools/ft_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

namespace media_tool {
namespace {
FT_Face as_face(void* p) { return static_cast<FT_Face>(p); }
}  // namespace

ft_face::~ft_face() {
  // The face goes first: closing the library destroys its remaining faces, and releasing one
  // afterwards would touch freed memory.
  if (face_ != nullptr) FT_Done_Face(as_face(face_));
  if (library_ != nullptr) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

bool ft_face::open(const std::string& path, double pixel_size, std::string& why) {
  FT_Library library = nullptr;
  if (library_ == nullptr) {
    if (FT_Init_FreeType(&library) != 0) {
      why = "freetype init failed";
      return false;
    }
    library_ = library;
  }
  library = static_cast<FT_Library>(library_);
  if (face_ != nullptr) {
    FT_Done_Face(as_face(face_));
    // If the new file cannot be opened, the null pointer keeps the old face from being used or
    // released again.
    face_ = nullptr;
  }
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
    why = "cannot open font " + path;
    return false;
  }
  // Stored before sizing, so the face is still released later if that step fails.
  face_ = face;
  // Sizes are in 1/64 point, and at 72 dpi a point is a pixel: 11.5 becomes 736. The zero width
  // below means the same as the height.
  const auto size = static_cast<FT_F26Dot6>(std::lround(pixel_size * 64.0));
  if (FT_Set_Char_Size(face, 0, size, 72, 72) != 0) {
    why = "cannot size font " + path;
    return false;
  }
  return true;
}

bool ft_face::render(char32_t code, hinting mode, glyph_coverage& out, double x_scale,
                     double x_shift) const {
  out = glyph_coverage();
  FT_Face face = as_face(face_);
  if (face == nullptr) return false;
  // The matrix is 16.16 fixed point and the shift is in 1/64 pixel: a scale of 0.5 becomes 32768
  // and a shift of 0.25 becomes 16. Only x is scaled.
  FT_Matrix narrow{static_cast<FT_Fixed>(std::lround(x_scale * 65536.0)), 0, 0, 0x10000};
  FT_Vector shift{static_cast<FT_Pos>(std::lround(x_shift * 64.0)), 0};
  // The transform stays on the face until replaced, so it is set on every call.
  FT_Set_Transform(face, &narrow, &shift);
  const FT_UInt index = FT_Get_Char_Index(face, code);
  // Index 0 is the font's missing-glyph picture, which must not pass for the character.
  if (index == 0) return false;
  const FT_Int32 flags =
      FT_LOAD_RENDER | (mode == hinting::light ? FT_LOAD_TARGET_LIGHT : FT_LOAD_NO_HINTING);
  if (FT_Load_Glyph(face, index, flags) != 0) return false;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  // A blank glyph has no rows, so its pixel mode does not matter.
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows != 0) return false;
  out.width = static_cast<int>(bitmap.width);
  out.rows = static_cast<int>(bitmap.rows);
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  out.advance = static_cast<double>(slot->advance.x) / 64.0;
  out.linear_advance = static_cast<double>(slot->linearHoriAdvance) / 65536.0;
  out.cover.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.rows));
  for (int y = 0; y < out.rows; ++y) {
    // The pitch is the signed step between rows and may exceed the width through padding, so it
    // can't be replaced by the width.
    const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
    for (int x = 0; x < out.width; ++x) {
      out.cover[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) +
                static_cast<std::size_t>(x)] = row[x];
    }
  }
  return true;
}

double ft_face::kerning(char32_t left, char32_t right) const {
  FT_Face face = as_face(face_);
  if (face == nullptr || !FT_HAS_KERNING(face)) return 0;
  FT_Vector delta{};
  if (FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right),
                     FT_KERNING_UNFITTED, &delta) != 0) {
    return 0;
  }
  // FreeType gives the unfitted distance in 1/64 pixel: -32 becomes -0.5, which moves the right
  // glyph closer.
  return static_cast<double>(delta.x) / 64.0;
}

}  // namespace media_tool
