// lanternslide-tool demo-media OUTDIR: draws and synthesises the media of the
// demo screensaver (pictures with English and Chinese captions, a splash, a
// tiled background, two short melodies, one picture sound, a preview, a
// banner and a readme) and writes OUTDIR/demo.ini for `pack`.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tools/Command.h"
#include "tools/Options.h"

namespace ls::tool {
namespace {

namespace fs = std::filesystem;
constexpr double kPi = 3.14159265358979323846;

// A cairo image to draw a picture on (RGB24: bytes B, G, R, X, as libjpeg's
// JCS_EXT_BGRX reads them).
class Canvas {
 public:
  // Owns one w x h RGB24 surface and the cairo context drawing on it. The destructor releases the
  // context before the surface.
  Canvas(int w, int h)
      : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h)), cr_(cairo_create(surface_)) {}
  ~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  cairo_t* cr() { return cr_; }
  int Width() const { return cairo_image_surface_get_width(surface_); }
  int Height() const { return cairo_image_surface_get_height(surface_); }

  // Flushes first so that drawing still pending in cairo reaches pixel memory before libjpeg reads
  // it. Returns false when the file cannot be opened or closing it fails, which is where buffered
  // write errors surface.
  bool WriteJpeg(const std::string& path, int quality = 90) {
    cairo_surface_flush(surface_);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = Width();
    cinfo.image_height = Height();
    // Four bytes per pixel read as B, G, R and an ignored byte, the surface's own layout, so no
    // conversion pass is needed.
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    // Feeds one row per call. Rows are stride bytes apart, and cairo may pad them beyond 4 x
    // width.
    while (cinfo.next_scanline < cinfo.image_height) {
      JSAMPROW row = data + static_cast<size_t>(cinfo.next_scanline) * stride;
      jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(f) == 0;
  }

  // A 24-bit bottom-up Windows bitmap.
  bool WriteBmp(const std::string& path) {
    cairo_surface_flush(surface_);
    const int w = Width(), h = Height();
    // BMP rows are padded to a multiple of four bytes: width 5 gives 15 bytes, rounded up to 16,
    // and width 64 gives 192 with no padding.
    const int rowBytes = (w * 3 + 3) & ~3;
    const uint32_t dataSize = static_cast<uint32_t>(rowBytes) * h;
    std::string out;
    auto u16 = [&](uint16_t v) { out.push_back(char(v & 255)); out.push_back(char(v >> 8)); };
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 255)); };
    out += "BM";
    // File header: total size, two reserved words, and the pixel data offset of 54, which is 14
    // header bytes plus 40 info-header bytes. For the 64 x 64 tile the file is 54 + 12288 = 12342
    // bytes.
    u32(54 + dataSize); u16(0); u16(0); u32(54);
    // BITMAPINFOHEADER: size 40, positive height meaning bottom-up rows, one plane, 24 bits, no
    // compression, 3780 pixels per metre (about 96 per inch) both ways, no palette.
    u32(40); u32(w); u32(h); u16(1); u16(24); u32(0); u32(dataSize); u32(3780); u32(3780); u32(0); u32(0);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    // Bottom-up order stores the last surface row first. The first three bytes of each surface
    // pixel are already in BMP's B, G, R order.
    for (int y = h - 1; y >= 0; --y) {
      const unsigned char* p = data + static_cast<size_t>(y) * stride;
      for (int x = 0; x < w; ++x) out.append(reinterpret_cast<const char*>(p + 4 * x), 3);
      out.append(rowBytes - w * 3, '\0');
    }
    std::ofstream f(path, std::ios::binary);
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(f);
  }

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// Splits 0xRRGGBB into cairo's 0..1 channels, with alpha a.
void Rgb(cairo_t* cr, uint32_t rgb, double a = 1.0) {
  cairo_set_source_rgba(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0,
                        (rgb & 255) / 255.0, a);
}

// Fills the full-width band from y0 to y1. Each stop is an offset in [0, 1] along that band plus a
// 0xRRGGBB colour. The pattern can be destroyed after the fill because cairo_set_source keeps its
// own reference.
void VerticalGradient(cairo_t* cr, double y0, double y1, double w, std::vector<std::pair<double, uint32_t>> stops) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  for (auto [at, rgb] : stops)
    cairo_pattern_add_color_stop_rgb(g, at, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0,
                                     (rgb & 255) / 255.0);
  cairo_rectangle(cr, 0, y0, w, y1 - y0);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// Paints a disc of radius r that fades from alpha at the centre to transparent at the edge, a halo
// over whatever is below.
void Glow(cairo_t* cr, double x, double y, double r, uint32_t rgb, double alpha) {
  cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r);
  const double R = ((rgb >> 16) & 255) / 255.0, G = ((rgb >> 8) & 255) / 255.0, B = (rgb & 255) / 255.0;
  cairo_pattern_add_color_stop_rgba(g, 0, R, G, B, alpha);
  cairo_pattern_add_color_stop_rgba(g, 1, R, G, B, 0);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// One line of text with pango (Chinese falls back to a CJK font).
void Text(cairo_t* cr, const std::string& text, const std::string& font, double x, double y,
          uint32_t rgb, bool centred = false, double outline = 0) {
  // A fresh layout per call measures the line alone. Its pixel width centres it on x when centred
  // is set, and y is the top of the text.
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* desc = pango_font_description_from_string(font.c_str());
  pango_layout_set_font_description(layout, desc);
  pango_layout_set_text(layout, text.c_str(), -1);
  int tw = 0, th = 0;
  pango_layout_get_pixel_size(layout, &tw, &th);
  cairo_move_to(cr, centred ? x - tw / 2.0 : x, y);
  // The text's path is stroked in 60% black. cairo_stroke clears the path and the current point,
  // so the start is set again before the text is drawn over the outline.
  if (outline > 0) {
    pango_cairo_layout_path(cr, layout);
    Rgb(cr, 0x000000, 0.6);
    cairo_set_line_width(cr, outline);
    cairo_stroke(cr);
    cairo_move_to(cr, centred ? x - tw / 2.0 : x, y);
  }
  Rgb(cr, rgb);
  pango_cairo_show_layout(cr, layout);
  pango_font_description_free(desc);
  g_object_unref(layout);
}

// Sky above a horizon at 58% of the height, water below. Every generator in these scenes has a
// fixed seed, so each run draws the same picture.
void DrawLanterns(Canvas& c) {
  cairo_t* cr = c.cr();
  const double w = c.Width(), h = c.Height(), horizon = h * 0.58;
  VerticalGradient(cr, 0, horizon, w, {{0, 0x0b1030}, {0.7, 0x283a78}, {1, 0x6a4c7a}});
  VerticalGradient(cr, horizon, h, w, {{0, 0x2a2650}, {1, 0x070a1c}});
  Glow(cr, w * 0.78, h * 0.18, 90, 0xfff4d0, 0.35);
  Rgb(cr, 0xfff6dc);
  cairo_arc(cr, w * 0.78, h * 0.18, 42, 0, 2 * kPi);
  cairo_fill(cr);
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(0, 1);
  for (int i = 0; i < 26; ++i) {
    // Lanterns hang between 40 pixels above the horizon and 80 pixels from the top. For h = 1000
    // the horizon is 580, and y runs from 540 up to 80. s, the lantern width, is 10 to 32.
    const double x = u(rng) * w, y = horizon - 40 - u(rng) * (horizon - 120), s = 10 + u(rng) * 22;
    Glow(cr, x, y, s * 3.2, 0xff9a30, 0.45);
    Rgb(cr, 0xffb347);
    cairo_rectangle(cr, x - s / 2, y - s * 0.7, s, s * 1.4);
    cairo_fill(cr);
    Rgb(cr, 0xffe29a);
    cairo_rectangle(cr, x - s / 4, y - s * 0.4, s / 2, s * 0.8);
    cairo_fill(cr);
    // Reflection on the water.
    Glow(cr, x, 2 * horizon - y, s * 2.2, 0xff9a30, 0.18);
  }
  // Forty faint streaks, evenly spaced from 8 pixels below the horizon downwards, at random x with
  // lengths from 60 to 260.
  for (int i = 0; i < 40; ++i) {
    Rgb(cr, 0xffffff, 0.08);
    const double y = horizon + 8 + i * (h - horizon) / 40.0;
    cairo_rectangle(cr, u(rng) * w, y, 60 + u(rng) * 200, 2);
    cairo_fill(cr);
  }
}

// Five ridges, each a polygon from the bottom-left corner along 41 points to the bottom-right.
// Each later ridge sits 10% of the height lower, is darker, and is painted over the earlier ones.
void DrawMountains(Canvas& c) {
  cairo_t* cr = c.cr();
  const double w = c.Width(), h = c.Height();
  VerticalGradient(cr, 0, h, w, {{0, 0x3b5ba5}, {0.45, 0xf4a261}, {0.7, 0xf6d7a7}, {1, 0xf6d7a7}});
  Glow(cr, w * 0.5, h * 0.62, 220, 0xffe8a0, 0.7);
  const uint32_t layers[] = {0x8c6a8d, 0x6b4f7a, 0x4a3566, 0x2c1f45, 0x1a1330};
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int l = 0; l < 5; ++l) {
    const double base = h * (0.5 + l * 0.1);
    cairo_move_to(cr, 0, h);
    for (int x = 0; x <= 40; ++x) {
      const double px = x * w / 40;
      // An absolute sine makes peaks up to 80 pixels above the layer's base, with random jitter of
      // up to 25 pixels either way. The sine stretches wider for each lower layer.
      const double py = base - 80 * std::fabs(std::sin(px / (180.0 + 60 * l) + l)) - 25 * u(rng);
      cairo_line_to(cr, px, py);
    }
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    Rgb(cr, layers[l]);
    cairo_fill(cr);
  }
}

// Seventy translucent discs of radius 20 to 110, cycling through the eight colours, each with a
// white ring at 0.6 of its radius.
void DrawCircles(Canvas& c) {
  cairo_t* cr = c.cr();
  const double w = c.Width(), h = c.Height();
  VerticalGradient(cr, 0, h, w, {{0, 0x0f3d3e}, {1, 0x092327}});
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(0, 1);
  const uint32_t colours[] = {0xe63946, 0xf1c453, 0x2a9d8f, 0xe9c46a, 0xf4a261, 0xa8dadc, 0xff70a6, 0x70d6ff};
  for (int i = 0; i < 70; ++i) {
    const double x = u(rng) * w, y = u(rng) * h, r = 20 + u(rng) * 90;
    Rgb(cr, colours[i % 8], 0.75);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_fill(cr);
    Rgb(cr, 0xffffff, 0.5);
    cairo_set_line_width(cr, 3);
    cairo_arc(cr, x, y, r * 0.6, 0, 2 * kPi);
    cairo_stroke(cr);
  }
}

void DrawStars(Canvas& c) {
  cairo_t* cr = c.cr();
  const double w = c.Width(), h = c.Height();
  VerticalGradient(cr, 0, h, w, {{0, 0x020414}, {1, 0x10183a}});
  // Three wide translucent wavy strokes: the middle one green, the others blue, at widths 50, 38
  // and 26.
  for (int band = 0; band < 3; ++band) {
    cairo_move_to(cr, 0, h * (0.3 + band * 0.08));
    for (int x = 0; x <= 32; ++x)
      cairo_line_to(cr, x * w / 32, h * (0.3 + band * 0.08) + 60 * std::sin(x * 0.45 + band));
    Rgb(cr, band == 1 ? 0x6cf0b0 : 0x55c8f0, 0.25);
    cairo_set_line_width(cr, 50 - band * 12);
    cairo_stroke(cr);
  }
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(0, 1);
  for (int i = 0; i < 600; ++i) {
    // About 95 in 100 stars get radius 1.2 and the rest 2.8. All of them sit in the top 85% of the
    // height, above the dark ridge drawn last.
    const double r = u(rng) < 0.95 ? 1.2 : 2.8;
    Rgb(cr, 0xffffff, 0.5 + 0.5 * u(rng));
    cairo_arc(cr, u(rng) * w, u(rng) * h * 0.85, r, 0, 2 * kPi);
    cairo_fill(cr);
  }
  Rgb(cr, 0x05060c);
  cairo_move_to(cr, 0, h);
  for (int x = 0; x <= 20; ++x) cairo_line_to(cr, x * w / 20, h * 0.9 - 30 * std::fabs(std::sin(x * 1.3)));
  cairo_line_to(cr, w, h);
  cairo_fill(cr);
}

void DrawSails(Canvas& c) {
  cairo_t* cr = c.cr();
  const double w = c.Width(), h = c.Height();
  VerticalGradient(cr, 0, h * 0.5, w, {{0, 0x7ec8e3}, {1, 0xd9f1fa}});
  VerticalGradient(cr, h * 0.5, h, w, {{0, 0x1d6fa3}, {1, 0x0a3556}});
  for (int row = 0; row < 14; ++row) {
    const double y = h * 0.52 + row * h * 0.035;
    cairo_move_to(cr, 0, y);
    for (int x = 0; x <= 60; ++x) cairo_line_to(cr, x * w / 60, y + 6 * std::sin(x * 0.9 + row));
    Rgb(cr, 0xffffff, 0.25);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  }
  // Each boat is {x fraction, waterline y fraction, scale}, with s = scale x 160. The first boat's
  // hull is 224 pixels wide on top, 160 at the bottom and 32 deep, and its white sail peaks 208
  // pixels above the waterline.
  const double boats[][3] = {{0.25, 0.5, 1.0}, {0.6, 0.47, 0.6}, {0.8, 0.52, 0.8}};
  for (auto& b : boats) {
    const double x = b[0] * w, y = b[1] * h, s = b[2] * 160;
    Rgb(cr, 0x5a3a22);
    cairo_move_to(cr, x - s * 0.7, y);
    cairo_line_to(cr, x + s * 0.7, y);
    cairo_line_to(cr, x + s * 0.5, y + s * 0.2);
    cairo_line_to(cr, x - s * 0.5, y + s * 0.2);
    cairo_fill(cr);
    Rgb(cr, 0xfdfcf5);
    cairo_move_to(cr, x, y - s * 1.3);
    cairo_line_to(cr, x + s * 0.6, y - 5);
    cairo_line_to(cr, x, y - 5);
    cairo_fill(cr);
    Rgb(cr, 0xe63946);
    cairo_move_to(cr, x - 4, y - s * 1.1);
    cairo_line_to(cr, x - s * 0.45, y - 5);
    cairo_line_to(cr, x - 4, y - 5);
    cairo_fill(cr);
  }
  Glow(cr, w * 0.15, h * 0.15, 120, 0xfff8c0, 0.8);
}

// 22 stalks at random x, 14 to 40 pixels wide. Along each, a dark node band and a leaf curving
// from the right edge repeat every 110 to 170 pixels, starting at a random height within the top
// 120.
void DrawBamboo(Canvas& c) {
  cairo_t* cr = c.cr();
  const double w = c.Width(), h = c.Height();
  VerticalGradient(cr, 0, h, w, {{0, 0xe8f3d6}, {1, 0x9cc58a}});
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> u(0, 1);
  for (int i = 0; i < 22; ++i) {
    const double x = u(rng) * w, sw = 14 + u(rng) * 26, shade = u(rng);
    Rgb(cr, shade < 0.5 ? 0x3f7d3a : 0x2d5e2b, 0.6 + 0.4 * shade);
    cairo_rectangle(cr, x, 0, sw, h);
    cairo_fill(cr);
    for (double y = u(rng) * 120; y < h; y += 110 + u(rng) * 60) {
      Rgb(cr, 0x1e3f1c, 0.9);
      cairo_rectangle(cr, x - 2, y, sw + 4, 5);
      cairo_fill(cr);
      Rgb(cr, 0x4f9a45, 0.8);
      cairo_move_to(cr, x + sw, y);
      cairo_curve_to(cr, x + sw + 40, y - 30, x + sw + 90, y - 10, x + sw + 120, y + 10);
      cairo_curve_to(cr, x + sw + 80, y + 5, x + sw + 40, y + 10, x + sw, y);
      cairo_fill(cr);
    }
  }
}

// One demo picture: its file name and pixel size, the function that draws it, and the caption,
// font and transition values copied into its [Pictures] keys.
struct Scene {
  const char* file;
  int width, height;
  std::function<void(Canvas&)> draw;
  const char* caption;
  int captionPosition;
  const char* font;
  int fontSize;
  uint32_t colour;  // 0x00BBGGRR
  bool bold, italic;
  int transition;  // -1 random, else a style number
};

// Synthesised audio: 16-bit mono PCM.
struct Wave {
  // One channel at 22050 samples per second. Samples stay floats while notes are mixed and become
  // 16-bit only in Write.
  static constexpr int kRate = 22050;
  std::vector<float> samples;

  // Adds a note into the buffer, growing it to fit, so overlapping notes sum. The envelope reaches
  // full volume after 5 ms (t x 200 = 1 at 0.005 s), decays as exp(-t x decay) and fades out over
  // the last 25 ms. The tone is a fundamental plus second and third harmonics at 0.35 and 0.12.
  void Note(double start, double length, double freq, double volume, double decay) {
    const size_t from = static_cast<size_t>(start * kRate);
    const size_t count = static_cast<size_t>(length * kRate);
    if (samples.size() < from + count) samples.resize(from + count, 0.f);
    for (size_t i = 0; i < count; ++i) {
      const double t = double(i) / kRate;
      const double env = std::min(1.0, t * 200) * std::exp(-t * decay) * std::min(1.0, (length - t) * 40);
      const double s = std::sin(2 * kPi * freq * t) + 0.35 * std::sin(4 * kPi * freq * t) +
                       0.12 * std::sin(6 * kPi * freq * t);
      samples[from + i] += static_cast<float>(volume * env * s);
    }
  }

  // Writes a 44-byte RIFF/WAVE header, then the samples: PCM format 1, one channel, 22050 Hz,
  // 44100 bytes a second, 2-byte blocks, 16 bits. The RIFF size, 36 + data bytes, counts
  // everything after its own field.
  bool Write(const std::string& path) const {
    std::string out;
    auto u16 = [&](uint16_t v) { out.push_back(char(v & 255)); out.push_back(char(v >> 8)); };
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 255)); };
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out += "RIFF"; u32(36 + dataBytes); out += "WAVE";
    out += "fmt "; u32(16); u16(1); u16(1); u32(kRate); u32(kRate * 2); u16(2); u16(16);
    out += "data"; u32(dataBytes);
    for (float s : samples) {
      // Mixed notes can pass 1, so each sample is clamped, scaled to 30000 rather than 32767, and
      // stored as a little-endian two's-complement int16_t.
      const float c = std::max(-1.f, std::min(1.f, s));
      u16(static_cast<uint16_t>(static_cast<int16_t>(c * 30000)));
    }
    std::ofstream f(path, std::ios::binary);
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(f);
  }
};

double NoteFreq(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// A melody on a pentatonic scale with a soft bass, `beats` eighth notes long.
Wave Melody(const std::vector<int>& tune, const std::vector<int>& bass, double beat) {
  // Each tune slot starts one beat after the last and rings for 1.8 beats, so notes overlap. A 99
  // leaves its slot silent but keeps the timing. Bass notes start every four beats, 24 semitones
  // lower, and ring for 4.2 beats.
  Wave w;
  for (size_t i = 0; i < tune.size(); ++i)
    if (tune[i] != 99) w.Note(i * beat, beat * 1.8, NoteFreq(tune[i]), 0.28, 2.5);
  for (size_t i = 0; i < bass.size(); ++i)
    w.Note(i * beat * 4, beat * 4.2, NoteFreq(bass[i] - 24), 0.22, 1.2);
  return w;
}

// Three notes 0.12 s apart at 15, 19 and 22 semitones above A4, each a little shorter, so all of
// them end between 1.40 and 1.44 s.
Wave Chime() {
  Wave w;
  w.Note(0.0, 1.4, NoteFreq(15), 0.35, 3.0);
  w.Note(0.12, 1.3, NoteFreq(19), 0.3, 3.0);
  w.Note(0.24, 1.2, NoteFreq(22), 0.28, 3.0);
  return w;
}

// Nothing is quoted or escaped, so a value must fit on one line.
std::string IniLine(const std::string& key, const std::string& value) { return key + "=" + value + "\n"; }

int DemoMedia(const std::vector<std::string>& args) {
  std::string outDir;
  const OptionTable table(
      "demo-media",
      "Draws and synthesises the demo screensaver's media into OUTDIR and writes\n"
      "OUTDIR/demo.ini, the project file for `lanternslide-tool pack`.",
      {OptArg("OUTDIR", &outDir, "")});
  if (const auto exit = table.Parse(args)) return *exit;
  // Absolute, so every media path written into demo.ini is absolute whatever the working
  // directory.
  const fs::path out = fs::absolute(outDir);
  std::error_code ec;
  // An existing directory is not an error; only a real failure sets ec.
  fs::create_directories(out, ec);
  if (ec) {
    return table.Fail("cannot create " + out.string() + ": " + ec.message());
  }
  auto path = [&](const char* name) { return (out / name).string(); };
  // Collects every write's outcome. Each write sits before "&& ok", so it still runs after an
  // earlier failure, and a single failure is reported at the end.
  bool ok = true;

  // Captions mix English and Chinese in one line. The lantern caption's colour 0x9ae6ff means red
  // ff, green e6, blue 9a.
  const std::vector<Scene> scenes = {
      {"lanterns.jpg", 1600, 1000, DrawLanterns, "Lanterns over the lake · 湖上灯笼", 4, "Verdana", 20, 0x9ae6ff, true, false, 118},
      {"mountains.jpg", 1440, 1080, DrawMountains, "Mountains at dawn · 黎明的群山", 0, "Verdana", 22, 0xffffff, true, false, -1},
      {"garden.jpg", 1600, 900, DrawCircles, "A garden of colours · 色彩花园", 2, "Georgia", 22, 0xa0ffff, false, true, -1},
      {"stars.jpg", 1600, 1000, DrawStars, "Starry night · 星空", 1, "Verdana", 24, 0xffe0c0, true, false, -1},
      {"sails.jpg", 1200, 900, DrawSails, "Sails at sea · 海上的帆", 3, "Verdana", 20, 0xffffff, true, false, -1},
      {"bamboo.jpg", 1600, 1000, DrawBamboo, "Bamboo grove · 竹林", 5, "Verdana", 22, 0x204020, true, true, -1},
  };
  for (const Scene& s : scenes) {
    Canvas c(s.width, s.height);
    s.draw(c);
    // Each scene is drawn at its own size and saved as a JPEG at quality 90.
    ok = c.WriteJpeg(path(s.file)) && ok;
  }

  {  // Splash: the title on a dark field.
    Canvas c(1280, 800);
    DrawLanterns(c);
    // Painting 45% black over the lantern scene dims it. Both text lines are centred on x = 640,
    // half of 1280.
    Rgb(c.cr(), 0x000000, 0.45);
    cairo_paint(c.cr());
    Text(c.cr(), "lanternslide", "DejaVu Sans Bold 96", 640, 260, 0xffd27a, true, 4);
    Text(c.cr(), "幻灯片屏幕保护 · a picture screensaver", "DejaVu Sans 32", 640, 430, 0xffffff, true, 2);
    ok = c.WriteJpeg(path("splash.jpg")) && ok;
  }
  {  // Background: a small tile, repeated around the pictures.
    Canvas c(64, 64);
    Rgb(c.cr(), 0x141a2e);
    cairo_paint(c.cr());
    Rgb(c.cr(), 0x26304f);
    cairo_arc(c.cr(), 32, 32, 10, 0, 2 * kPi);
    cairo_fill(c.cr());
    Rgb(c.cr(), 0x1d2540);
    cairo_rectangle(c.cr(), 0, 0, 6, 6);
    cairo_fill(c.cr());
    ok = c.WriteBmp(path("background.bmp")) && ok;
  }
  {  // Preview for the display settings' box.
    Canvas c(152, 112);
    cairo_scale(c.cr(), 152.0 / 1600, 112.0 / 1000);
    DrawLanterns(c);
    ok = c.WriteJpeg(path("preview.jpg")) && ok;
  }
  {  // Banner of the settings dialog.
    Canvas c(480, 72);
    VerticalGradient(c.cr(), 0, 72, 480, {{0, 0x283a78}, {1, 0x0b1030}});
    // Centred on x = 240, half the banner's width.
    Text(c.cr(), "lanternslide demo · 演示", "DejaVu Sans Bold 26", 240, 14, 0xffd27a, true);
    ok = c.WriteJpeg(path("banner.jpg")) && ok;
  }
  {
    // Binary mode keeps the explicit \r\n line endings unchanged on every platform.
    std::ofstream f(path("readme.txt"), std::ios::binary);
    f << "lanternslide demo screensaver\r\n\r\n"
         "Six pictures drawn by the project itself, with captions in English and Chinese,\r\n"
         "two synthesised melodies and a chime.\r\n\r\n"
         "演示屏幕保护程序：六幅图画，中英文标题，两段合成的旋律。\r\n";
    ok = static_cast<bool>(f) && ok;
  }
  // Two melodies on the pentatonic scale (semitones from A4; 99 = rest).
  ok = Melody({-9, -7, -5, -2, 0, -2, -5, -7, -9, 99, -5, -2, 0, 3, 0, -2, -5, -7, -9, -7, -5, 99, -9, 99},
              {-9, -14, -16, -9, -14, -9}, 0.3)
           .Write(path("melody1.wav")) && ok;
  // Second melody: 24 slots of 0.27 s each. The last bass note starts at 5.4 s and rings for 1.134
  // s, so the file is about 6.53 s long.
  ok = Melody({3, 0, -2, 0, 3, 5, 3, 0, -2, -5, -2, 0, -2, -5, -7, 99, -5, -2, 0, -2, -5, -7, -9, 99},
              {-9, -4, -7, -9, -4, -9}, 0.27)
           .Write(path("melody2.wav")) && ok;
  ok = Chime().Write(path("chime.wav")) && ok;
  // Any failed write stops the command here, with exit code 1, before demo.ini is written.
  if (!ok) {
    return table.Fail("could not write the media into " + out.string());
  }

  std::string ini;
  // The project file's sections and keys, with every media path absolute. The key names are kept
  // exactly as written here.
  ini += "[Identify]\n" + IniLine("Id", "lanternslide-demo-1");
  ini += "[CustomizePreviewDlg]\n" + IniLine("PreviewImage", path("preview.jpg"));
  ini += "[CustomizeSettingDlg]\n" + IniLine("BannerFile", path("banner.jpg")) +
         IniLine("TxtFile", path("readme.txt")) + IniLine("ScreensaverName", "lanternslide demo") +
         IniLine("Authos", "The lanternslide authors") + IniLine("Compans", "lanternslide");
  ini += "[Transition]\n" + IniLine("TransitionStep", "2");
  ini += "[ExitOption]\n" + IniLine("ExitOnMouseMove", "1") + IniLine("ExitOnMouseClick", "1") +
         IniLine("ExitOnKeyPress", "1");
  ini += "[Splash]\n" + IniLine("SplashScreenImage", path("splash.jpg")) + IniLine("SplashInterval", "3") +
         IniLine("SplashFadeOut", "1") + IniLine("SplashFullScreen", "1");
  ini += "[Background]\n" + IniLine("BackgroundMod", "2") + IniLine("BackgroundColor", "0") +
         IniLine("BackgroundImage", path("background.bmp")) + IniLine("BackgroundImageMode", "1");
  ini += "[Music]\n" + IniLine("MusicCount", "2") + IniLine("PlayMusicOrder", "1") +
         IniLine("PlayMusicLoop", "1") + IniLine("PlayMusicInterval", "2");
  ini += "[Musics]\n" + IniLine("Music1", path("melody1.wav")) + IniLine("Music2", path("melody2.wav"));
  // ImageCount follows the scenes table, which has 6 entries here.
  ini += "[Picture]\n" + IniLine("ImageCount", std::to_string(scenes.size())) +
         IniLine("ShowImageRandomly", "0") + IniLine("ClearOldImage", "0");
  ini += "[Pictures]\n";
  for (size_t i = 0; i < scenes.size(); ++i) {
    const Scene& s = scenes[i];
    // Picture keys count from 0: File0 is lanterns.jpg and File2 is garden.jpg.
    const std::string k = "File" + std::to_string(i);
    ini += IniLine(k, path(s.file));
    ini += IniLine(k + "Size", "3");
    ini += IniLine(k + "SceneDuration", "4");
    // Only the third picture, garden.jpg, gets the chime; the others get an empty value.
    ini += IniLine(k + "Sound", i == 2 ? path("chime.wav") : "");
    ini += IniLine(k + "ShowCaption", "1");
    ini += IniLine(k + "Caption", s.caption);
    ini += IniLine(k + "CaptionShadow", "1");
    ini += IniLine(k + "CaptionPosition", std::to_string(s.captionPosition));
    ini += IniLine(k + "CaptionX", "10");
    ini += IniLine(k + "CaptionY", "10");
    ini += IniLine(k + "CaptionFontName", s.font);
    ini += IniLine(k + "CaptionFontSize", std::to_string(s.fontSize));
    // The 0x00BBGGRR colour goes out in decimal: 0xffffff gives 16777215, and 0x9ae6ff gives
    // 10151679.
    ini += IniLine(k + "FontColor", std::to_string(s.colour));
    ini += IniLine(k + "FfsBold", s.bold ? "1" : "0");
    ini += IniLine(k + "FfsItalic", s.italic ? "1" : "0");
    ini += IniLine(k + "FfsUnderline", "0");
    ini += IniLine(k + "FfsStrikeOut", "0");
    // -1 for every picture but the first, which uses style 118.
    ini += IniLine(k + "TransitionMode", std::to_string(s.transition));
  }
  std::ofstream f(path("demo.ini"), std::ios::binary);
  f << ini;
  // Checked after writing, so a failure to open or write demo.ini gives exit code 1.
  if (!f) {
    return table.Fail("could not write " + path("demo.ini"));
  }
  // On success the only line on standard output is demo.ini's full path.
  std::printf("%s\n", path("demo.ini").c_str());
  return 0;
}

}  // namespace

// The static registration object adds the command to Commands() during static initialisation,
// before the tool's main looks it up by name.
LS_TOOL_COMMAND(demo_media, "demo-media", "draw and synthesise the demo screensaver's media and project file",
                DemoMedia);

}  // namespace ls::tool
