// Triangles: exact coverage of shared edges, batch modes, Gouraud colours, bad coordinates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/draw/triangles.h"
#include "pixel_check.h"

namespace {

using engine::blend_mode;
using engine::poly_vertex;

// Additive blue 1 at full alpha: each pixel ends up holding how many triangles covered it.
constexpr std::uint32_t count_one = 0xFF000001;

engine::framebuffer all_ones(int w, int h) { return draw_test::make_frame(w, h, 0x000001); }

// A grid of w x h pixels cut into cells whose inner corners are moved by random fractions, so that
// shared edges run at odd slopes. Border corners move only along the border.
std::vector<std::vector<poly_vertex>> jittered_grid(int w, int h, int cols, int rows,
                                                    std::mt19937& rng) {
  std::uniform_real_distribution<double> jitter(-0.3, 0.3);
  std::vector<std::vector<poly_vertex>> g(rows + 1, std::vector<poly_vertex>(cols + 1));
  for (int j = 0; j <= rows; ++j) {
    for (int i = 0; i <= cols; ++i) {
      double x = w * static_cast<double>(i) / cols, y = h * static_cast<double>(j) / rows;
      if (i > 0 && i < cols) x += jitter(rng) * w / cols;
      if (j > 0 && j < rows) y += jitter(rng) * h / rows;
      // Half the corners on half pixels, so that many edges run exactly through pixel centres.
      if (rng() & 1) {
        x = std::round(x * 2) / 2;
        y = std::round(y * 2) / 2;
      }
      g[j][i] = {x, y, count_one};
    }
  }
  return g;
}

class TilingSeeds : public testing::TestWithParam<unsigned> {};

TEST_P(TilingSeeds, RandomQuadsCoverEveryPixelExactlyOnce) {
  constexpr int w = 97, h = 61;
  std::mt19937 rng(GetParam());
  const auto g = jittered_grid(w, h, 9, 7, rng);
  const int rows = static_cast<int>(g.size()) - 1, cols = static_cast<int>(g[0].size()) - 1;

  // Each quad as a fan of four, in either winding; all triangles as one batch of separate
  // triangles; each row of quads as one strip.
  engine::framebuffer fan = draw_test::make_frame(w, h);
  std::vector<poly_vertex> separate;
  engine::framebuffer strips = draw_test::make_frame(w, h);
  for (int j = 0; j < rows; ++j) {
    std::vector<poly_vertex> strip;
    for (int i = 0; i < cols; ++i) {
      const poly_vertex a = g[j][i], b = g[j + 1][i], c = g[j + 1][i + 1], d = g[j][i + 1];
      std::vector<poly_vertex> quad =
          (rng() & 1) ? std::vector{a, b, c, d} : std::vector{a, d, c, b};
      engine::draw_triangles(fan, quad.data(), 4, 0, blend_mode::additive);
      separate.insert(separate.end(), {a, b, c});
      if (rng() & 1)
        separate.insert(separate.end(), {a, c, d});
      else
        separate.insert(separate.end(), {d, c, a});
    }
    for (int i = 0; i <= cols; ++i) {
      strip.push_back(g[j][i]);
      strip.push_back(g[j + 1][i]);
    }
    engine::draw_triangles(strips, strip.data(), strip.size(), 2, blend_mode::additive);
  }
  engine::framebuffer tris = draw_test::make_frame(w, h);
  engine::draw_triangles(tris, separate.data(), separate.size(), 1, blend_mode::additive);

  const std::string seed = std::to_string(GetParam());
  EXPECT_TRUE(draw_test::frames_equal(fan, all_ones(w, h), "fan quads seed " + seed));
  EXPECT_TRUE(draw_test::frames_equal(tris, all_ones(w, h), "separate triangles seed " + seed));
  EXPECT_TRUE(draw_test::frames_equal(strips, all_ones(w, h), "strips seed " + seed));
}

TEST_P(TilingSeeds, FanAroundAnInnerPointCoversTheFrameExactlyOnce) {
  constexpr int w = 53, h = 47;
  std::mt19937 rng(GetParam());
  std::uniform_real_distribution<double> along(0.0, 1.0);
  // Rim points walk the frame's border clockwise through its four corners.
  std::vector<poly_vertex> fan = {
      {5 + along(rng) * (w - 10), 5 + along(rng) * (h - 10), count_one}};
  const double corners[5][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}, {0, 0}};
  for (int side = 0; side < 4; ++side) {
    std::vector<double> t = {0};
    for (int k = 0; k < 5; ++k) t.push_back(along(rng));
    std::sort(t.begin() + 1, t.end());
    for (double s : t) {
      const double x = corners[side][0] + s * (corners[side + 1][0] - corners[side][0]);
      const double y = corners[side][1] + s * (corners[side + 1][1] - corners[side][1]);
      fan.push_back({x, y, count_one});
    }
  }
  fan.push_back(fan[1]);
  engine::framebuffer fb = draw_test::make_frame(w, h);
  engine::draw_triangles(fb, fan.data(), fan.size(), 0, blend_mode::additive);
  EXPECT_TRUE(
      draw_test::frames_equal(fb, all_ones(w, h), "fan seed " + std::to_string(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Seeds, TilingSeeds, testing::Values(1u, 2u, 3u, 17u, 2024u));

TEST(Triangle, QuadsSharingNoEdgeLeaveTheRowBetweenThemEmpty) {
  // Quads from y 0 to 3 and from 4 to 6: centres 3.5 lie in neither.
  engine::framebuffer fb = draw_test::make_frame(5, 7);
  const std::vector<poly_vertex> upper = {
      {0, 0, count_one}, {0, 3, count_one}, {5, 3, count_one}, {5, 0, count_one}};
  const std::vector<poly_vertex> lower = {
      {0, 4, count_one}, {0, 7, count_one}, {5, 7, count_one}, {5, 4, count_one}};
  engine::draw_triangles(fb, upper.data(), 4, 0, blend_mode::additive);
  engine::draw_triangles(fb, lower.data(), 4, 0, blend_mode::additive);
  engine::framebuffer expected = all_ones(5, 7);
  for (int x = 0; x < 5; ++x) expected.at(x, 3) = 0;
  EXPECT_TRUE(draw_test::frames_equal(fb, expected, "gap row"));
}

// Centres on a top or left edge are inside, on a bottom or right edge outside: a square whose
// edges run through the centres of columns 1 and 3 and rows 1 and 3 covers columns 1-2, rows 1-2.
TEST(Triangle, TopLeftRuleOnEdgesThroughPixelCentres) {
  const poly_vertex a{1.5, 1.5, count_one}, b{3.5, 1.5, count_one}, c{3.5, 3.5, count_one},
      d{1.5, 3.5, count_one};
  for (const auto& quad :
       {std::vector{a, b, c, d}, std::vector{a, d, c, b}, std::vector{b, c, d, a}}) {
    engine::framebuffer fb = draw_test::make_frame(5, 5);
    engine::draw_triangles(fb, quad.data(), 4, 0, blend_mode::additive);
    engine::framebuffer expected = draw_test::make_frame(5, 5);
    for (int y = 1; y <= 2; ++y)
      for (int x = 1; x <= 2; ++x) expected.at(x, y) = 1;
    EXPECT_TRUE(draw_test::frames_equal(fb, expected, "square on centres"));
  }
}

// The fan of a quad 1, 2, 3, 4 is split along 1-3: with only vertex 4 white, everything on vertex
// 2's side of that diagonal stays black.
TEST(Triangle, FanOfFourSplitsAlongVertexOneToThree) {
  const poly_vertex v1{0, 0, 0xFF000000}, v2{0, 100, 0xFF000000}, v3{100, 100, 0xFF000000},
      v4{100, 0, 0xFFFFFFFF};
  for (const auto& quad : {std::vector{v1, v2, v3, v4}, std::vector{v1, v4, v3, v2}}) {
    engine::framebuffer fb = draw_test::make_frame(100, 100, 0x123456);
    engine::draw_triangles(fb, quad.data(), 4, 0, blend_mode::opaque);
    EXPECT_EQ(fb.at(40, 60), 0x000000u);  // below the diagonal
    EXPECT_EQ(fb.at(10, 90), 0x000000u);
    EXPECT_EQ(fb.at(60, 40), 0x333333u);  // weight of vertex 4 at (60.5, 40.5) is 0.2: 51
    EXPECT_EQ(fb.at(99, 0), 0xFCFCFCu);   // (99.5, 0.5): weight 0.99, 252.45 -> 252
  }
}

// Vertex colours taken from a linear field must reproduce it at every pixel centre, whichever
// triangle the pixel falls in.
TEST(Triangle, GouraudReproducesLinearColoursAtPixelCentres) {
  constexpr int n = 120;
  auto at = [](double x, double y, bool rounding) {
    if (rounding) {
      const auto r = static_cast<std::uint32_t>(std::lround(255 * x / n));
      const auto g = static_cast<std::uint32_t>(std::lround(255 * y / n));
      return 0xFF000000u | r << 16 | g << 8;
    }
    return 0xFF000000u | static_cast<std::uint32_t>(2 * x) << 16 |
           static_cast<std::uint32_t>(2 * y) << 8 | static_cast<std::uint32_t>(x + y);
  };
  for (bool rounding : {false, true}) {
    const std::vector<poly_vertex> quad = {{0, 0, at(0, 0, rounding)},
                                           {0, n, at(0, n, rounding)},
                                           {n, n, at(n, n, rounding)},
                                           {n, 0, at(n, 0, rounding)}};
    engine::framebuffer fb = draw_test::make_frame(n, n);
    engine::draw_triangles(fb, quad.data(), 4, 0, blend_mode::opaque);
    engine::framebuffer expected = draw_test::make_frame(n, n);
    for (std::uint32_t py = 0; py < n; ++py) {
      for (std::uint32_t px = 0; px < n; ++px) {
        // Red = 255 x / 120 at x = px + 0.5 is (2 px + 1) * 17 / 16, never a half: round it.
        expected.at(px, py) =
            rounding ? (((2 * px + 1) * 34 + 16) / 32) << 16 | (((2 * py + 1) * 34 + 16) / 32) << 8
                     : (2 * px + 1) << 16 | (2 * py + 1) << 8 | (px + py + 1);
      }
    }
    EXPECT_TRUE(
        draw_test::frames_equal(fb, expected, rounding ? "gouraud rounded" : "gouraud exact"));
    // Corners and centre spelled out.
    if (!rounding) {
      EXPECT_EQ(fb.at(0, 0), 0x010101u);
      EXPECT_EQ(fb.at(119, 119), 0xEFEFEFu);
      EXPECT_EQ(fb.at(60, 60), 0x797979u);
    }
  }
}

TEST(Triangle, VertexAlphaBlendsInTheCallsMode) {
  // Alpha 0 at one corner, 255 at the others, translucent over white: the colour at each centre is
  // white minus the interpolated alpha's share of the black source.
  engine::framebuffer fb = draw_test::make_frame(2, 1, 0xFFFFFF);
  const std::vector<poly_vertex> tri = {
      {0, -10, 0x00000000}, {0, 10, 0x00000000}, {2, 0, 0xFF000000}};
  engine::draw_triangles(fb, tri.data(), 3, 1, blend_mode::translucent);
  // Centres (0.5, 0.5) and (1.5, 0.5): alpha round(255 * 0.25) = 64 and round(255 * 0.75) = 191.
  EXPECT_EQ(fb.at(0, 0), 0xBFBFBFu);  // 255 - 64
  EXPECT_EQ(fb.at(1, 0), 0x404040u);  // 255 - 191
}

TEST(Triangle, BadCoordinatesDrawNothingOrAClampedTriangle) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  struct row {
    const char* name;
    poly_vertex a, b, c;
    bool covers_all;
  };
  const row rows[] = {
      {"NaN x", {nan, 0, count_one}, {9, 0, count_one}, {0, 9, count_one}, false},
      {"NaN y", {0, 0, count_one}, {9, nan, count_one}, {0, 9, count_one}, false},
      {"no area", {0, 0, count_one}, {4, 4, count_one}, {8, 8, count_one}, false},
      {"all one point", {1, 1, count_one}, {1, 1, count_one}, {1, 1, count_one}, false},
      {"huge",
       {-1e300, -1e300, count_one},
       {1e300, -1e300, count_one},
       {0, 1e300, count_one},
       true},
      {"infinite", {-inf, inf, count_one}, {inf, inf, count_one}, {0, -inf, count_one}, true},
      {"far off", {1e9, 0, count_one}, {2e9, 0, count_one}, {1e9, 5, count_one}, false},
  };
  for (const row& r : rows) {
    engine::framebuffer fb = draw_test::make_frame(6, 4);
    engine::fill_triangle(fb, r.a, r.b, r.c, blend_mode::additive);
    EXPECT_TRUE(draw_test::frames_equal(
        fb, r.covers_all ? all_ones(6, 4) : draw_test::make_frame(6, 4), r.name));
  }
}

TEST(Triangle, BatchModesAndIncompleteBatches) {
  const poly_vertex a{0, 0, count_one}, b{4, 0, count_one}, c{4, 4, count_one}, d{0, 4, count_one};
  struct row {
    const char* name;
    std::vector<poly_vertex> v;
    int mode;
    int covered;  // pixels of the 4x4 frame covered once (the diagonal a-c is a left edge of a, b,
                  // c)
  };
  const std::vector<row> rows = {
      {"fan of two", {a, b}, 0, 0},
      {"fan of four", {a, b, c, d}, 0, 16},
      {"separate with a leftover pair", {a, b, c, a, c}, 1, 10},
      {"strip of three", {a, b, c}, 2, 10},
      {"unknown mode", {a, b, c, d}, 3, 0},
      {"negative mode", {a, b, c, d}, -1, 0},
  };
  for (const row& r : rows) {
    engine::framebuffer fb = draw_test::make_frame(4, 4);
    engine::draw_triangles(fb, r.v.data(), r.v.size(), r.mode, blend_mode::additive);
    int ones = 0;
    for (std::uint32_t p : fb.pixels) {
      EXPECT_LE(p, 1u) << r.name;
      ones += p == 1;
    }
    EXPECT_EQ(ones, r.covered) << r.name;
  }
}

}  // namespace
