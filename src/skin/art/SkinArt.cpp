// Draws the pictures of the built-in skin and of the audio skin and packs
// them with their "interface.xml" and "skininfo.txt" into zip archives.
// A host tool run at build time; its output is byte-for-byte the same on
// every run (fixed member dates, stored members, no clocks, no randomness).
//
//   SkinArt OUTDIR   writes OUTDIR/DEFNEWSKIN.zip, "OUTDIR/Rurez Audio.kqs"
//                    and the loose pictures under OUTDIR/rurez/ and OUTDIR/audio/
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"

namespace {

// Channels run from 0 to 255 but stay floats, so repeated blending loses nothing to rounding. They
// become bytes once, in Img::Png.
struct Rgb {
  float r, g, b;
};
// Splits a 0xRRGGBB number into channels: 0x3D8BFD gives 61, 139, 253. Bits above the lowest 24
// are dropped.
constexpr Rgb Hex(std::uint32_t v) {
  return {float((v >> 16) & 255), float((v >> 8) & 255), float(v & 255)};
}

// The palette of a skin: a dark neutral ground with one accent colour.
struct Palette {
  Rgb ground = Hex(0x1A1D23);// control panel, caption
  Rgb groundHi = Hex(0x23272F);   // panel top edge, hover
  Rgb pressed = Hex(0x2F3540);
  Rgb edge = Hex(0x0C0D10);       // outer frame line
  Rgb rim = Hex(0x343A46);        // inner frame line
  Rgb icon = Hex(0xC3C8D0);
  Rgb iconHi = Hex(0xFFFFFF);
  Rgb accent = Hex(0x3D8BFD);
  Rgb accentHi = Hex(0x6AA8FF);
  Rgb accentLo = Hex(0x2A6AD0);
  Rgb track = Hex(0x3A404C);
  Rgb text = Hex(0xE9ECF0);
  Rgb textDim = Hex(0x9CA3AE);
  Rgb danger = Hex(0xD83B3B);
  Rgb warn = Hex(0xF0A030);
};

// Pure green marks the empty surroundings of a piece. Preview's blit skips pixels of exactly this
// colour, so don't use it as a visible colour in a picture that is copied there.
const Rgb kLime = Hex(0x00FF00);
// Icons are drawn as masks: ink where the icon is, holes cut back out.
const Rgb kInk = Hex(0xFFFFFF);
// Black in a mask means no ink, because StampIcon reads the red channel as coverage. Drawing with
// it after the ink takes ink away again.
const Rgb kHole = Hex(0x000000);

// A picture held row by row from the top, with y growing downwards. px holds exactly w * h
// entries, which at() and Png rely on.
struct Img {
  int w, h;
  std::vector<Rgb> px;
  Img(int w_, int h_, Rgb fill) : w(w_), h(h_), px(size_t(w_) * h_, fill) {}
  // No bounds check here: the caller must keep x and y inside the picture. Blend and Fill clip for
  // themselves.
  Rgb& at(int x, int y) { return px[size_t(y) * w + x]; }
  // Moves the pixel towards c by the share a. A channel of 26 blended with 255 at 0.5 becomes
  // 140.5. Points off the picture are ignored, so shapes may hang over its edge.
  void Blend(int x, int y, Rgb c, float a) {
    if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
    a = std::min(a, 1.0f);
    Rgb& p = at(x, y);
    p = {p.r + (c.r - p.r) * a, p.g + (c.g - p.g) * a, p.b + (c.b - p.b) * a};
  }
  // The right and bottom edges are excluded, so Fill(0, 0, 20, 21) paints 20 x 21 pixels. It
  // replaces the colour outright and clips to the picture.
  void Fill(int x0, int y0, int x1, int y1, Rgb c) {
    for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(w, x1); ++x) at(x, y) = c;
  }
  // Coverage of a shape given as a predicate on points, 4x4 samples a pixel,
  // over the box [x0, x1) x [y0, y1).
  void Shape(float x0, float y0, float x1, float y1, Rgb c, const std::function<bool(float, float)>& inside) {
    // Rounding outwards takes in pixels the box only partly covers: x from 6.5 to 17.5 visits
    // columns 6 to 17. The box limits the work but does not shape the result, so one smaller than
    // the shape would cut the shape off.
    for (int y = std::max(0, int(std::floor(y0))); y < std::min(h, int(std::ceil(y1))); ++y)
      for (int x = std::max(0, int(std::floor(x0))); x < std::min(w, int(std::ceil(x1))); ++x) {
        // Counts the hits among 16 sample points, set at 1/8, 3/8, 5/8 and 7/8 of the pixel in
        // each direction.
        int n = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx)
            if (inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4)) ++n;
        // The share of hits is the opacity, which gives smooth edges. A straight edge at x = 6.5
        // hits 8 of 16 samples in column 6, so that column is painted at half strength. No hits
        // means no change.
        Blend(x, y, c, n / 16.0f);
      }
  }
  // Packs the picture as 8-bit RGB without alpha, so transparency can only be expressed by a key
  // colour such as kLime.
  std::string Png() const {
    std::vector<unsigned char> raw(size_t(w) * h * 3);
    // Clamping comes before the cast because a float outside the byte range would not convert to a
    // meaningful byte.
    for (size_t i = 0; i < px.size(); ++i) {
      raw[i * 3] = (unsigned char)std::lround(std::clamp(px[i].r, 0.0f, 255.0f));
      raw[i * 3 + 1] = (unsigned char)std::lround(std::clamp(px[i].g, 0.0f, 255.0f));
      raw[i * 3 + 2] = (unsigned char)std::lround(std::clamp(px[i].b, 0.0f, 255.0f));
    }
    std::string out;
    // These settings are globals of stb_image_write and are read during the write, so they have to
    // be set before the call below. They affect size and speed, not the decoded pixels.
    stbi_write_png_compression_level = 9;
    // Unfiltered rows: this flat art packs smaller that way, and decodes
    // about a third faster at every start.
    stbi_write_force_png_filter = 0;
    // The callback appends, so the result is right whether the bytes arrive in one piece or
    // several. The last argument is the length of a row in bytes.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append((const char*)data, size); },
        &out, w, h, 3, raw.data(), w * 3);
    return out;
  }
};

// Shapes in cell coordinates (ox, oy is the cell's left-top).
void RoundRect(Img& im, float x0, float y0, float x1, float y1, float r, Rgb c) {
  // Measures how far a point lies outside the rectangle shrunk by r on each side; up to r is
  // inside. With a 10 x 10 box and r = 4, the point (1, 1) has dx = dy = 3, and 18 > 16 leaves it
  // out, while (1, 5) has dy = 0 and is in.
  im.Shape(x0, y0, x1, y1, c, [=](float x, float y) {
    const float dx = std::max({x0 + r - x, 0.0f, x - (x1 - r)});
    const float dy = std::max({y0 + r - y, 0.0f, y - (y1 - r)});
    return dx * dx + dy * dy <= r * r;
  });
}
// Compares squared distances, which spares a square root for each of the 16 samples of a pixel.
void Circle(Img& im, float cx, float cy, float r, Rgb c) {
  im.Shape(cx - r, cy - r, cx + r, cy + r, c, [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; });
}
// The stroke t is centred on the radius r: r = 14.2 with t = 1.6 covers distances 13.4 to 15. The
// box allows r + t, a little more than is needed.
void Ring(Img& im, float cx, float cy, float r, float t, Rgb c) {
  im.Shape(cx - r - t, cy - r - t, cx + r + t, cy + r + t, c, [=](float x, float y) {
    const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
    return std::fabs(d - r) <= t / 2;
  });
}
// A stroke of width t with round ends: a point is inside when its nearest point on the segment is
// at most t / 2 away.
void Line(Img& im, float ax, float ay, float bx, float by, float t, Rgb c) {
  im.Shape(std::min(ax, bx) - t, std::min(ay, by) - t, std::max(ax, bx) + t, std::max(ay, by) + t, c,
           [=](float x, float y) {
             const float vx = bx - ax, vy = by - ay;
             // This is the squared length, which is what the projection below divides by. If both
             // ends coincide it is 0; k then stays 0 and the stroke becomes a dot of diameter t.
             const float len = vx * vx + vy * vy;
             float k = len > 0 ? ((x - ax) * vx + (y - ay) * vy) / len : 0;
             // k is the place along the segment, 0 at a and 1 at b. Without the clamp the stroke
             // would run on past its ends until the box cut it off.
             k = std::clamp(k, 0.0f, 1.0f);
             const float dx = x - (ax + k * vx), dy = y - (ay + k * vy);
             return dx * dx + dy * dy <= t * t / 4;
           });
}
// Fills a polygon given by its corners in order; the last joins the first by itself. The sampling
// box is worked out from the corners, and an empty list leaves it inverted, so nothing is drawn.
void Poly(Img& im, std::vector<std::pair<float, float>> p, Rgb c) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (auto [x, y] : p) {
    x0 = std::min(x0, x); y0 = std::min(y0, y); x1 = std::max(x1, x); y1 = std::max(y1, y);
  }
  // Even-odd rule: walks along a ray to the right of the point and flips `in` at each edge it
  // crosses. An odd number of crossings means inside.
  im.Shape(x0, y0, x1, y1, c, [p](float x, float y) {
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
      const auto [xi, yi] = p[i];
      const auto [xj, yj] = p[j];
      // An edge counts only if its ends lie on different sides of y. That skips horizontal edges,
      // so yj - yi is never zero in the division, and it counts a corner shared by two edges
      // properly.
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
  });
}
// A ring limited to the angles a0 to a1 in radians. Zero points right and, as y grows downwards,
// positive angles lie below. atan2 answers within -pi to pi, so an arc across the left side must
// be drawn as two calls, as Radio does.
void Arc(Img& im, float cx, float cy, float r, float t, float a0, float a1, Rgb c) {
  im.Shape(cx - r - t, cy - r - t, cx + r + t, cy + r + t, c, [=](float x, float y) {
    const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
    float a = std::atan2(y - cy, x - cx);
    return std::fabs(d - r) <= t / 2 && a >= a0 && a <= a1;
  });
}

// An icon painter: cell left-top, cell size, colour.
using Icon = std::function<void(Img&, float ox, float oy, float s, Rgb c)>;

// Paints an icon (drawn as a mask in its own cell) in colour c at (ox, oy).
void StampIcon(Img& im, float ox, float oy, int cw, int ch, const Icon& icon, Rgb c) {
  // The icon is first painted white on black in a picture of its own. Its holes then let through
  // whatever is already in the cell, such as the hover plate, and strokes reaching over the edge
  // cannot spill into the next cell.
  Img mask(cw, ch, kHole);
  // The icon is drawn at (0, 0) because the mask covers one cell only. The icons here ignore the
  // size argument; those that must centre themselves in a narrower cell get its width when they
  // are made.
  icon(mask, 0, 0, float(cw), kInk);
  for (int y = 0; y < ch; ++y)
    for (int x = 0; x < cw; ++x) im.Blend(int(ox) + x, int(oy) + y, c, mask.at(x, y).r / 255.0f);
}

// A state grid: rows normal, hovered, pressed; columns off and (when
// `cols` is 2) on. Cells are cw x ch with one-pixel gaps.
void StateGrid(Img& im, int x, int y, int cw, int ch, int cols, const Palette& pal, const Icon& off,
               const Icon& on, bool danger = false) {
  // Cells advance by their size plus the gap, so two columns of 24 take 49 pixels and three rows
  // of 24 take 74. These are the AREA sizes in Xml; a change to the gap or the cell size has to be
  // made there too.
  for (int col = 0; col < cols; ++col)
    for (int row = 0; row < 3; ++row) {
      const float ox = float(x + col * (cw + 1)), oy = float(y + row * (ch + 1));
      // Clears the cell only. The one-pixel gaps keep whatever the picture held before.
      im.Fill(int(ox), int(oy), int(ox) + cw, int(oy) + ch, pal.ground);
      const bool isOn = col == 1;
      Rgb c = isOn ? pal.accent : pal.icon;
      // Hover and press put a rounded plate, one pixel in from the cell's edge, under the icon. It
      // must come before StampIcon, which blends over it.
      if (row == 1) {
        RoundRect(im, ox + 1, oy + 1, ox + cw - 1, oy + ch - 1, 4, danger ? pal.danger : pal.groundHi);
        c = isOn ? pal.accentHi : pal.iconHi;
      } else if (row == 2) {
        RoundRect(im, ox + 1, oy + 1, ox + cw - 1, oy + ch - 1, 4, danger ? Hex(0xA02A2A) : pal.pressed);
        // A pressed icon has the same colour in both columns, so on and off then differ by their
        // shape only.
        c = danger ? pal.iconHi : pal.accentHi;
      }
      StampIcon(im, ox, oy, cw, ch, isOn ? on : off, c);
    }
}

// One button of a strip: its state grid's left-top, its columns, its icons
// (an empty `on` repeats `off`).
struct Glyph {
  // x and y are picture coordinates and must agree with the button's AREA in Xml. cols is 1 for a
  // plain button and 2 for one with an on state.
  int x, y, cols;
  Icon off, on;
  bool danger = false;
};

// The buttons of a strip, each a state grid of cw x ch cells.
void Buttons(Img& im, int cw, int ch, const Palette& pal, const std::vector<Glyph>& glyphs) {
  // Calling an empty std::function throws, so `off` steps in for a missing `on`. With two columns
  // the on state then shows the same shape in the accent colour.
  for (const Glyph& b : glyphs) StateGrid(im, b.x, b.y, cw, ch, b.cols, pal, b.off, b.on ? b.on : b.off, b.danger);
}

// --- icons, drawn in a 24-pixel cell (scaled where the cell differs) ---
Icon Eject() {
  // The coordinates are fixed for a 24-pixel cell, as in the other icons made without a cell
  // width. In the 20-pixel caption cells they would sit off centre.
  return [](Img& im, float ox, float oy, float, Rgb c) {
    Poly(im, {{ox + 6.5f, oy + 13}, {ox + 17.5f, oy + 13}, {ox + 12, oy + 6.5f}}, c);
    RoundRect(im, ox + 6.5f, oy + 15, ox + 17.5f, oy + 17.5f, 0.8f, c);
  };
}
Icon FrameStep() {
  return [](Img& im, float ox, float oy, float, Rgb c) {
    Poly(im, {{ox + 7, oy + 7}, {ox + 7, oy + 17}, {ox + 14.5f, oy + 12}}, c);
    RoundRect(im, ox + 15.5f, oy + 7, ox + 17.8f, oy + 17, 0.8f, c);
  };
}
Icon Fast() {
  return [](Img& im, float ox, float oy, float, Rgb c) {
    Poly(im, {{ox + 5, oy + 7.5f}, {ox + 5, oy + 16.5f}, {ox + 12, oy + 12}}, c);
    Poly(im, {{ox + 12, oy + 7.5f}, {ox + 12, oy + 16.5f}, {ox + 19, oy + 12}}, c);
  };
}
Icon Subs() {
  return [](Img& im, float ox, float oy, float, Rgb c) {
    RoundRect(im, ox + 4.5f, oy + 6.5f, ox + 19.5f, oy + 17.5f, 2.5f, c);
    // Cuts out the middle and leaves a frame 1.5 pixels thick (4.5 to 6). The text bars must come
    // afterwards, or this hole would remove them.
    RoundRect(im, ox + 6, oy + 8, ox + 18, oy + 16, 1.5f, kHole);
    RoundRect(im, ox + 7.5f, oy + 11, ox + 11.5f, oy + 12.6f, 0.6f, c);
    RoundRect(im, ox + 12.5f, oy + 11, ox + 16.5f, oy + 12.6f, 0.6f, c);
    RoundRect(im, ox + 7.5f, oy + 13.6f, ox + 14.5f, oy + 15.2f, 0.6f, c);
  };
}
// Shared by Sound and Muted so that the speaker does not shift when the button changes state. The
// box and the cone overlap between x = 7 and 8, which hides the seam.
void Speaker(Img& im, float ox, float oy, Rgb c) {
  RoundRect(im, ox + 4.5f, oy + 9.5f, ox + 8, oy + 14.5f, 0.8f, c);
  Poly(im, {{ox + 7, oy + 9.6f}, {ox + 12, oy + 6}, {ox + 12, oy + 18}, {ox + 7, oy + 14.4f}}, c);
}
Icon Sound() {
  return [](Img& im, float ox, float oy, float, Rgb c) {
    Speaker(im, ox, oy, c);
    // Two waves opening to the right, about 52 degrees up and down. The outer one ends at 12 + 6.8
    // + 0.8 = 19.6, still inside the cell.
    Arc(im, ox + 12, oy + 12, 3.5f, 1.6f, -0.9f, 0.9f, c);
    Arc(im, ox + 12, oy + 12, 6.8f, 1.6f, -0.9f, 0.9f, c);
  };
}
Icon Muted(const Palette& pal) {
  return [pal](Img& im, float ox, float oy, float, Rgb c) {
    Speaker(im, ox, oy, c);
    (void)pal;
    // The cross takes the place of the sound waves, to the right of the cone, which ends at x =
    // 12.
    Line(im, ox + 14.5f, oy + 9.5f, ox + 19.5f, oy + 14.5f, 1.7f, c);
    Line(im, ox + 19.5f, oy + 9.5f, ox + 14.5f, oy + 14.5f, 1.7f, c);
  };
}
Icon Camera(Rgb ground) {
  // `ground` is the colour of the cut-outs. Callers pass kHole, since the icon is drawn into a
  // mask: the palette's ground 0x1A1D23 has a red value of 26 and would leave about 10% ink in the
  // hole.
  return [ground](Img& im, float ox, float oy, float, Rgb c) {
    RoundRect(im, ox + 9, oy + 5.5f, ox + 15, oy + 9, 1, c);
    RoundRect(im, ox + 4.5f, oy + 7.5f, ox + 19.5f, oy + 18, 2.5f, c);
    // The cut-out disc and the smaller inked one inside it leave a gap 1.6 pixels wide around the
    // lens. The order matters, as each covers the one before.
    Circle(im, ox + 12, oy + 12.8f, 3.8f, ground);
    Circle(im, ox + 12, oy + 12.8f, 2.2f, c);
  };
}
Icon Sliders(Rgb ground) {
  return [ground](Img& im, float ox, float oy, float, Rgb c) {
    const float ys[3] = {7.5f, 12, 16.5f}, ks[3] = {15, 9, 13};
    // Three bars with a knob at a different place on each. The knob's centre is cut last, through
    // both the knob and the bar below it.
    for (int i = 0; i < 3; ++i) {
      RoundRect(im, ox + 5, oy + ys[i] - 0.8f, ox + 19, oy + ys[i] + 0.8f, 0.8f, c);
      Circle(im, ox + ks[i], oy + ys[i], 2.4f, c);
      Circle(im, ox + ks[i], oy + ys[i], 1.0f, ground);
    }
  };
}
Icon Gear(Rgb ground) {
  return [ground](Img& im, float ox, float oy, float, Rgb c) {
    const float cx = ox + 12, cy = oy + 12;
    im.Shape(cx - 8, cy - 8, cx + 8, cy + 8, c, [=](float x, float y) {
      const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
      const float a = std::atan2(y - cy, x - cx);
      // cos(8a) peaks eight times in a full turn, which gives eight teeth reaching to 7.2 with
      // gaps at 5.6. The threshold 0.1 makes the teeth slightly narrower than the gaps.
      const float tooth = std::cos(8 * a) > 0.1f ? 7.2f : 5.6f;
      // The axle hole is simply left out of the shape, so no cut-out colour is needed here.
      return d <= tooth && d >= 2.4f;
    });
    (void)ground;
  };
}
Icon SkipPrev() {
  return [](Img& im, float ox, float oy, float, Rgb c) {
    RoundRect(im, ox + 6, oy + 7, ox + 8.3f, oy + 17, 0.8f, c);
    Poly(im, {{ox + 18, oy + 7}, {ox + 18, oy + 17}, {ox + 9.5f, oy + 12}}, c);
  };
}
Icon SkipNext() {
  return [](Img& im, float ox, float oy, float, Rgb c) {
    Poly(im, {{ox + 6, oy + 7}, {ox + 6, oy + 17}, {ox + 14.5f, oy + 12}}, c);
    RoundRect(im, ox + 15.7f, oy + 7, ox + 18, oy + 17, 0.8f, c);
  };
}
Icon StopSq() {
  return [](Img& im, float ox, float oy, float, Rgb c) { RoundRect(im, ox + 7, oy + 7, ox + 17, oy + 17, 1.5f, c); };
}
Icon RecDot(bool on) {
  return [on](Img& im, float ox, float oy, float, Rgb c) {
    if (on) Circle(im, ox + 12, oy + 12, 5, Hex(0xE5484D));
    else Ring(im, ox + 12, oy + 12, 5, 1.6f, c);
    (void)c;
  };
}
Icon InfoI(float cell) {
  // Centres across the given width, 10 for a 20-pixel cell and 12 for a 24-pixel one. The vertical
  // centre is fixed at 12, since both kinds of cell are 24 high.
  return [cell](Img& im, float ox, float oy, float, Rgb c) {
    const float cx = ox + cell / 2, cy = oy + 12;
    Ring(im, cx, cy, 6.5f, 1.5f, c);
    Circle(im, cx, cy - 3, 1.1f, c);
    RoundRect(im, cx - 0.8f, cy - 0.8f, cx + 0.8f, cy + 4, 0.5f, c);
  };
}
Icon Clock(float cell) {
  return [cell](Img& im, float ox, float oy, float, Rgb c) {
    const float cx = ox + cell / 2, cy = oy + 12;
    Ring(im, cx, cy, 6.5f, 1.5f, c);
    Line(im, cx, cy, cx, cy - 4, 1.4f, c);
    Line(im, cx, cy, cx + 3, cy + 1.5f, 1.4f, c);
  };
}
Icon Pin(float cell, bool on) {
  return [cell, on](Img& im, float ox, float oy, float, Rgb c) {
    const float cx = ox + cell / 2;
    // The head is solid when on and hollow when off. The plate and needle below are common to
    // both, so the pin keeps its place.
    if (on) {
      RoundRect(im, cx - 3.5f, oy + 5.5f, cx + 3.5f, oy + 12, 1, c);
    } else {
      RoundRect(im, cx - 3.5f, oy + 5.5f, cx + 3.5f, oy + 12, 1, c);
      RoundRect(im, cx - 2, oy + 7, cx + 2, oy + 10.5f, 0.5f, kHole);
    }
    RoundRect(im, cx - 5.5f, oy + 12, cx + 5.5f, oy + 13.6f, 0.6f, c);
    Line(im, cx, oy + 13.6f, cx, oy + 18.5f, 1.4f, c);
  };
}
Icon MinLine(float cell) {
  return [cell](Img& im, float ox, float oy, float, Rgb c) {
    RoundRect(im, ox + cell / 2 - 5, oy + 14, ox + cell / 2 + 5, oy + 15.6f, 0.7f, c);
  };
}
Icon Corners(float cell, bool inward) {
  return [cell, inward](Img& im, float ox, float oy, float, Rgb c) {
    const float cx = ox + cell / 2, cy = oy + 12, r = 6, k = 3;
    // The four sign pairs draw one bracket in each corner. In a 24-pixel cell the lower right
    // bracket has its angle at 18 with arms back to 15; with `inward` the angle sits at 15 and the
    // arms reach out to 18.
    for (int sx = -1; sx <= 1; sx += 2)
      for (int sy = -1; sy <= 1; sy += 2) {
        const float px = cx + sx * r, py = cy + sy * r;
        const float d = inward ? -1.0f : 1.0f;
        const float ax = inward ? cx + sx * (r - k) : px, ay = inward ? cy + sy * (r - k) : py;
        Line(im, ax, ay, ax - sx * k * d, ay, 1.5f, c);
        Line(im, ax, ay, ax, ay - sy * k * d, 1.5f, c);
      }
  };
}
Icon Cross(float cell) {
  return [cell](Img& im, float ox, float oy, float, Rgb c) {
    const float cx = ox + cell / 2, cy = oy + 12;
    Line(im, cx - 4.5f, cy - 4.5f, cx + 4.5f, cy + 4.5f, 1.5f, c);
    Line(im, cx + 4.5f, cy - 4.5f, cx - 4.5f, cy + 4.5f, 1.5f, c);
  };
}
Icon Plus(bool minus) {
  return [minus](Img& im, float ox, float oy, float, Rgb c) {
    RoundRect(im, ox + 6, oy + 11.2f, ox + 18, oy + 12.8f, 0.7f, c);
    // The upright bar is all that tells plus from minus.
    if (!minus) RoundRect(im, ox + 11.2f, oy + 6, ox + 12.8f, oy + 18, 0.7f, c);
  };
}
Icon Radio() {
  return [](Img& im, float ox, float oy, float, Rgb c) {
    Circle(im, ox + 12, oy + 12, 1.8f, c);
    Arc(im, ox + 12, oy + 12, 4.5f, 1.5f, -0.8f, 0.8f, c);
    // The left-hand waves are drawn in two halves because the angle jumps from pi to -pi there.
    // The limit 3.15 lies just past pi, so the halves meet without a gap.
    Arc(im, ox + 12, oy + 12, 4.5f, 1.5f, 2.34f, 3.15f, c);
    Arc(im, ox + 12, oy + 12, 4.5f, 1.5f, -3.15f, -2.34f, c);
    Arc(im, ox + 12, oy + 12, 7.5f, 1.5f, -0.8f, 0.8f, c);
    Arc(im, ox + 12, oy + 12, 7.5f, 1.5f, 2.34f, 3.15f, c);
    Arc(im, ox + 12, oy + 12, 7.5f, 1.5f, -3.15f, -2.34f, c);
  };
}
Icon Repeat() {
  return [](Img& im, float ox, float oy, float, Rgb c) {
    RoundRect(im, ox + 5, oy + 8, ox + 19, oy + 16, 3.5f, c);
    // Turns the solid shape into a loop 1.6 pixels thick. The arrowhead follows because its lower
    // part, from 9.6 to 10.5, would otherwise be cut away.
    RoundRect(im, ox + 6.6f, oy + 9.6f, ox + 17.4f, oy + 14.4f, 2, kHole);
    Poly(im, {{ox + 13, oy + 5.5f}, {ox + 13, oy + 10.5f}, {ox + 16.5f, oy + 8}}, c);
  };
}
Icon Shuffle() {
  return [](Img& im, float ox, float oy, float, Rgb c) {
    Line(im, ox + 5, oy + 8, ox + 15, oy + 16, 1.5f, c);
    Line(im, ox + 5, oy + 16, ox + 15, oy + 8, 1.5f, c);
    // The arrowheads start at x = 14, one pixel before the strokes end, so no gap shows between
    // them.
    Poly(im, {{ox + 14, oy + 5}, {ox + 19, oy + 8}, {ox + 14, oy + 11}}, c);
    Poly(im, {{ox + 14, oy + 13}, {ox + 19, oy + 16}, {ox + 14, oy + 19}}, c);
  };
}
Icon Save(Rgb ground) {
  return [ground](Img& im, float ox, float oy, float, Rgb c) {
    Poly(im, {{ox + 5.5f, oy + 5.5f}, {ox + 16, oy + 5.5f}, {ox + 18.5f, oy + 8}, {ox + 18.5f, oy + 18.5f},
              {ox + 5.5f, oy + 18.5f}},
         c);
    RoundRect(im, ox + 8, oy + 7, ox + 14.5f, oy + 10.5f, 0.5f, ground);
    RoundRect(im, ox + 8, oy + 12.5f, ox + 16, oy + 17, 0.8f, ground);
  };
}

// The big round buttons (32 pixels): a filled disc for play, a ring for the list.
void RoundButton(Img& im, int x, int y, const Palette& pal, bool play) {
  // Drawn straight into the picture and not through StateGrid, because the face changes colour
  // along with the icon. Cells are 33 apart, so the whole grid takes 65 x 98, the size of btPlay
  // and btPlist in Xml.
  for (int col = 0; col < 2; ++col)
    for (int row = 0; row < 3; ++row) {
      const float ox = float(x + col * 33), oy = float(y + row * 33);
      im.Fill(int(ox), int(oy), int(ox) + 32, int(oy) + 32, pal.ground);
      const float cx = ox + 16, cy = oy + 16;
      if (play) {
        const Rgb face = row == 0 ? pal.accent : row == 1 ? pal.accentHi : pal.accentLo;
        Circle(im, cx, cy, 15, face);
        // The off column shows the play triangle, the on column the two pause bars. The corners of
        // the triangle average half a pixel left of the centre, which makes it look centred in the
        // disc.
        if (col == 0) {
          Poly(im, {{cx - 4.5f, cy - 7}, {cx - 4.5f, cy + 7}, {cx + 7.5f, cy}}, pal.iconHi);
        } else {
          RoundRect(im, cx - 6, cy - 6.5f, cx - 1.8f, cy + 6.5f, 1, pal.iconHi);
          RoundRect(im, cx + 1.8f, cy - 6.5f, cx + 6, cy + 6.5f, 1, pal.iconHi);
        }
      } else {
        const bool on = col == 1;
        if (row > 0) Circle(im, cx, cy, 15, row == 1 ? pal.groundHi : pal.pressed);
        // When on, this disc covers the hover or press plate from the line above. Off and at rest,
        // neither is drawn and only the ring stands on the ground.
        if (on) Circle(im, cx, cy, 15, row == 2 ? pal.accentLo : row == 1 ? pal.accentHi : pal.accent);
        // The ring covers 13.4 to 15 pixels from the centre, so its outer edge meets that of the
        // discs.
        Ring(im, cx, cy, 14.2f, 1.6f, on ? pal.accent : row == 0 ? pal.rim : pal.icon);
        const Rgb c = on || row > 0 ? pal.iconHi : pal.icon;
        for (int i = 0; i < 3; ++i) {
          const float ly = cy - 5 + i * 5;
          Circle(im, cx - 6, ly, 1.3f, c);
          RoundRect(im, cx - 3, ly - 0.8f, cx + 7, ly + 0.8f, 0.8f, c);
        }
      }
    }
}

// --- the digit fonts: 5x9 glyphs in 7-pixel cells, rows 2..10 of 13 ---
const char* const kGlyphs[] = {
    // 1
    "..#..", ".##..", "#.#..", "..#..", "..#..", "..#..", "..#..", "..#..", "#####",
    // 2
    ".###.", "#...#", "....#", "....#", "...#.", "..#..", ".#...", "#....", "#####",
    // 3
    ".###.", "#...#", "....#", "....#", "..##.", "....#", "....#", "#...#", ".###.",
    // 4
    "...#.", "..##.", ".#.#.", "#..#.", "#..#.", "#####", "...#.", "...#.", "...#.",
    // 5
    "#####", "#....", "#....", "####.", "....#", "....#", "....#", "#...#", ".###.",
    // 6
    ".###.", "#...#", "#....", "#....", "####.", "#...#", "#...#", "#...#", ".###.",
    // 7
    "#####", "....#", "....#", "...#.", "...#.", "..#..", "..#..", "..#..", "..#..",
    // 8
    ".###.", "#...#", "#...#", "#...#", ".###.", "#...#", "#...#", "#...#", ".###.",
    // 9
    ".###.", "#...#", "#...#", "#...#", ".####", "....#", "....#", "#...#", ".###.",
    // 0
    ".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", "#...#", "#...#", ".###.",
};

// Draws a font strip at (x, y): glyph rows y..y+12, the marker row y+13.
// `chars` in strip order; widths per character.
void FontStrip(Img& im, int x, int y, const std::string& chars, Rgb ink, Rgb ground) {
  // pos is the left edge of the current character and moves on by its width. The strip must fit
  // into the picture with all its 14 rows, because the digits and markers are written through the
  // unchecked at().
  int pos = x;
  bool flip = false;
  for (char ch : chars) {
    // Widths in pixels: digits and slash 7, space 5, colon 4, the rest (here the minus) 6. The set
    // "1234567890 :-" comes to 70 + 5 + 4 + 6 = 85. A space gets its width and marker but no ink.
    const int w = ch >= '0' && ch <= '9' ? 7 : ch == ' ' ? 5 : ch == ':' ? 4 : ch == '/' ? 7 : 6;
    im.Fill(pos, y, pos + w, y + 13, ground);
    if (ch >= '0' && ch <= '9') {
      // The table starts with 1 and ends with 0, so '0' maps to 9 and '7' to 6, whose rows are
      // entries 54 to 62.
      const int g = ch == '0' ? 9 : ch - '1';
      for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 5; ++c)
          if (kGlyphs[g * 9 + r][c] == '#') im.at(pos + c, y + 2 + r) = ink;
    } else if (ch == ':') {
      im.Fill(pos + 1, y + 4, pos + 3, y + 6, ink);
      im.Fill(pos + 1, y + 8, pos + 3, y + 10, ink);
    } else if (ch == '-') {
      im.Fill(pos, y + 6, pos + 5, y + 7, ink);
    } else if (ch == '/') {
      // One solid pixel a row, moving left as r grows: the integer division takes it from pos + 5
      // in the top row to pos in the last.
      for (int r = 0; r < 9; ++r) im.Blend(pos + 5 - (r * 5) / 8, y + 2 + r, ink, 1.0f);
    }
    // The marker colour changes with each character, starting with cyan, so the length of each run
    // in this row is the width of the character above it.
    const Rgb mark = flip ? Hex(0xFF00FF) : Hex(0x00FFFF);
    for (int i = 0; i < w; ++i) im.at(pos + i, y + 13) = mark;
    flip = !flip;
    pos += w;
  }
}

// --- the pictures ---
Img Logo(const Palette& pal, Rgb idle) {
  Img im(120, 30, idle);  // shown on the idle video area, in its colour
  Circle(im, 15, 15, 12, pal.ground);
  Poly(im, {{11.5f, 9}, {11.5f, 21}, {21.5f, 15}}, pal.iconHi);
  // "KQ" in strokes.
  Line(im, 36, 7, 36, 23, 3, pal.text);
  Line(im, 37, 16, 46, 7, 3, pal.text);
  // The lower leg of the K starts at (39, 14), a point on the upper arm, so the strokes join
  // without a gap.
  Line(im, 39, 14, 46, 23, 3, pal.text);
  Ring(im, 60, 15, 7, 3, pal.text);
  Line(im, 62, 18, 68, 24, 3, pal.text);
  return im;
}

// Each list becomes a one-pixel column in Color.png. An entry's place in the list is its meaning,
// and the length must match the height of its AREA in Xml, such as 12 for pl and 18 for fod.
struct ColorMaps {
  std::vector<std::uint32_t> kqCaption, pl, osd, menu, timeline, hint, fod;
};

Img ColorPicture(const Palette& pal, const ColorMaps& m) {
  Img im(160, 110, pal.ground);
  auto column = [&](int x, int y, const std::vector<std::uint32_t>& cs) {
    // A swatch beside each colour makes the map readable to a person; the
    // program reads only the one-pixel column.
    for (size_t i = 0; i < cs.size(); ++i) {
      // Written through at() with no clipping, so a column must fit into the 110 rows. The
      // longest, fod, starts at row 83 and ends at 100.
      im.at(x, y + int(i)) = Hex(cs[i]);
      im.Fill(x + 2, y + int(i), x + 14, y + int(i) + 1, Hex(cs[i]));
    }
  };
  // These positions repeat the AREA positions of the Color image in Xml. Moving a column here
  // without moving its AREA would make the program read the wrong colours.
  column(1, 1, m.kqCaption);
  column(1, 18, m.pl);
  column(71, 18, m.menu);
  column(141, 18, m.osd);
  column(71, 83, m.timeline);
  column(141, 83, m.hint);
  column(1, 83, m.fod);
  return im;
}

Img MenuPicture(const Palette& pal) {
  // Starts out lime so that the check mark and the bookmark keep a key-coloured surround. The
  // parts that need a solid ground are filled over it.
  Img im(33, 123, kLime);
  im.Fill(0, 0, 20, 21, pal.ground);
  im.Fill(19, 0, 20, 21, pal.rim);
  // Check mark on lime.
  Line(im, 3.5f, 30, 6.5f, 33.5f, 2, pal.accent);
  // Starts where the short stroke of the check mark ends, so that the round ends merge at the
  // corner.
  Line(im, 6.5f, 33.5f, 12.5f, 25.5f, 2, pal.accent);
  // Bookmark ribbon.
  Poly(im, {{18, 23}, {27, 23}, {27, 37.5f}, {22.5f, 33.5f}, {18, 37.5f}}, pal.warn);
  // The ten category pictures of the full menu, 16 x 16 in a grid of
  // 17-pixel cells read column by column (picture n: column n / 5, row n % 5).
  const Icon icons[] = {Eject(), FrameStep(), Fast(),        Corners(24, false), Repeat(),
                        Camera(kHole), Subs(), Sound(), SkipNext(), Gear(kHole)};
  // Covers the icon grid before anything is blended: 2 x 16 + 1 = 33 pixels across and 5 x 16 + 4
  // = 84 down, the size of the "pics" AREA.
  im.Fill(0, 39, 33, 123, pal.ground);
  for (int i = 0; i < 10; ++i) {
    // Drawn at 24 pixels as everywhere, then each 16-pixel cell takes the mean of its 1.5 x 1.5 source.
    Img mask(24, 24, kHole);
    icons[i](mask, 0, 0, 24.0f, kInk);
    // Picture 7 goes to column 1, row 2, so its left-top is (17, 73).
    const int cx = (i / 5) * 17, cy = 39 + (i % 5) * 17;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        float sum = 0;
        // Samples the mask at half-pixel steps, three each way. For x = 1 the source columns are
        // 1, 2, 2, which weighs the half-covered column once and the full one twice. The largest
        // index is 47 / 2 = 23, the last column of the mask.
        for (int sy = 0; sy < 3; ++sy)
          for (int sx = 0; sx < 3; ++sx) sum += mask.at((x * 3 + sx) / 2, (y * 3 + sy) / 2).r / 255.0f;
        im.Blend(cx + x, cy + y, pal.icon, sum / 9.0f);
      }
  }
  return im;
}

Img HintPicture(const Palette& pal) {
  Img im(45, 22, Hex(0x36454D));
  // Two mouse pictures, each 22 wide with a one-pixel gap: the first has its left button coloured,
  // the second its right.
  for (int k = 0; k < 2; ++k) {
    const float ox = k * 23.0f;
    RoundRect(im, ox + 6, 2, ox + 16, 20, 5, Hex(0xE9ECF0));
    RoundRect(im, ox + (k == 0 ? 6 : 11), 2, ox + (k == 0 ? 11 : 16), 10, 2, pal.accent);
    // The dividing lines come after the accent so that they stay visible across the coloured
    // button.
    Line(im, ox + 6, 10, ox + 16, 10, 1, Hex(0x36454D));
    Line(im, ox + 11, 2, ox + 11, 10, 1, Hex(0x36454D));
  }
  return im;
}

Img HeaderPicture(const Palette& pal) {
  Img im(228, 92, pal.ground);
  // The border: an outer dark line, a rim, the ground; the caption band
  // (rows 3..29 of the inner part) is the caption's own background.
  im.Fill(0, 0, 39, 92, pal.ground);
  // Edge lines on the outermost pixels of the 39 x 92 border piece. The rim below runs one pixel
  // further in and starts at 1, so it does not overwrite them.
  for (int x = 0; x < 39; ++x) { im.at(x, 0) = pal.edge; im.at(x, 91) = pal.edge; }
  for (int y = 0; y < 92; ++y) { im.at(0, y) = pal.edge; im.at(38, y) = pal.edge; }
  for (int x = 1; x < 38; ++x) { im.at(x, 1) = pal.rim; im.at(x, 90) = pal.rim; }
  for (int y = 1; y < 91; ++y) { im.at(1, y) = pal.rim; im.at(37, y) = pal.rim; }
  // Caption band bottom line.
  for (int x = 5; x < 34; ++x) im.at(x, 29) = pal.groundHi;
  // Caption buttons (20 wide).
  Buttons(im, 20, 24, pal,
          {{40, 0, 1, InfoI(20), {}},
           {61, 0, 2, Clock(20), {}},
           {103, 0, 2, Pin(20, false), Pin(20, true)},
           {145, 0, 1, MinLine(20), {}},
           {166, 0, 2, Corners(20, false), Corners(20, true)},
           {208, 0, 1, Cross(20), {}, true}});
  // The audio title strip.
  RoundRect(im, 40, 75, 123, 92, 3, pal.groundHi);
  return im;
}

Img FooterPicture(const Palette& pal) {
  Img im(556, 98, pal.ground);
  // Panel background: a lighter top edge over the ground.
  im.Fill(0, 0, 24, 23, pal.ground);
  for (int x = 0; x < 24; ++x) { im.at(x, 0) = pal.edge; im.at(x, 1) = pal.groundHi; }
  // Seek bar: background, fill, thumb (rows 0..22; the track at rows 14..18).
  auto track = [&](int x, Rgb c) {
    // Each piece gets its own ground first, then a bar in rows 14 to 18. The empty track and the
    // fill share this code, so the fill lies exactly over the track.
    im.Fill(x, 0, x + 24, 23, pal.ground);
    RoundRect(im, float(x) + 4, 14, float(x) + 24 - 2, 19, 2.5f, c);
  };
  track(181, pal.track);
  track(141, pal.accent);
  im.Fill(166, 0, 180, 23, kLime);
  // Three discs, each smaller than the last, make a dark outline, a white face and an accent
  // centre. The order is essential, as a larger disc would cover the smaller ones.
  Circle(im, 173, 16.5f, 6.5f, Hex(0x0C0D10));
  Circle(im, 173, 16.5f, 5.6f, pal.iconHi);
  Circle(im, 173, 16.5f, 2.2f, pal.accent);
  // Ticks and the bookmark mark.
  im.Fill(206, 7, 207, 9, pal.textDim);
  im.Fill(208, 7, 209, 9, Hex(0x5A616D));
  im.Fill(206, 13, 209, 17, pal.warn);
  // Volume: background, three fills, thumb (rows 9..22; track rows 14..17).
  auto vol = [&](int x, Rgb c) {
    im.Fill(x, 9, x + 12, 23, pal.ground);
    RoundRect(im, float(x) + 1, 14, float(x) + 12, 18, 2, c);
  };
  // The track and the three fills have the same shape and differ only in colour, so one can
  // replace another without the bar moving. Each is 12 wide with a one-pixel gap between the
  // fills.
  vol(241, pal.track);
  vol(25, pal.accent);
  vol(38, pal.warn);
  vol(51, pal.danger);
  im.Fill(228, 9, 240, 23, kLime);
  Circle(im, 234, 16, 5, Hex(0x0C0D10));
  Circle(im, 234, 16, 4.2f, pal.iconHi);
  // Digit fonts.
  im.Fill(254, 9, 353, 23, pal.ground);
  // The characters must match the `chars` of the font in Xml, in the same order. They use 85 of
  // the 99 pixels; the rest stays plain ground.
  FontStrip(im, 254, 9, "1234567890 :-", pal.text, pal.ground);
  im.Fill(354, 9, 465, 23, pal.ground);
  FontStrip(im, 354, 9, "1234567890 :-/", pal.textDim, pal.ground);
  // Buttons.
  const Rgb g = kHole;
  // These grids start at row 24 and are 74 high, so they end with the picture at row 98. The rows
  // above hold the seek bar, volume and digit pieces, except where the round buttons use the full
  // height.
  Buttons(im, 24, 24, pal,
          {{0, 24, 1, Eject(), {}},
           {25, 24, 2, RecDot(false), RecDot(true)},
           {141, 24, 1, StopSq(), {}},
           {166, 24, 1, FrameStep(), {}},
           {191, 24, 2, Fast(), {}},
           {241, 24, 2, Subs(), {}},
           {291, 24, 2, Sound(), Muted(pal)},
           {341, 24, 1, Camera(g), {}},
           {366, 24, 1, Sliders(g), {}},
           {391, 24, 1, InfoI(24), {}},
           {416, 24, 1, Gear(g), {}},
           {441, 24, 1, SkipPrev(), {}},
           {532, 24, 1, SkipNext(), {}}});
  RoundButton(im, 75, 0, pal, true);
  RoundButton(im, 466, 0, pal, false);
  return im;
}

Img PlaylistPicture(const Palette& pal) {
  Img im(209, 74, pal.ground);
  im.Fill(0, 0, 9, 36, pal.ground);
  // The same two lines as along the top of the control panel's background, so both panels have a
  // matching edge.
  for (int x = 0; x < 9; ++x) { im.at(x, 0) = pal.edge; im.at(x, 1) = pal.groundHi; }
  const Rgb g = kHole;
  Buttons(im, 24, 24, pal,
          {{10, 0, 1, Plus(false), {}},
           {35, 0, 1, Plus(true), {}},
           {60, 0, 1, Radio(), {}},
           {85, 0, 2, Repeat(), {}},
           {135, 0, 2, Shuffle(), {}},
           {185, 0, 1, Save(g), {}}});
  return im;
}

// A small picture of the whole window for the skin pickers, put together
// from the same pieces: caption, an idle video area, the control panel.
Img Preview(const Palette& pal, const Img& header, const Img& footer, const Img& logo, Rgb idle) {
  Img im(200, 150, pal.ground);
  // Copies a w x h piece from (sx, sy) to (dx, dy). Only the right and bottom edges of the target
  // are checked, so offsets must not be negative and the piece must lie inside the source.
  auto blit = [&](const Img& src, int sx, int sy, int w, int h, int dx, int dy) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const Rgb c = src.px[size_t(sy + y) * src.w + sx + x];
        // Comparing floats for equality works here because untouched lime pixels still hold the
        // whole numbers that Hex gave them.
        if (c.r == 0 && c.g == 255 && c.b == 0) continue;
        if (dx + x < im.w && dy + y < im.h) im.at(dx + x, dy + y) = c;
      }
  };
  // Fills everything with the edge colour, then all but the outermost pixel with the ground, which
  // leaves a one-pixel frame.
  im.Fill(0, 0, 200, 150, pal.edge);
  im.Fill(1, 1, 199, 149, pal.ground);
  // Takes the top left cell of a button's grid, its normal off state. The buttons further down are
  // copied the same way.
  blit(header, 208, 0, 20, 24, 177, 1);
  blit(header, 145, 0, 20, 24, 157, 1);
  im.Fill(3, 24, 197, 105, idle);
  blit(logo, 0, 0, 120, 30, 40, 50);
  RoundRect(im, 8, 112, 192, 116, 2, pal.track);
  RoundRect(im, 8, 112, 80, 116, 2, pal.accent);
  Circle(im, 80, 114, 4, pal.iconHi);
  // The play button is centred: 84 + 16 = 100, half the width. The previous and next buttons stand
  // 4 pixels away on either side.
  blit(footer, 75, 0, 32, 32, 84, 118);
  blit(footer, 441, 24, 24, 24, 56, 122);
  blit(footer, 532, 24, 24, 24, 120, 122);
  return im;
}

// The description that ties areas of the pictures to window parts. `audio` changes only the type
// attribute, so both skins share one layout.
std::string Xml(bool audio) {
  std::string x;
  x += "\xEF\xBB\xBF<SKIN type=\"";
  x += audio ? "audio" : "standart";
  x += "\" minsize=\"600,350\" defaultsize=\"600,450\">\n";
  // The AREA numbers must agree with what the picture functions paint; nothing checks them against
  // each other. Negative values count from the far edge: the title with pos 70 and size -70 spans
  // 70 to 520 in a caption 590 wide.
  x += R"(  <!-- Pictures and their areas -->
  <IMAGE id="Logo" file="logo.png">
    <AREA id="Splash" pos="0,0" size="120,30"/>
  </IMAGE>
  <IMAGE id="Color" file="Color.png">
    <AREA id="KQCaption" pos="1,1" size="1,2"/>
    <AREA id="OSD" pos="141,18" size="1,5"/>
    <AREA id="Timeline" pos="71,83" size="1,2"/>
    <AREA id="Hint" pos="141,83" size="1,3"/>
    <AREA id="PL" pos="1,18" size="1,12"/>
    <AREA id="Menu" pos="71,18" size="1,7"/>
    <AREA id="FOD_TV" pos="1,83" size="1,18"/>
    <AREA id="SOD_TV" pos="1,83" size="1,18"/>
  </IMAGE>
  <IMAGE id="Menu" file="menu.png">
    <AREA id="bg" pos="0,0" size="20,21"/>
    <AREA id="Checked" pos="0,22" size="16,16"/>
    <AREA id="Bookmark" pos="17,23" size="11,15"/>
    <AREA id="pics" pos="0,39" size="33,84"/>
  </IMAGE>
  <IMAGE id="Hint" file="hint.png">
    <AREA id="Lclick" pos="0,0" size="22,22"/>
    <AREA id="Rclick" pos="23,0" size="22,22"/>
  </IMAGE>
  <IMAGE id="Hd" file="Header.png">
    <AREA id="brd" pos="0,0" size="39,92"/>
    <AREA id="bg" pos="5,3" size="20,27"/>
    <AREA id="pnAudioTitle" pos="40,75" size="83,17"/>
    <AREA id="btAbout" pos="40,0" size="20,74"/>
    <AREA id="btSheduler" pos="61,0" size="41,74"/>
    <AREA id="btTop" pos="103,0" size="41,74"/>
    <AREA id="btMin" pos="145,0" size="20,74"/>
    <AREA id="btFullScr" pos="166,0" size="41,74"/>
    <AREA id="btExit" pos="208,0" size="20,74"/>
  </IMAGE>
  <IMAGE id="Ft" file="Footer.png">
    <AREA id="bg" pos="0,0" size="24,23"/>
    <AREA id="VolBGfill" pos="25,9" size="12,14"/>
    <AREA id="VolBGfill2" pos="38,9" size="12,14"/>
    <AREA id="VolBGfill3" pos="51,9" size="12,14"/>
    <AREA id="VolThumb" pos="228,9" size="12,14"/>
    <AREA id="VolBG" pos="241,9" size="12,14"/>
    <AREA id="SeekBGfill" pos="141,0" size="24,23"/>
    <AREA id="SeekThumb" pos="166,0" size="14,23"/>
    <AREA id="SeekBG" pos="181,0" size="24,23"/>
    <AREA id="SeekHiTick" pos="206,7" size="1,2"/>
    <AREA id="SeekLoTick" pos="208,7" size="1,2"/>
    <AREA id="SeekChapter" pos="206,13" size="3,4"/>
    <AREA id="SeekBGfillPn" pos="141,0" size="8,23"/>
    <AREA id="Digits" pos="254,9" size="99,14"/>
    <AREA id="Digits_dur" pos="354,9" size="111,14"/>
    <AREA id="btOpen" pos="0,24" size="24,74"/>
    <AREA id="btRec" pos="25,24" size="49,74"/>
    <AREA id="btPlay" pos="75,0" size="65,98"/>
    <AREA id="btStop" pos="141,24" size="24,74"/>
    <AREA id="btFStep" pos="166,24" size="24,74"/>
    <AREA id="btFF" pos="191,24" size="49,74"/>
    <AREA id="btSubs" pos="241,24" size="49,74"/>
    <AREA id="btMute" pos="291,24" size="49,74"/>
    <AREA id="btSShot" pos="341,24" size="24,74"/>
    <AREA id="btVProps" pos="366,24" size="24,74"/>
    <AREA id="btInfo" pos="391,24" size="24,74"/>
    <AREA id="btPrefs" pos="416,24" size="24,74"/>
    <AREA id="btPlPrev" pos="441,24" size="24,74"/>
    <AREA id="btPlist" pos="466,0" size="65,98"/>
    <AREA id="btPlNext" pos="532,24" size="24,74"/>
  </IMAGE>
  <IMAGE id="Pl" file="Playlist.png">
    <AREA id="bg" pos="0,0" size="9,36"/>
    <AREA id="btAdd" pos="10,0" size="24,74"/>
    <AREA id="btRem" pos="35,0" size="24,74"/>
    <AREA id="btOpenIRE" pos="60,0" size="24,74"/>
    <AREA id="btRepeat" pos="85,0" size="49,74"/>
    <AREA id="btShuffle" pos="135,0" size="49,74"/>
    <AREA id="btSave" pos="185,0" size="24,74"/>
  </IMAGE>
  <!-- Bitmap digit fonts -->
  <FONT id="Digits" img="Ft.Digits" chars="1234567890 :-"/>
  <FONT id="Digits_dur" img="Ft.Digits_dur" chars="1234567890 :-/"/>
  <!-- Window parts -->
  <CTLDEF id="WndBorder" type="Panel" size="30,120" bg="Hd.brd" border_size="5,3,5,5" bgsplit_lt="5,5" bgsplit_rb="5,5"/>
  <CTLDEF id="Caption" type="Panel" size="400,27" bg="Hd.bg" bgsplit="5,5">
    <CONTROL type="Text" pos="70,0" size="-70,27" bg="Hd.bg" font="Verdana" fontsz="11" top_delta="3" bold="0" bgsplit="8,5" text="{TITLE}"/>
    <CONTROL type="GfxBtn" pos="2,0" size="20,24" img="HD.btAbout" link="App.About"/>
    <CONTROL type="GfxBtn" pos="26,0" size="20,24" img="HD.btSheduler" link="Application.Scheduler"/>
    <CONTROL type="GfxBtn" pos="50,0" size="20,24" img="HD.btTop" link="App.StayOnTop"/>
    <CONTROL type="GfxBtn" pos="-70,0" size="20,24" img="HD.btMin" link="App.Minimize"/>
    <CONTROL type="GfxBtn" pos="-46,0" size="20,24" img="HD.btFullScr" link="Window.FullScreen"/>
    <CONTROL type="GfxBtn" pos="-22,0" size="20,24" img="HD.btExit" link="App.Exit"/>
  </CTLDEF>
  <CTLDEF id="CtlPanel" type="Panel" size="400,72" bg="Ft.bg" bgsplit="10,10">
    <CONTROL type="Text" pos="280,45" size="54,13" bg="Ft.bg" link="Position.Switch" font="Digits" text=" {POS}"/>
    <CONTROL type="Text" pos="334,45" size="58,13" bg="Ft.bg" link="Position.Switch" font="Digits_dur" text="/{DUR}"/>
    <CONTROL type="Seeker" pos="1,5" size="-1,25" bg="Ft.SeekBG" bgfill="Ft.SeekBGfill" thumb="Ft.SeekThumb" lotick="Ft.SeekLoTick" hitick="Ft.SeekHiTick" chapter="Ft.SeekChapter" bgsplit="13,6" OpeningPos="15" OpeningHeight="5" ticks_ypos="9" chapter_pos="-1,15" digits_ypos="0" sliderovertext="1" digits_xpos="-11" digits_xpos_long="-14"/>
    <CONTROL type="Panel" pos="1,15" size="6,15" bg="Ft.bg" bgsplit="2,2"/>
    <CONTROL type="Slider" pos="198,46" size="78,14" bg="Ft.VolBG" bgfill="Ft.VolBGfill" bgfill2="Ft.VolBGfill2" bgfill3="Ft.VolBGfill3" thumb="Ft.VolThumb" bgsplit="6,19"/>
    <CONTROL type="GfxBtn" pos="8,40" size="24,24" img="FT.btOpen" link="PlayList.OpenFiles"/>
    <CONTROL type="GfxBtn" pos="38,36" size="32,32" img="FT.btPlay" link="App.SuperPlay"/>
    <CONTROL type="GfxBtn" pos="76,40" size="24,24" img="FT.btFStep" link="Player.FrameStep"/>
    <CONTROL type="GfxBtn" pos="106,40" size="24,24" img="FT.btFF" link="Player.SpeedPlay"/>
    <CONTROL type="GfxBtn" pos="139,40" size="24,24" img="FT.btSubs" link="Subtitles.Show"/>
    <CONTROL type="GfxBtn" pos="165,40" size="24,24" img="FT.btMute" link="Audio.Mute"/>
    <CONTROL type="GfxBtn" pos="-189,40" size="24,24" img="FT.btSShot" link="Player.ScreenShot"/>
    <CONTROL type="GfxBtn" pos="-163,40" size="24,24" img="FT.btVProps" link="Window.VideoProps"/>
    <CONTROL type="GfxBtn" pos="-130,40" size="24,24" img="FT.btPrefs" link="App.Prefs"/>
    <CONTROL type="GfxBtn" pos="-100,40" size="24,24" img="FT.btPlPrev" link="PlayList.Prev"/>
    <CONTROL type="GfxBtn" pos="-70,36" size="32,32" img="FT.btPlist" link="Window.PlayList"/>
    <CONTROL type="GfxBtn" pos="-32,40" size="24,24" img="FT.btPlNext" link="PlayList.Next"/>
  </CTLDEF>
  <CTLDEF id="PListPanel" type="Panel" size="300,36" bg="Pl.bg" bgsplit="2,2" durbold="0" font="Segoe UI" fontsz="10" linespacing="6" textoutadd="0" bmkmarkerpos="4">
    <CONTROL type="GfxBtn" pos="6,6" size="24,24" img="PL.btAdd" link="PList.AddFiles"/>
    <CONTROL type="GfxBtn" pos="32,6" size="24,24" img="PL.btRem" link="PList.Remove"/>
    <CONTROL type="GfxBtn" pos="58,6" size="24,24" img="PL.btRepeat" link="PList.Repeat"/>
    <CONTROL type="GfxBtn" pos="84,6" size="24,24" img="PL.btShuffle" link="PList.Shuffle"/>
    <CONTROL type="GfxBtn" pos="110,6" size="24,24" img="PL.btSave" link="PList.Save"/>
  </CTLDEF>
</SKIN>
)";
  return x;
}

// --- a stored zip with fixed dates ---
void Put16(std::string& s, unsigned v) { s += char(v & 255); s += char((v >> 8) & 255); }
// Low half first, so the number comes out little-endian: 0x04034b50 is written as the bytes 50 4B
// 03 04. Only the lowest 32 bits of v are kept.
void Put32(std::string& s, unsigned long v) { Put16(s, unsigned(v & 0xFFFF)); Put16(s, unsigned(v >> 16)); }

// `body` collects each member's header and data while `dir` collects the matching directory
// entries. Both list the members in the given order, and the archive is the body, the directory
// and the end record.
std::string Zip(const std::vector<std::pair<std::string, std::string>>& members) {
  std::string body, dir;
  // The date packs the years since 1980 above bit 9, the month from bit 5 and the day below: 44 *
  // 512 + 32 + 1 = 22561. Month and day count from 1, so they must not be zero.
  const unsigned dosTime = 0, dosDate = (2024 - 1980) << 9 | 1 << 5 | 1;
  for (const auto& [name, data] : members) {
    const unsigned long crc = crc32(0L, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
    // Taken before the header is appended, because the directory entry has to point at the start
    // of that header.
    const unsigned long offset = body.size();
    Put32(body, 0x04034b50); Put16(body, 10); Put16(body, 0); Put16(body, 0);
    Put16(body, dosTime); Put16(body, dosDate);
    // The size is written twice, as packed and unpacked size. They are equal because the members
    // are stored uncompressed.
    Put32(body, crc); Put32(body, data.size()); Put32(body, data.size());
    Put16(body, unsigned(name.size())); Put16(body, 0);
    body += name;
    body += data;
    Put32(dir, 0x02014b50); Put16(dir, 20); Put16(dir, 10); Put16(dir, 0); Put16(dir, 0);
    Put16(dir, dosTime); Put16(dir, dosDate);
    Put32(dir, crc); Put32(dir, data.size()); Put32(dir, data.size());
    Put16(dir, unsigned(name.size())); Put16(dir, 0); Put16(dir, 0); Put16(dir, 0); Put16(dir, 0);
    Put32(dir, 0); Put32(dir, offset);
    dir += name;
  }
  std::string end;
  Put32(end, 0x06054b50); Put16(end, 0); Put16(end, 0);
  Put16(end, unsigned(members.size())); Put16(end, unsigned(members.size()));
  // The directory directly follows the body, so the body's size is also the directory's offset.
  // Anything put between or before them would make the offsets wrong.
  Put32(end, dir.size()); Put32(end, body.size()); Put16(end, 0);
  return body + dir + end;
}

// Writes the bytes unchanged in binary mode, replacing a file that is already there. Returns false
// if it cannot be opened, written in full or closed.
bool WriteFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands first so that the file is closed even after a short write. Its result counts
  // because buffered bytes may only reach the disk then.
  return std::fclose(f) == 0 && ok;
}

// Builds one skin from its palette and colour maps, writes the loose files and then the archive.
// Returns false at the first file that cannot be written.
bool MakeSkin(const std::string& out, const std::string& zipName, const std::string& looseDir, bool audio) {
  Palette pal;
  // Only the three accent shades differ. They must be set before any picture is drawn, since the
  // drawing functions take their colours from pal.
  if (audio) {
    // The audio skin: the same pieces with a warmer accent.
    pal.accent = Hex(0x1FB8A6);
    pal.accentHi = Hex(0x4FD6C6);
    pal.accentLo = Hex(0x15897C);
  }
  ColorMaps maps;
  maps.kqCaption = {0xE9ECF0, 0x8A919C};
  maps.pl = {0x15171C, 0xC9CED6, 0x5AA2FF, 0x2A3550, 0x9CA3AE, 0xD05858, 0x8FB3E8,
             0xF0A030, 0xFFC860, 0x2A2E37, 0x9CA3AE, 0x7FC8B8};
  // Entry 2 of the list is the one that follows the skin's accent; the others are common to both
  // skins.
  if (audio) maps.pl[2] = 0x3CD0BE;
  maps.osd = {0xFFFFFF, 0x15171C, 0x000000, 0x0C0D10, 0x3D8BFD};
  // Background, text, disabled text, selection frame, selected text, selection fill, separator.
  maps.menu = {0x1F2229, 0xE9ECF0, 0x6B7280, 0x3D8BFD, 0xFFFFFF, 0x2A3550, 0x343A46};
  maps.timeline = {0x5A6170, 0xE5484D};
  maps.hint = {0x22262E, 0x3A404C, 0xFFFFFF};
  // The full-screen browsers, row by row: selected text; folder and file text; the selection with and
  // without the focus; file list and drive list grounds with and without the focus; form; button,
  // its text and its ground under the mouse; path bar and its text; fixed, removable and CD drives.
  maps.fod = {0xFFFFFF, 0xF0A030, 0xE9ECF0, 0x3D8BFD, 0x2F3540, 0x1F2229, 0x1F2229, 0x1A1D23, 0x1A1D23,
              0x15171C, 0x2A2E37, 0xE9ECF0, 0x3D8BFD, 0x23272F, 0xC3C8D0, 0xE9ECF0, 0x5AA2FF, 0xF0A030};
  // The logo and the preview take this colour from the same entry that goes into Color.png, so the
  // logo's background blends into the idle video area.
  const Rgb idle = Hex(maps.osd[4]);  // the idle video area ("Color.OSD" row 4)
  const Img logo = Logo(pal, idle), color = ColorPicture(pal, maps), menu = MenuPicture(pal), hint = HintPicture(pal);
  const Img header = HeaderPicture(pal), footer = FooterPicture(pal), playlist = PlaylistPicture(pal);
  // Needs the finished header, footer and logo, since it copies pieces out of them.
  const Img preview = Preview(pal, header, footer, logo, idle);
  const std::string info = std::string("\xEF\xBB\xBF") + "SkinTitle=" + (audio ? "Rurez Audio" : "Rurez") +
                           "\r\nSkinAuthor=The KQ team\r\nSkinVer=4.9.2\r\nSkinWWW=\r\n"
                           "SkinCmt=Flat dark skin drawn for KQ\r\nSkinAudio=" + (audio ? "1" : "0") + "\r\n";
  // The order here is the order in the archive. The same bytes go to the loose files, so both
  // forms of the skin agree.
  const std::vector<std::pair<std::string, std::string>> members = {
      {"interface.xml", Xml(audio)}, {"SkinInfo.txt", info},         {"preview.png", preview.Png()},
      {"logo.png", logo.Png()},      {"Color.png", color.Png()},     {"menu.png", menu.Png()},
      {"hint.png", hint.Png()},      {"Header.png", header.Png()},   {"Footer.png", footer.Png()},
      {"Playlist.png", playlist.Png()}};
  // The result is not looked at because the folder may already exist from an earlier run. If it
  // really cannot be made, WriteFile fails next and reports it.
  mkdir(looseDir.c_str(), 0755);
  for (const auto& [name, data] : members)
    if (!WriteFile(looseDir + "/" + name, data)) return false;
  // The archive comes last, so it is only written once every loose file has been.
  return WriteFile(out + "/" + zipName, Zip(members));
}

}  // namespace

// Exit codes: 0 when both skins are written, 1 when a file cannot be written, 2 for a wrong number
// of arguments.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: SkinArt OUTDIR\n");
    return 2;
  }
  const std::string out = argv[1];
  // Must come before MakeSkin, because mkdir makes one level only and the loose folders lie inside
  // this one. The folder above OUTDIR has to exist already.
  mkdir(out.c_str(), 0755);
  // If the first skin fails, the second is not attempted.
  if (!MakeSkin(out, "DEFNEWSKIN.zip", out + "/rurez", false) ||
      !MakeSkin(out, "Rurez Audio.kqs", out + "/audio", true)) {
    std::fprintf(stderr, "SkinArt: cannot write to %s\n", out.c_str());
    return 1;
  }
  return 0;
}
