#include "preview/svg_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "conversion/file_replace.h"
#include "conversion/utf8.h"

namespace quarvel::preview {
namespace {

// Uses to_chars because it writes a point as the decimal mark in every locale, which SVG requires.
void AppendNumber(std::string& out, double value) {
  // NaN and infinity would be written as words, which are no SVG numbers.
  if (!std::isfinite(value)) value = 0;
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  // "12.50" as "12.5", "3.00" as "3".
  while (text.ends_with('0')) text.remove_suffix(1);
  // The point stops the removal of zeros, so "100.00" becomes "100." and then "100", not "1".
  if (text.ends_with('.')) text.remove_suffix(1);
  // A tiny negative such as -0.004 is rounded to "-0.00" and trimmed to "-0".
  if (text == "-0") text = "0";
  out += text;
}

void Attribute(std::string& out, std::string_view name, double value) {
  out += ' ';
  out += name;
  out += "=\"";
  AppendNumber(out, value);
  out += '"';
}

// Only the value is escaped; the name goes out as it is and must already be a valid attribute
// name.
void Attribute(std::string& out, std::string_view name, std::string_view value) {
  out += ' ';
  out += name;
  out += "=\"";
  out += XmlText(value);
  out += '"';
}

// An opaque colour as #rrggbb, a translucent one as rgba(): ImageMagick's
// own renderer draws fill-opacity and stroke-opacity as opaque, and the
// alpha of an rgba() colour as browsers and librsvg do.
std::string ColourText(const Colour& colour) {
  if (colour.alpha >= 1) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", colour.r, colour.g, colour.b);
    return buffer;
  }
  std::string text = "rgba(" + std::to_string(colour.r) + "," + std::to_string(colour.g) + "," +
                     std::to_string(colour.b) + ",";
  AppendNumber(text, std::clamp(colour.alpha, 0.0, 1.0));
  return text + ")";
}

void Paint(std::string& out, std::string_view what, const std::optional<Colour>& colour) {
  Attribute(out, what, colour ? ColourText(*colour) : "none");
}

struct ShapeWriter {
  std::string& out;

  void operator()(const RectShape& rect) const {
    out += "<rect";
    Attribute(out, "x", rect.x);
    Attribute(out, "y", rect.y);
    Attribute(out, "width", rect.width);
    Attribute(out, "height", rect.height);
    Paint(out, "fill", rect.fill);
    Paint(out, "stroke", rect.stroke);
    if (rect.stroke) Attribute(out, "stroke-width", rect.stroke_width);
    out += "/>\n";
  }
  void operator()(const CircleShape& circle) const {
    out += "<circle";
    Attribute(out, "cx", circle.cx);
    Attribute(out, "cy", circle.cy);
    Attribute(out, "r", circle.radius);
    Paint(out, "fill", circle.fill);
    Paint(out, "stroke", circle.stroke);
    if (circle.stroke) Attribute(out, "stroke-width", circle.stroke_width);
    out += "/>\n";
  }
  void operator()(const LineShape& line) const {
    out += "<line";
    Attribute(out, "x1", line.x1);
    Attribute(out, "y1", line.y1);
    Attribute(out, "x2", line.x2);
    Attribute(out, "y2", line.y2);
    Paint(out, "stroke", line.colour);
    Attribute(out, "stroke-width", line.width);
    out += "/>\n";
  }
  void operator()(const TextShape& text) const {
    out += "<text";
    Attribute(out, "x", text.x);
    Attribute(out, "y", text.y);
    Attribute(out, "font-size", text.size);
    Paint(out, "fill", text.colour);
    // Said outright: some renderers (ImageMagick's own) draw text with a
    // stroke of their own choosing where none is set, over the glyphs.
    Paint(out, "stroke", std::nullopt);
    if (text.anchor != TextAnchor::kStart) {
      Attribute(out, "text-anchor", text.anchor == TextAnchor::kMiddle ? "middle" : "end");
    }
    if (text.bold) Attribute(out, "font-weight", "bold");
    out += '>';
    out += XmlText(text.text);
    out += "</text>\n";
  }
};

// The length of the UTF-8 sequence at `text[at]`, or 0 when it is broken
// or names no character XML allows.
std::size_t Utf8Length(std::string_view text, std::size_t at) {
  const Utf8Sequence sequence = DecodeUtf8(text, at);
  // Both codes can be encoded in UTF-8, yet XML 1.0 excludes them.
  return sequence.code == 0xFFFE || sequence.code == 0xFFFF ? 0 : sequence.length;
}

}  // namespace

std::string XmlText(std::string_view text) {
  std::string out;
  // Each input byte gives at least one output byte, or is copied, so this is a lower bound;
  // escapes make the text longer.
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default: {
        const std::size_t length = Utf8Length(text, at);
        // The cast matters where char is signed: a lead byte such as 0xC3 would otherwise count as
        // below 0x20. Tabs and line breaks are replaced too. Just one byte is passed over, so a
        // good character after a broken one survives: 0xC3 followed by "A" gives "?A".
        if (length == 0 || static_cast<unsigned char>(c) < 0x20) {
          out += '?';
          ++at;
          continue;
        }
        out.append(text.substr(at, length));
        at += length;
        continue;
      }
    }
    ++at;
  }
  return out;
}

std::string DrawingToSvg(const Drawing& drawing) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"";
  Attribute(out, "width", drawing.width);
  Attribute(out, "height", drawing.height);
  // The viewBox repeats the size, so one drawing unit is one SVG pixel and the picture can still
  // be scaled.
  out += " viewBox=\"0 0 ";
  AppendNumber(out, drawing.width);
  out += ' ';
  AppendNumber(out, drawing.height);
  out += "\" font-family=\"sans-serif\">\n";
  for (const Shape& shape : drawing.shapes) std::visit(ShapeWriter{out}, shape);
  out += "</svg>\n";
  return out;
}

std::string PictureToSvg(const MapPicture& picture) {
  return DrawingToSvg(DrawMapPicture(picture));
}

void SavePreviewSvg(platform::FileSystem& files, const MapPicture& picture,
                    const std::filesystem::path& destination) {
  ReplaceFileWithText(files, PictureToSvg(picture), destination);
}

}  // namespace quarvel::preview
