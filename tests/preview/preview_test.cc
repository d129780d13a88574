// The preview: what it keeps of a map, the shapes it draws, and its SVG
// file, which must be well-formed XML whatever the map holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <type_traits>

#include "conversion/conversion_error.h"
#include "conversion/summary_lines.h"
#include "preview/svg_writer.h"
#include "tests/conversion/pass_runner.h"
#include "tests/preview/xml_check.h"

namespace quarvel::preview {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ScratchDir;
using testing::Session;

std::size_t Occurrences(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

template <typename T>
std::size_t CountRole(const Drawing& drawing, std::string_view role) {
  return static_cast<std::size_t>(
      std::count_if(drawing.shapes.begin(), drawing.shapes.end(), [&](const Shape& shape) {
        const T* typed = std::get_if<T>(&shape);
        return typed != nullptr && typed->role == role;
      }));
}

void ExpectWellFormed(const fs::path& file) {
  const int status = testing::XmlLint(file);
  if (status == -1) return;  // no xmllint here
  EXPECT_EQ(status, 0) << ReadFile(file).substr(0, 2000);
}

MapPicture PictureOf(const fs::path& level) {
  MapPicture picture(level.stem().string());
  Session session;
  EXPECT_FALSE(session.Open(level, &picture));
  return picture;
}

fs::path Example(const std::string& name) {
  return testing::SourceDir() / "examples" / name / (name + ".level");
}

TEST(PreviewTest, TheDuelShowsWhatItsScriptHolds) {
  const MapPicture picture = PictureOf(Example("Duel"));
  ASSERT_EQ(picture.start_points().size(), 2u);
  EXPECT_EQ(picture.start_points()[0].slot, 0);
  // The western mothership, Homeworld X -5000 + sphere, in Homeworld 2 units.
  EXPECT_LT(picture.start_points()[0].at.x, 0);
  EXPECT_EQ(picture.count(ResourceKind::kAsteroid), 5u);
  EXPECT_EQ(picture.count(ResourceKind::kDustCloud), 2u);
  EXPECT_EQ(picture.count(ResourceKind::kNebula), 1u);
  EXPECT_EQ(picture.items().size(), 8u);
  ASSERT_TRUE(picture.world_bounds());
  EXPECT_FALSE(picture.binned());

  const Drawing drawing = DrawMapPicture(picture);
  // Each view shows every start point, every item and the frame.
  EXPECT_EQ(CountRole<CircleShape>(drawing, "start-point"), 4u);
  EXPECT_EQ(CountRole<TextShape>(drawing, "player-number"), 4u);
  EXPECT_EQ(CountRole<CircleShape>(drawing, "asteroid"), 10u);
  EXPECT_EQ(CountRole<CircleShape>(drawing, "dust-cloud"), 4u);
  EXPECT_EQ(CountRole<CircleShape>(drawing, "nebula"), 2u);
  EXPECT_EQ(CountRole<RectShape>(drawing, "world-bounds"), 2u);
  EXPECT_EQ(CountRole<LineShape>(drawing, "scale-bar"), 3u);
}

// The legend's texts, in drawing order.
std::vector<std::string> LegendTexts(const Drawing& drawing) {
  std::vector<std::string> texts;
  for (const Shape& shape : drawing.shapes) {
    const auto* text = std::get_if<TextShape>(&shape);
    if (text != nullptr && text->role == "legend") texts.push_back(text->text);
  }
  return texts;
}

// A map of two players, the first one's mothership at the origin.
fs::path MothershipAtTheOrigin(const ScratchDir& dir) {
  using testing::CrLf;
  using testing::WriteFile;
  WriteFile(dir / "m0.missphere",
            CrLf({"Ships     ,0,0,0,90,R1,Mothership,1,NULL_FORMATION|?|?,0,?"}));
  WriteFile(dir / "m1.missphere",
            CrLf({"Ships     ,100,0,0,90,R2,Mothership,1,NULL_FORMATION|?|?,0,?"}));
  WriteFile(dir / "res.missphere",
            CrLf({"Resources    Asteroid,100,200,-50,Cylinder,A.dist,40,0,0,0,0,0,?"}));
  WriteFile(
      dir / "origin.level",
      CrLf({"MissionSphere    -1,?,ResourceSphere,0,0,0,30000,0,res.missphere,?",
            "MissionSphere    0,R1,Mothership,0,0,0,30000,0,m0.missphere,0",
            "MissionSphere    1,R2,Mothership,1000,0,0,30000,0,m1.missphere,0",
            // Bounds around it all, neither far larger nor smaller.
            "smUniverseSizeX    2000", "smUniverseSizeY    2000", "smUniverseSizeZ    2000"}));
  return dir / "origin.level";
}

// The legend shows the Open's own summary, line for line, and nothing
// more when every player has its marker: a mothership at the origin too.
class PreviewLegendTest : public ::testing::TestWithParam<std::string> {};

TEST_P(PreviewLegendTest, ShowsTheSummaryOfThatOpen) {
  ScratchDir dir;
  const fs::path level = GetParam() == "origin" ? MothershipAtTheOrigin(dir) : Example(GetParam());
  MapPicture picture(level.stem().string());
  Session session;
  ASSERT_FALSE(session.Open(level, &picture));
  ASSERT_EQ(session.summary.size(), 4u);
  EXPECT_EQ(LegendLines(picture), session.summary);
  const Drawing drawing = DrawMapPicture(picture);
  EXPECT_EQ(LegendTexts(drawing), session.summary);
  EXPECT_EQ(CountRole<CircleShape>(drawing, "start-point"), 2 * picture.start_points().size());
}

INSTANTIATE_TEST_SUITE_P(Maps, PreviewLegendTest,
                         ::testing::Values("Duel", "Triangle", "Outpost", "origin"));

// Filled, each example's picture draws every object its script holds (a
// cloud and its paired asteroid as two), and its legend is the summary's
// five lines, which count the volumes and the objects they placed.
class PreviewFilledTest : public ::testing::TestWithParam<std::string> {};

TEST_P(PreviewFilledTest, DrawsEveryObjectAndTheSummaryOfThatOpen) {
  const fs::path level = Example(GetParam());
  MapPicture picture(level.stem().string(), true);
  Session session;
  session.options.fill = true;
  ASSERT_FALSE(session.Open(level, &picture));
  ASSERT_EQ(session.summary.size(), 5u);
  EXPECT_EQ(LegendLines(picture), session.summary);
  const Drawing drawing = DrawMapPicture(picture);
  EXPECT_EQ(LegendTexts(drawing), session.summary);
  const std::string script = session.Script();
  const std::size_t asteroids =
      Occurrences(script, "  addAsteroid(") + Occurrences(script, "  addPebble(");
  const std::size_t clouds = Occurrences(script, "  addDustCloud(");
  EXPECT_EQ(picture.count(ResourceKind::kAsteroid), asteroids);
  EXPECT_EQ(picture.count(ResourceKind::kDustCloud), clouds);
  EXPECT_EQ(CountRole<CircleShape>(drawing, "asteroid"), 2 * asteroids);
  EXPECT_EQ(CountRole<CircleShape>(drawing, "dust-cloud"), 2 * clouds);
  // A cloud and its paired asteroid are one object: as many as the asteroid lines.
  EXPECT_EQ(picture.objects_placed(), static_cast<std::int64_t>(asteroids));
}

INSTANTIATE_TEST_SUITE_P(Maps, PreviewFilledTest, ::testing::Values("Duel", "Triangle", "Outpost"));

// A start point that a view has no place for gets no marker there; the
// legend still counts its player, and says apart how many have none.
struct UnmarkedCase {
  const char* name;
  std::vector<Hw2Position> starts;
  bool binned;
  std::size_t markers;             // over both views
  std::vector<std::string> notes;  // below the legend's lines, one a line
};

class PreviewMarkerTest : public ::testing::TestWithParam<UnmarkedCase> {};

TEST_P(PreviewMarkerTest, TheLegendSaysHowManyPlayersHaveNoMarker) {
  const UnmarkedCase& param = GetParam();
  MapPicture picture(param.name);
  for (std::size_t k = 0; k < param.starts.size(); ++k) {
    picture.OnStartPoint(static_cast<int>(k), param.starts[k]);
  }
  const std::size_t resources = param.binned ? kMaxKeptItems + 1 : 3;
  for (std::size_t k = 0; k < resources; ++k) {
    picture.OnResource(ResourceKind::kAsteroid, {static_cast<double>(k % 100), 0, 1}, 10);
  }
  picture.OnWorldBounds({1000, 1000, 1000});
  const Drawing drawing = DrawMapPicture(picture);
  EXPECT_EQ(CountRole<CircleShape>(drawing, "start-point"), param.markers);
  std::vector<std::string> expected =
      SummaryLines(param.starts.size(), {static_cast<int>(resources), 0, 0});
  expected.insert(expected.end(), param.notes.begin(), param.notes.end());
  EXPECT_EQ(LegendTexts(drawing), expected);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kFar = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Starts, PreviewMarkerTest,
    ::testing::Values(
        UnmarkedCase{"AllPlaced", {{-500, 0, 0}, {500, 0, 0}}, false, 4, {}},
        UnmarkedCase{"OneNowhere",
                     {{-500, 0, 0}, {kFar, 0, 0}},
                     false,
                     2,
                     {"1 player has no marker: its start point has no place in a view"}},
        // Placed from above, where Y plays no part, but not from the side.
        UnmarkedCase{"TwoMissingAView",
                     {{0, kNaN, 0}, {-500, 0, 0}, {0, 0, kFar}},
                     false,
                     4,
                     {"2 players have no marker: their start points have no place in a view"}},
        UnmarkedCase{"BinnedToo",
                     {{kNaN, 0, 0}},
                     true,
                     0,
                     {"More than 20000 resources: shown as their density, darker where there are "
                      "fewer",
                      "1 player has no marker: its start point has no place in a view"}}),
    [](const auto& test) { return std::string(test.param.name); });

// Every shape of a view stands inside it, and north is up: of two start
// points, the one with the larger Z is drawn higher.
TEST(PreviewTest, ShapesStayInsideTheirViewWithNorthUp) {
  const MapPicture picture = PictureOf(Example("Outpost"));
  for (const auto& [width, height] : {std::pair{1200.0, 640.0}, std::pair{400.0, 900.0}}) {
    const Drawing drawing = DrawMapPicture(picture, width, height);
    std::vector<const RectShape*> views;
    std::vector<const CircleShape*> starts;
    for (const Shape& shape : drawing.shapes) {
      if (const auto* rect = std::get_if<RectShape>(&shape)) {
        if (rect->role == "top-view" || rect->role == "side-view") views.push_back(rect);
      }
      if (const auto* circle = std::get_if<CircleShape>(&shape)) {
        if (circle->role == "start-point") starts.push_back(circle);
      }
    }
    ASSERT_EQ(views.size(), 2u);
    ASSERT_EQ(starts.size(), 2 * picture.start_points().size());
    for (std::size_t k = 0; k < starts.size(); ++k) {
      const RectShape& view = *views[k < picture.start_points().size() ? 0 : 1];
      EXPECT_GE(starts[k]->cx, view.x);
      EXPECT_LE(starts[k]->cx, view.x + view.width);
      EXPECT_GE(starts[k]->cy, view.y);
      EXPECT_LE(starts[k]->cy, view.y + view.height);
    }
    const auto& points = picture.start_points();
    for (std::size_t a = 0; a < points.size(); ++a) {
      for (std::size_t b = 0; b < points.size(); ++b) {
        if (points[a].at.z > points[b].at.z) {
          EXPECT_LT(starts[a]->cy, starts[b]->cy);
        }
        if (points[a].at.x > points[b].at.x) {
          EXPECT_GT(starts[a]->cx, starts[b]->cx);
        }
      }
    }
  }
}

TEST(PreviewTest, SvgOfEachExampleIsWellFormedWithOneMarkerPerStartPointAndView) {
  ScratchDir out;
  for (const char* name : {"Duel", "Triangle", "Outpost"}) {
    SCOPED_TRACE(name);
    const MapPicture picture = PictureOf(Example(name));
    const fs::path file = out / (std::string(name) + ".svg");
    SavePreviewSvg(platform::SystemFileSystem(), picture, file);
    const std::string svg = ReadFile(file);
    EXPECT_TRUE(svg.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "));
    // Each marker's number is the one text centred on its place.
    EXPECT_EQ(Occurrences(svg, "text-anchor=\"middle\""), 2 * picture.start_points().size());
    EXPECT_NE(svg.find(">" + LegendLines(picture)[1] + "<"), std::string::npos);
    ExpectWellFormed(file);
  }
}

// The SVG keeps to the forms that every renderer draws alike: one element
// per shape, in the drawing's order, no class attribute (ImageMagick's own
// renderer stops at a few hundred) and no fill-opacity or stroke-opacity
// (it draws them opaque), the alpha of a translucent colour in rgba().
TEST(PreviewTest, SvgHasAnElementPerShapeInPlainForms) {
  const MapPicture picture = PictureOf(Example("Duel"));
  const Drawing drawing = DrawMapPicture(picture);
  const std::string svg = DrawingToSvg(drawing);
  std::string elements;
  for (const Shape& shape : drawing.shapes) {
    elements += std::visit(
        [](const auto& typed) -> std::string {
          using T = std::decay_t<decltype(typed)>;
          if constexpr (std::is_same_v<T, RectShape>) return "rect ";
          if constexpr (std::is_same_v<T, CircleShape>) return "circle ";
          if constexpr (std::is_same_v<T, LineShape>) return "line ";
          return "text ";
        },
        shape);
  }
  std::string written;
  for (std::size_t at = svg.find("\n<"); at != std::string::npos; at = svg.find("\n<", at + 1)) {
    const std::string name = svg.substr(at + 2, svg.find_first_of(" >", at + 2) - at - 2);
    if (name != "svg" && name != "/svg") written += name + " ";
  }
  EXPECT_EQ(written, elements);
  EXPECT_EQ(svg.find("class="), std::string::npos);
  EXPECT_EQ(svg.find("-opacity="), std::string::npos);
  // The Duel's dust clouds: a translucent fill and edge.
  EXPECT_NE(svg.find("fill=\"rgba(214,140,60,0.3)\" stroke=\"rgba(214,140,60,0.7)\""),
            std::string::npos);
}

// A universe far larger than the map: Homeworld units of 10,000,000 around
// four players at 50,000. The views frame the content, say so, and show no
// edge of the bounds, which lie beyond them.
TEST(PreviewFraming, ContentFarInsideItsBoundsIsFramedOnItsOwn) {
  MapPicture picture("Far");
  const std::vector<Hw2Position> starts = {
      {30770, 0, 0}, {-30770, 0, 0}, {0, 0, 30770}, {0, 0, -30770}};
  for (std::size_t k = 0; k < starts.size(); ++k)
    picture.OnStartPoint(static_cast<int>(k), starts[k]);
  picture.OnResource(ResourceKind::kDustCloud, {10000, 0, 50000}, 3000);
  picture.OnWorldBounds({6154000, 6154000, 6154000});
  const Drawing drawing = DrawMapPicture(picture);
  EXPECT_EQ(CountRole<RectShape>(drawing, "content-frame"), 2u);
  EXPECT_EQ(CountRole<RectShape>(drawing, "world-bounds"), 0u);
  EXPECT_EQ(CountRole<LineShape>(drawing, "world-bounds"), 0u);
  const std::vector<std::string> legend = LegendTexts(drawing);
  ASSERT_EQ(legend.size(), 5u);
  EXPECT_EQ(legend[4],
            "Zoomed to the map's content, in its own frame: the world bounds reach 6154000 units "
            "from the centre, far beyond");
  // From above the four markers stand well apart, not on one dot.
  std::vector<const CircleShape*> markers;
  for (const Shape& shape : drawing.shapes) {
    const auto* circle = std::get_if<CircleShape>(&shape);
    if (circle != nullptr && circle->role == "start-point") markers.push_back(circle);
  }
  ASSERT_EQ(markers.size(), 8u);
  EXPECT_GT(markers[0]->cx - markers[1]->cx, 200);
  EXPECT_GT(markers[3]->cy - markers[2]->cy, 200);
  // Everything stays inside its view; the scale bar measures the content.
  for (const Shape& shape : drawing.shapes) {
    const auto* line = std::get_if<LineShape>(&shape);
    if (line != nullptr && line->role == "scale-bar") {
      EXPECT_LT(line->x2, 400);
    }
  }

  // Bounds a few times the content are framed as before.
  MapPicture near("Near");
  for (std::size_t k = 0; k < starts.size(); ++k) near.OnStartPoint(static_cast<int>(k), starts[k]);
  near.OnWorldBounds({200000, 200000, 200000});
  const Drawing near_drawing = DrawMapPicture(near);
  EXPECT_EQ(CountRole<RectShape>(near_drawing, "world-bounds"), 2u);
  EXPECT_EQ(CountRole<RectShape>(near_drawing, "content-frame"), 0u);
  EXPECT_EQ(LegendTexts(near_drawing).size(), 4u);

  // Content all on one spot: nothing to frame on its own.
  MapPicture spot("Spot");
  spot.OnStartPoint(0, {0, 0, 0});
  spot.OnWorldBounds({6154000, 6154000, 6154000});
  EXPECT_EQ(CountRole<RectShape>(DrawMapPicture(spot), "world-bounds"), 2u);
}

// Bounds that are far larger along one axis only: of the frame, the edges
// that fall inside the views are drawn.
TEST(PreviewFraming, TheBoundsEdgesInsideAZoomedViewAreDrawn) {
  MapPicture picture("Tall");
  picture.OnStartPoint(0, {-20000, 0, 0});
  picture.OnStartPoint(1, {20000, 0, 0});
  picture.OnWorldBounds({21000, 5000000, 15000});
  const Drawing drawing = DrawMapPicture(picture);
  EXPECT_EQ(CountRole<RectShape>(drawing, "content-frame"), 2u);
  // Left and right from above and from the side; top and bottom from above.
  EXPECT_EQ(CountRole<LineShape>(drawing, "world-bounds"), 6u);
}

struct OutsideCase {
  const char* name;
  std::vector<Hw2Position> starts;
  std::vector<Hw2Position> asteroids;
  bool binned;
  std::size_t rings;  // over both views
  std::vector<std::string> notes;
};

class PreviewOutsideTest : public ::testing::TestWithParam<OutsideCase> {};

// What lies outside the world bounds is ringed in each view and counted
// below the legend, as the game counts a ship beyond smUniverseSize out of
// its world.
TEST_P(PreviewOutsideTest, RingsAndCountsWhatLiesOutsideTheWorldBounds) {
  const OutsideCase& param = GetParam();
  MapPicture picture(param.name);
  for (std::size_t k = 0; k < param.starts.size(); ++k) {
    picture.OnStartPoint(static_cast<int>(k), param.starts[k]);
  }
  for (const Hw2Position& at : param.asteroids) picture.OnResource(ResourceKind::kAsteroid, at, 10);
  const std::size_t filler = param.binned ? kMaxKeptItems : 0;
  for (std::size_t k = 0; k < filler; ++k) {
    picture.OnResource(ResourceKind::kAsteroid, {static_cast<double>(k % 100), 0, 1}, 10);
  }
  picture.OnWorldBounds({1000, 1000, 1000});
  const Drawing drawing = DrawMapPicture(picture);
  EXPECT_EQ(CountRole<CircleShape>(drawing, "outside-bounds"), param.rings);
  std::vector<std::string> notes = LegendTexts(drawing);
  notes.erase(notes.begin(), notes.begin() + 4);
  if (param.binned) notes.erase(notes.begin());  // the density's own
  EXPECT_EQ(notes, param.notes);
}

INSTANTIATE_TEST_SUITE_P(
    Objects, PreviewOutsideTest,
    ::testing::Values(
        OutsideCase{"AllInside", {{-500, 0, 0}, {1000, 0, -1000}}, {{0, 1000, 0}}, false, 0, {}},
        OutsideCase{"OneStartPoint",
                    {{-500, 0, 0}, {1001, 0, 0}},
                    {},
                    false,
                    2,
                    {"1 object lies outside the world bounds: ringed in red"}},
        OutsideCase{"AboveAndBelow",
                    {{-500, 0, 0}, {500, 0, 0}},
                    {{0, 1500, 0}, {0, -1500, 0}, {0, 0, 0}},
                    false,
                    4,
                    {"2 objects lie outside the world bounds: ringed in red"}},
        OutsideCase{"AmongTheDensity",
                    {{-500, 0, 0}, {500, 0, 2000}},
                    {{0, 1500, 0}},
                    true,
                    2,
                    {"1 object lies outside the world bounds: ringed in red",
                     "Resources lie outside the world bounds too, among the density"}}),
    [](const auto& test) { return std::string(test.param.name); });

// Start points on one spot: the legend names their players, and in each
// view a label beside the markers that cover one another gives all their
// numbers, also where only the view puts them together.
TEST(PreviewTest, StartPointsThatShareASpotAreLabelled) {
  MapPicture picture("Shared");
  picture.OnStartPoint(0, {0, 0, 0});
  picture.OnStartPoint(1, {0, 0, 0});
  picture.OnStartPoint(2, {500, 0, 400});
  picture.OnStartPoint(3, {500, 0, -400});  // beside 3 from above, on it from the side
  picture.OnStartPoint(4, {-500, 0, 400});
  picture.OnStartPoint(5, {0, 0, 0});
  picture.OnWorldBounds({1000, 1000, 1000});
  const Drawing drawing = DrawMapPicture(picture);
  std::vector<std::string> labels;
  for (const Shape& shape : drawing.shapes) {
    const auto* text = std::get_if<TextShape>(&shape);
    if (text != nullptr && text->role == "shared-spot") labels.push_back(text->text);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"1, 2, 6", "1, 2, 6", "3, 4"}));
  EXPECT_EQ(CountRole<RectShape>(drawing, "shared-spot"), 3u);
  const std::vector<std::string> legend = LegendTexts(drawing);
  ASSERT_EQ(legend.size(), 5u);
  EXPECT_EQ(legend[4], "Players 1, 2 and 6 start at one spot");

  MapPicture two("Two");
  for (int slot = 0; slot < 4; ++slot) two.OnStartPoint(slot, {slot < 2 ? 100.0 : -100.0, 0, 0});
  two.OnWorldBounds({1000, 1000, 1000});
  const std::vector<std::string> two_legend = LegendTexts(DrawMapPicture(two));
  ASSERT_EQ(two_legend.size(), 5u);
  EXPECT_EQ(two_legend[4], "Players 1 and 2 start at one spot; so do players 3 and 4");
}

// The attributes of each start tag named `element` in `svg`, in order.
std::vector<std::map<std::string, std::string>> StartTags(const std::string& svg,
                                                          const std::string& element) {
  std::vector<std::map<std::string, std::string>> tags;
  const std::string open = "<" + element + " ";
  for (std::size_t at = svg.find(open); at != std::string::npos; at = svg.find(open, at + 1)) {
    const std::size_t end = svg.find('>', at);
    if (end == std::string::npos) break;
    std::map<std::string, std::string> attributes;
    std::size_t pos = at + open.size();
    while (true) {
      const std::size_t equals = svg.find("=\"", pos);
      if (equals == std::string::npos || equals > end) break;
      const std::size_t close = svg.find('"', equals + 2);
      std::string name = svg.substr(pos, equals - pos);
      name.erase(0, name.find_first_not_of(' '));
      attributes[name] = svg.substr(equals + 2, close - equals - 2);
      pos = close + 1;
    }
    tags.push_back(std::move(attributes));
  }
  return tags;
}

// Text that leaves its stroke unset is outlined by some renderers in a
// colour of their own, which makes the small labels unreadable: every text
// says its fill and that it has no stroke.
TEST(PreviewTest, EveryTextSaysItsFillAndThatItHasNoStroke) {
  std::vector<std::pair<std::string, MapPicture>> pictures;
  for (const char* name : {"Duel", "Triangle", "Outpost"}) {
    pictures.emplace_back(name, PictureOf(Example(name)));
  }
  // Past the items kept, the density's own note joins the legend.
  MapPicture binned("binned");
  binned.OnStartPoint(0, {-500, 0, 0});
  for (std::size_t k = 0; k <= kMaxKeptItems; ++k) {
    const std::size_t row = k / 100;
    binned.OnResource(ResourceKind::kAsteroid,
                      {static_cast<double>(k % 100), 0, static_cast<double>(row)}, 10);
  }
  ASSERT_TRUE(binned.binned());
  pictures.emplace_back("binned", std::move(binned));
  for (const auto& [name, picture] : pictures) {
    SCOPED_TRACE(name);
    const std::string svg = DrawingToSvg(DrawMapPicture(picture));
    const auto texts = StartTags(svg, "text");
    ASSERT_EQ(texts.size(), static_cast<std::size_t>(Occurrences(svg, "<text")));
    ASSERT_GE(texts.size(), 8u);  // title, view names, numbers, scale, legend
    for (const auto& text : texts) {
      SCOPED_TRACE(text.count("class") ? text.at("class") : "?");
      ASSERT_TRUE(text.count("stroke"));
      EXPECT_EQ(text.at("stroke"), "none");
      ASSERT_TRUE(text.count("fill"));
      EXPECT_EQ(text.at("fill").size(), 7u);
      EXPECT_TRUE(text.at("fill").starts_with('#'));
    }
  }
}

// A map's name comes from a stranger: markup, quotes, control bytes and
// broken UTF-8 in it still give a well-formed file that shows the name.
TEST(PreviewTest, AnyTitleGivesWellFormedXml) {
  MapPicture picture("<b>R&D</b> \"x\" 'y' \x01\x1b[31m \xff\xc3( Café ]]>");
  picture.OnStartPoint(0, {1, 2, 3});
  ScratchDir out;
  SavePreviewSvg(platform::SystemFileSystem(), picture, out / "odd.svg");
  const std::string svg = ReadFile(out / "odd.svg");
  EXPECT_NE(svg.find("&lt;b&gt;R&amp;D&lt;/b&gt; &quot;x&quot; &apos;y&apos; ?"
                     "?[31m ?"
                     "?( Café ]]&gt;"),
            std::string::npos);
  ExpectWellFormed(out / "odd.svg");
}

TEST(PreviewTest, XmlTextKeepsUtf8AndReplacesWhatXmlCannotHold) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain", "plain"},
      {"Карта Dueł", "Карта Dueł"},
      {"a\tb\nc", "a?b?c"},
      {"\xed\xa0\x80", "???"},  // a surrogate
      {"\xe0\x80\xaf", "???"},  // overlong
      {"\xef\xbf\xbe", "???"},  // U+FFFE
      {"\xf0\x9f\x97\xba map", "\xf0\x9f\x97\xba map"},
      {"cut \xe2\x82", "cut ??"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(XmlText(text), expected) << text;
}

TEST(PreviewTest, ScaleBarIsOneTwoOrFiveTimesAPowerOfTen) {
  const std::vector<std::pair<double, double>> cases = {{1, 1}, {1.9, 1}, {2, 2},       {4.99, 2},
                                                        {7, 5}, {10, 10}, {3456, 2000}, {0.3, 0.2}};
  for (const auto& [most, expected] : cases) EXPECT_DOUBLE_EQ(ScaleBarLength(most), expected);
}

TEST(PreviewDensityGridTest, GrowingKeepsEveryItemInTheCellWhereItLies) {
  DensityGrid grid;
  grid.Add(0.5, 0.5);
  grid.Add(0.4, 0.6);
  grid.Add(-0.25, 0.75);
  EXPECT_EQ(grid.extent(), 1);
  EXPECT_EQ(grid.max(), 1);
  grid.Add(1000, -1000);  // far out: the grid doubles until it fits
  EXPECT_GE(grid.extent(), 1000);
  int total = 0;
  for (int row = 0; row < DensityGrid::kCells; ++row) {
    for (int column = 0; column < DensityGrid::kCells; ++column) total += grid.At(column, row);
  }
  EXPECT_EQ(total, 4);
  // Cells 32 units wide now: the two right of 0 share one, merged as it grew.
  const int centre = DensityGrid::kCells / 2;
  EXPECT_EQ(grid.At(centre, centre), 2);
  EXPECT_EQ(grid.At(centre - 1, centre), 1);
  EXPECT_EQ(grid.At(DensityGrid::kCells - 1, 0), 1);
  EXPECT_EQ(grid.max(), 2);
}

// Past kMaxKeptItems the picture keeps grids, not items, and the drawing
// stays as small as the grid whatever the map's size.
TEST(PreviewDensityGridTest, ALargeMapIsBinnedAndItsDrawingStaysSmall) {
  MapPicture picture("large");
  picture.OnStartPoint(0, {-50000, 0, 0});
  constexpr int kItems = 300000;
  for (int k = 0; k < kItems; ++k) {
    const double t = k * 0.001;
    const Hw2Position at{40000 * std::cos(t), 500 * std::sin(3 * t), 40000 * std::sin(t)};
    if (k % 100 == 0) {
      picture.OnResource(ResourceKind::kDustCloud, at, 3000);
    } else {
      picture.OnResource(ResourceKind::kAsteroid, at, 10);
    }
  }
  picture.OnWorldBounds({60000, 10000, 60000});
  EXPECT_TRUE(picture.binned());
  EXPECT_TRUE(picture.items().empty());
  EXPECT_EQ(picture.count(ResourceKind::kAsteroid), 297000u);
  EXPECT_EQ(picture.count(ResourceKind::kDustCloud), 3000u);
  for (View view : {View::kTop, View::kSide}) {
    const DensityGrid& grid = picture.density(ResourceKind::kAsteroid, view);
    int total = 0;
    for (int row = 0; row < DensityGrid::kCells; ++row) {
      for (int column = 0; column < DensityGrid::kCells; ++column) total += grid.At(column, row);
    }
    EXPECT_EQ(total, 297000);
  }

  const Drawing drawing = DrawMapPicture(picture);
  EXPECT_GT(CountRole<RectShape>(drawing, "density"), 0u);
  EXPECT_EQ(CountRole<CircleShape>(drawing, "asteroid"), 0u);
  EXPECT_EQ(CountRole<CircleShape>(drawing, "start-point"), 2u);
  EXPECT_LT(drawing.shapes.size(), 2u * kResourceKinds * DensityGrid::kCells * DensityGrid::kCells);
  ScratchDir out;
  SavePreviewSvg(platform::SystemFileSystem(), picture, out / "large.svg");
  EXPECT_LT(fs::file_size(out / "large.svg"), 3'000'000u);
  ExpectWellFormed(out / "large.svg");
}

// Saved as the script is: a failed save leaves the old file whole and no
// temporary file beside it.
TEST(PreviewTest, AFailedSaveLeavesTheDestinationAsItWas) {
  ScratchDir out;
  const fs::path folder = out / "taken";
  fs::create_directory(folder);
  EXPECT_THROW(SavePreviewSvg(platform::SystemFileSystem(), MapPicture("x"), folder),
               ConversionFailure);
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_THROW(
      SavePreviewSvg(platform::SystemFileSystem(), MapPicture("x"), out / "missing" / "p.svg"),
      ConversionFailure);
  testing::WriteFile(out / "old.svg", "old");
  SavePreviewSvg(platform::SystemFileSystem(), MapPicture("x"), out / "old.svg");
  EXPECT_NE(ReadFile(out / "old.svg"), "old");
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(out.path())) {
    static_cast<void>(entry);
    ++files;
  }
  EXPECT_EQ(files, 2u);  // taken/ and old.svg
}

// The rectangles of one role, in drawing order.
std::vector<const RectShape*> RectsOf(const Drawing& drawing, std::string_view role) {
  std::vector<const RectShape*> rects;
  for (const Shape& shape : drawing.shapes) {
    const auto* rect = std::get_if<RectShape>(&shape);
    if (rect != nullptr && rect->role == role) rects.push_back(rect);
  }
  return rects;
}

std::vector<const CircleShape*> CirclesOf(const Drawing& drawing, std::string_view role) {
  std::vector<const CircleShape*> circles;
  for (const Shape& shape : drawing.shapes) {
    const auto* circle = std::get_if<CircleShape>(&shape);
    if (circle != nullptr && circle->role == role) circles.push_back(circle);
  }
  return circles;
}

// Two players, an asteroid, and derelicts placed on the second player's
// spot and on the origin, with three lines left out.
MapPicture WithDerelicts() {
  MapPicture picture("Wrecks", false, true);
  picture.OnStartPoint(0, {-800, 0, 600});
  picture.OnStartPoint(1, {700, 100, -500});
  picture.OnResource(ResourceKind::kAsteroid, {0, 0, 300}, 10);
  picture.OnDerelict({700, 100, -500}, "Der_Carrier");
  picture.OnDerelictLeftOut("PlanetOfOrigin_scarred");
  picture.OnDerelict({0, 0, 0}, "Der_ResearchShip");
  picture.OnDerelictLeftOut("Kharak");
  picture.OnDerelictLeftOut("PlanetOfOrigin_scarred");
  picture.OnWorldBounds({1000, 1000, 1000});
  return picture;
}

// Each placed derelict is a grey square in both views, on its place; the
// legend ends with the summary's line of derelicts, on a row of its own
// below the others and above the notes, with a square for its icon.
TEST(PreviewDerelicts, EachIsASquareInBothViewsAndTheLegendCountsThem) {
  const MapPicture picture = WithDerelicts();
  EXPECT_EQ(picture.derelicts_placed(), 2);
  EXPECT_EQ(picture.derelicts_left_out(), 3);
  EXPECT_EQ(picture.left_out_types(),
            (std::vector<std::string>{"PlanetOfOrigin_scarred", "Kharak"}));
  const Drawing drawing = DrawMapPicture(picture);
  const auto squares = RectsOf(drawing, "derelict");
  ASSERT_EQ(squares.size(), 4u);
  const auto markers = CirclesOf(drawing, "start-point");
  ASSERT_EQ(markers.size(), 4u);
  // The first derelict of each view is on the second player's marker.
  for (const auto& [square, marker] :
       {std::pair{squares[0], markers[1]}, std::pair{squares[2], markers[3]}}) {
    EXPECT_NEAR(square->x + square->width / 2, marker->cx, 1e-9);
    EXPECT_NEAR(square->y + square->height / 2, marker->cy, 1e-9);
    EXPECT_EQ(square->width, square->height);
  }
  EXPECT_TRUE(squares[0]->fill && !squares[0]->stroke);
  EXPECT_NE(squares[0]->fill->r, 200) << "told apart from an asteroid's colour";

  std::vector<std::string> summary = SummaryLines(2, {1, 0, 0});
  summary.push_back("2 derelicts placed, 3 left out (PlanetOfOrigin_scarred, Kharak)");
  EXPECT_EQ(LegendLines(picture), summary);
  EXPECT_EQ(LegendTexts(drawing), summary);
  const auto icons = RectsOf(drawing, "legend");
  ASSERT_EQ(icons.size(), 1u);
  std::vector<const TextShape*> texts;
  for (const Shape& shape : drawing.shapes) {
    const auto* text = std::get_if<TextShape>(&shape);
    if (text != nullptr && text->role == "legend") texts.push_back(text);
  }
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_GT(texts[4]->y, texts[3]->y + 10);
  EXPECT_EQ(texts[4]->x, texts[0]->x);
  EXPECT_NEAR(icons[0]->y + icons[0]->height / 2, texts[4]->y - 4, 1e-9);
  EXPECT_LE(texts[4]->y, drawing.height);
}

struct DerelictLegendCase {
  const char* name;
  bool filled;
  bool places_derelicts;
  std::vector<std::string> expected;
};

class PreviewDerelictLegendTest : public ::testing::TestWithParam<DerelictLegendCase> {};

// The derelicts' line comes in that mode only, always, after the objects'
// line of filled volumes; below it the notes.
TEST_P(PreviewDerelictLegendTest, TheLineComesLastInThatModeOnly) {
  const DerelictLegendCase& param = GetParam();
  MapPicture picture(param.name, param.filled, param.places_derelicts);
  picture.OnStartPoint(0, {0, 0, 0});
  picture.OnStartPoint(1, {0, 0, 0});  // a note: both start at one spot
  if (param.filled) picture.OnVolume(ResourceKind::kAsteroid, 3);
  for (int k = 0; k < 3; ++k) picture.OnResource(ResourceKind::kAsteroid, {100.0 * k, 0, 0}, 5);
  std::vector<std::string> expected = param.expected;
  EXPECT_EQ(LegendLines(picture), expected);
  expected.push_back("Players 1 and 2 start at one spot");
  const Drawing drawing = DrawMapPicture(picture);
  EXPECT_EQ(LegendTexts(drawing), expected);
  EXPECT_EQ(RectsOf(drawing, "legend").size(), param.places_derelicts ? 1u : 0u);
  EXPECT_EQ(RectsOf(drawing, "derelict").size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PreviewDerelictLegendTest,
    ::testing::Values(DerelictLegendCase{"Plain",
                                         false,
                                         false,
                                         {"2 Starting points found", "3 Asteroids found",
                                          "0 Dust clouds found", "0 Nebulas found"}},
                      DerelictLegendCase{
                          "NoneHeard",
                          false,
                          true,
                          {"2 Starting points found", "3 Asteroids found", "0 Dust clouds found",
                           "0 Nebulas found", "0 derelicts placed, 0 left out"}},
                      DerelictLegendCase{"Filled",
                                         true,
                                         true,
                                         {"2 Starting points found", "1 Asteroids found",
                                          "0 Dust clouds found", "0 Nebulas found",
                                          "3 objects placed", "0 derelicts placed, 0 left out"}}),
    [](const auto& test) { return std::string(test.param.name); });

// Past kMaxKeptItems derelicts the picture keeps their density instead,
// and counts them all; one outside the world bounds is ringed and counted
// as any object is.
TEST(PreviewDerelicts, ManyAreShownAsTheirDensityAndOneOutsideIsRinged) {
  MapPicture many("Graveyard", false, true);
  many.OnStartPoint(0, {0, 0, 0});
  for (std::size_t k = 0; k < kMaxKeptItems + 5; ++k) {
    many.OnDerelict({static_cast<double>(k % 200) * 5, 0, static_cast<double>(k % 7) * 10}, "x");
  }
  EXPECT_TRUE(many.derelicts_binned());
  EXPECT_TRUE(many.derelicts().empty());
  EXPECT_EQ(many.derelicts_placed(), static_cast<std::int64_t>(kMaxKeptItems + 5));
  int total = 0;
  for (int row = 0; row < DensityGrid::kCells; ++row) {
    for (int column = 0; column < DensityGrid::kCells; ++column) {
      total += many.derelict_density(View::kTop).At(column, row);
    }
  }
  EXPECT_EQ(total, static_cast<int>(kMaxKeptItems + 5));
  const Drawing drawing = DrawMapPicture(many);
  EXPECT_EQ(RectsOf(drawing, "derelict").size(), 0u);
  EXPECT_GT(RectsOf(drawing, "density").size(), 0u);
  EXPECT_LT(drawing.shapes.size(), 2u * DensityGrid::kCells * DensityGrid::kCells);

  MapPicture outside("Adrift", false, true);
  outside.OnStartPoint(0, {0, 0, 0});
  outside.OnDerelict({0, 1500, 0}, "Der_Carrier");
  outside.OnWorldBounds({1000, 1000, 1000});
  const Drawing adrift = DrawMapPicture(outside);
  EXPECT_EQ(CountRole<CircleShape>(adrift, "outside-bounds"), 2u);
  const std::vector<std::string> legend = LegendTexts(adrift);
  ASSERT_FALSE(legend.empty());
  EXPECT_EQ(legend.back(), "1 object lies outside the world bounds: ringed in red");
  // Framed with the derelict in the side view, not beyond its edge.
  const auto side = RectsOf(adrift, "side-view");
  const auto squares = RectsOf(adrift, "derelict");
  ASSERT_EQ(side.size(), 1u);
  ASSERT_EQ(squares.size(), 2u);
  EXPECT_GT(squares[1]->y, side[0]->y);
}

// Without derelicts to place, the picture is the one the README shows,
// which scripts/screenshots.sh writes: nothing of it moved.
TEST(PreviewTest, TheDuelsSvgIsTheReadmesPictureToTheByte) {
  EXPECT_EQ(PictureToSvg(PictureOf(Example("Duel"))),
            ReadFile(testing::SourceDir() / "docs" / "duel_preview.svg"));
}

struct TopViewCase {
  const char* name;
  Hw2Position bounds;
  // The world bounds' frame across and down, as a share of the picture's.
  double across;
  double down;
};

class PreviewTopViewTest : public ::testing::TestWithParam<TopViewCase> {};

// The view from above alone fills the picture: the world bounds' frame,
// centred, as large as the picture lets it be with a little air, whatever
// the bounds are from the side; no text, one marker per start point and
// one square per derelict, all larger by the ink.
TEST_P(PreviewTopViewTest, FillsThePictureWithTheBoundsAndNoText) {
  const TopViewCase& param = GetParam();
  MapPicture picture = WithDerelicts();
  picture.OnWorldBounds(param.bounds);
  const Drawing drawing = DrawTopView(picture, 1024, 512, 2);
  EXPECT_EQ(drawing.width, 1024);
  EXPECT_EQ(drawing.height, 512);
  for (const Shape& shape : drawing.shapes) {
    EXPECT_FALSE(std::holds_alternative<TextShape>(shape));
  }
  const auto background = RectsOf(drawing, "background");
  ASSERT_EQ(background.size(), 1u);
  EXPECT_EQ(background[0]->width, 1024);
  EXPECT_EQ(background[0]->height, 512);
  const auto frame = RectsOf(drawing, "world-bounds");
  ASSERT_EQ(frame.size(), 1u);
  EXPECT_NEAR(frame[0]->x + frame[0]->width / 2, 512, 1e-9);
  EXPECT_NEAR(frame[0]->y + frame[0]->height / 2, 256, 1e-9);
  EXPECT_NEAR(frame[0]->width / 1024, param.across, 1e-9);
  EXPECT_NEAR(frame[0]->height / 512, param.down, 1e-9);
  const auto markers = CirclesOf(drawing, "start-point");
  ASSERT_EQ(markers.size(), 2u);
  EXPECT_EQ(markers[0]->radius, 18);
  // North-west of the origin: left of and above the centre.
  EXPECT_LT(markers[0]->cx, 512);
  EXPECT_LT(markers[0]->cy, 256);
  EXPECT_EQ(RectsOf(drawing, "derelict").size(), 2u);
  EXPECT_EQ(RectsOf(drawing, "derelict")[0]->width, 12);
  EXPECT_EQ(CountRole<CircleShape>(drawing, "asteroid"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Bounds, PreviewTopViewTest,
                         ::testing::Values(
                             // Square from above: as tall as the picture less the air.
                             TopViewCase{"Square", {1000, 1000, 1000}, 0.5 / 1.08, 1 / 1.08},
                             // Far deeper than wide from the side: the depth plays no part.
                             TopViewCase{"Tall", {1000, 90000, 1000}, 0.5 / 1.08, 1 / 1.08},
                             // Four times as wide as long: as wide as the picture less the air.
                             TopViewCase{"Wide", {4000, 1000, 1000}, 1 / 1.08, 0.5 / 1.08}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace quarvel::preview
