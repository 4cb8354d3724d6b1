// Renders the program's media (media/sans.png, media/title.png) from the DejaVu fonts, checks
// them against the places the program prints them, and draws preview pictures.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/font_sheet.h"
#include "tools/ft_face.h"
#include "tools/media_check.h"
#include "tools/png_io.h"
#include "tools/preview.h"
#include "tools/title_art.h"

namespace {

using namespace media_tool;

constexpr const char* usage =
    "usage: make_media [--fonts DIR] OUT_DIR   render sans.png and title.png into OUT_DIR\n"
    "       make_media --check DIR             check DIR/sans.png and DIR/title.png\n"
    "       make_media --preview DIR OUT_DIR   write preview pictures of DIR's media\n";

// Prints each failure on its own stderr line after the file's name and folds the list into 0 or 1,
// so results can be joined with | and still serve as the exit status.
int report(const char* what, const std::vector<std::string>& failures) {
  for (const std::string& f : failures) std::fprintf(stderr, "%s: %s\n", what, f.c_str());
  return failures.empty() ? 0 : 1;
}

// Reads both files back as the program would and measures them.
int check_dir(const std::string& dir) {
  int bad = 0;
  rgba_image font;
  bool has_alpha = false;
  std::string why;
  // A font that cannot be read marks the run as failed but does not end it, so the title is
  // measured and reported too.
  if (!read_png(dir + "/sans.png", colour_key::font, font, has_alpha, why)) {
    std::fprintf(stderr, "sans.png: %s\n", why.c_str());
    bad = 1;
  } else {
    bad |= report("sans.png", check_font(font));
  }
  rgba_image title;
  // read_png resets has_alpha on entry, so the value handed to check_title below describes
  // title.png and not the font read before it.
  if (!read_png(dir + "/title.png", colour_key::sprite, title, has_alpha, why)) {
    std::fprintf(stderr, "title.png: %s\n", why.c_str());
    bad = 1;
  } else {
    bad |= report("title.png", check_title(title, has_alpha));
  }
  if (bad == 0) std::printf("%s: media fit\n", dir.c_str());
  return bad;
}

// Makes both pictures in memory, measures them there, and only then touches the output directory.
// Returns 0 when the files fit and 1 on any failure.
int render(const std::string& font_dir, const std::string& out_dir) {
  std::string why;
  rgba_image font;
  if (!render_font_sheet(font_dir, font_sheet_style{}, font, why)) {
    std::fprintf(stderr, "sans.png: %s\n", why.c_str());
    return 1;
  }
  rgba_image title;
  if (!render_title(font_dir, title, why)) {
    std::fprintf(stderr, "title.png: %s\n", why.c_str());
    return 1;
  }
  // Nothing is written unless both pictures fit; the files are then checked once more as read.
  const int bad =
      report("sans.png", check_font(font)) | report("title.png", check_title(title, true));
  // The plain | above evaluates both checks, so the problems of both pictures are printed before
  // this return; || would skip the title after a font failure.
  if (bad != 0) return bad;
  // The writes run in order and stop at the first failure, so a new sans.png can already be in
  // place when title.png fails.
  if (!write_png(out_dir + "/sans.png", font, why) ||
      !write_png(out_dir + "/title.png", title, why)) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return 1;
  }
  return check_dir(out_dir);
}

int preview(const std::string& dir, const std::string& out_dir) {
  rgba_image font;
  rgba_image title;
  bool has_alpha = false;
  std::string why;
  if (!read_png(dir + "/sans.png", colour_key::font, font, has_alpha, why)) {
    std::fprintf(stderr, "sans.png: %s\n", why.c_str());
    return 1;
  }
  // A title that cannot be read is no error here: t stays null and the screens are drawn without
  // it.
  const bool with_title = read_png(dir + "/title.png", colour_key::sprite, title, has_alpha, why);
  const rgba_image* t = with_title ? &title : nullptr;
  const struct {
    const char* file;
    preview_state state;
  } shots[] = {{"preview-screen.png", {3, false}}, {"preview-hover.png", {0, true}}};
  for (const auto& s : shots) {
    if (!write_png(out_dir + "/" + s.file, preview_screen(font, t, s.state), why)) {
      std::fprintf(stderr, "%s\n", why.c_str());
      return 1;
    }
  }
  if (!write_png(out_dir + "/preview-sheet.png", preview_sheet(font, 4), why)) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "--check") return check_dir(args[1]);
  if (args.size() == 3 && args[0] == "--preview") return preview(args[1], args[2]);
  if (args.size() == 3 && args[0] == "--fonts") return render(args[1], args[2]);
  // rfind with position 0 matches only at the start, so a lone "--check" falls through to the
  // usage text instead of becoming an output directory.
  if (args.size() == 1 && args[0].rfind("--", 0) != 0) return render(dejavu_dir, args[0]);
  std::fputs(usage, stderr);
  // 2 marks a command line that was not understood, apart from the 1 of a failed run.
  return 2;
}
