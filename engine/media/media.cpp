// Font and sprite slots: what load_font, load_sprite and select_font fill and choose.
#include "engine/media/media.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "engine/core/errors.h"
#include "engine/core/messages.h"
#include "engine/core/program.h"

namespace {

// Shared, not owned outright: a drawing call recorded for the frame keeps what it draws alive, so
// that loading into a slot, or emptying every slot, while such a call waits to be drawn frees
// nothing it still needs. An empty font slot holds the built-in font.
std::array<std::shared_ptr<const engine::bitmap_font>, engine::font_slot_count> font_slots;
std::array<std::shared_ptr<const engine::image_rgba>, engine::sprite_slot_count> sprite_slots;
int current_font_slot = 0;

// The slot number truncated toward zero, or -1 when that is not one of 0 to count - 1 (NaN and
// the infinities included).
int slot_index(Number slot, int count) {
  if (!(slot > -1.0 && slot < count)) return -1;
  return static_cast<int>(slot);
}

// The file as the user finds it: relative to the program's folder when it lies inside it (so
// "Media/sans.png"), otherwise as a full path.
std::string shown_path(const std::string& file) {
  namespace fs = std::filesystem;
  if (file.empty()) return "\"\"";
  std::error_code error;
  fs::path full = fs::path(file);
  if (full.is_relative()) {
    const fs::path here = fs::current_path(error);
    if (error) return file;
    full = here / full;
  }
  full = full.lexically_normal();
  const std::string& program_folder = engine::executable_dir();
  if (!program_folder.empty()) {
    const fs::path inside = full.lexically_relative(fs::path(program_folder).lexically_normal());
    if (!inside.empty() && *inside.begin() != "..") return inside.string();
  }
  return full.string();
}

// One line on standard error for a media file that was refused: the file, the loader's reason
// and what the program does instead.
void report_refused(const text_value& file, const std::string& why, const char* instead) {
  std::string name = shown_path(file.c_str());
  // A control character in the name (a line feed, say) would break the one line apart.
  for (char& c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  engine::report_line(name + ": " + why + "; " + instead);
}

// Counts every change of a slot's contents, so that drawing can tell that a font or an image it
// drew with before may have changed although the slot's address did not.
std::uint64_t generation = 0;

// The start of a load into a slot: the error code cleared, the change counted, and the slot
// number checked. Returns the slot's index, or -1 (with code 7) when there is no such slot.
int start_loading(Number slot, int count) {
  set_error_code(error_none);
  ++generation;
  const int index = slot_index(slot, count);
  if (index < 0) set_error_code(error_out_of_memory_or_bad_slot);
  return index;
}

}  // namespace

void load_font(const text_value& file, Number slot) {
  const int index = start_loading(slot, engine::font_slot_count);
  if (index < 0) return;
  current_font_slot = index;
  font_slots[index].reset();
  engine::image_rgba image;
  std::string why;
  if (engine::load_png_file(file.c_str(), engine::font_colour_key, image, why)) {
    engine::bitmap_font font = engine::make_font(std::move(image));
    if (font.char_count > 0) {
      font_slots[index] = std::make_shared<const engine::bitmap_font>(std::move(font));
      return;
    }
    why = "too small for a font";
  }
  report_refused(file, why, "the built-in font");
  set_error_code(error_file_not_found);
}

void load_sprite(const text_value& file, Number slot) {
  const int index = start_loading(slot, engine::sprite_slot_count);
  if (index < 0) return;
  sprite_slots[index].reset();
  engine::image_rgba image;
  std::string why;
  if (!engine::load_png_file(file.c_str(), engine::sprite_colour_key, image, why)) {
    report_refused(file, why, "not shown");
    set_error_code(error_file_not_found);
    return;
  }
  sprite_slots[index] = std::make_shared<const engine::image_rgba>(std::move(image));
}

void select_font(Number slot) {
  const int index = slot_index(slot, engine::font_slot_count);
  if (index < 0) {
    set_error_code(error_out_of_memory_or_bad_slot);
    return;
  }
  current_font_slot = index;
}

namespace engine {

const std::shared_ptr<const bitmap_font>& current_font() {
  const auto& loaded = font_slots[current_font_slot];
  return loaded ? loaded : builtin_font();
}

const std::shared_ptr<const image_rgba>& sprite_image(int slot) {
  static const std::shared_ptr<const image_rgba> none;
  if (slot < 0 || slot >= sprite_slot_count) return none;
  return sprite_slots[slot];
}

std::uint64_t media_generation() { return generation; }

void reset_media() {
  ++generation;
  for (auto& font : font_slots) font.reset();
  for (auto& sprite : sprite_slots) sprite.reset();
  current_font_slot = 0;
}

}  // namespace engine
