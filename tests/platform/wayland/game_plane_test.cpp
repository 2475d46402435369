// The game's plane against a compositor in the test's own process: what it commits, where,
// with which damage, and what it does while the compositor holds its buffers.
#include "platform/wayland/game_plane.h"

#include <gtest/gtest.h>
#include <wayland-client.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "fake_compositor.h"

namespace vorn::wayland {
namespace {

using fake::FakeCompositor;

std::uint32_t Pattern(std::int32_t x, std::int32_t y, std::uint32_t seed) {
  const std::uint32_t mix = (seed * 2654435761u) ^ (static_cast<std::uint32_t>(x) * 73856093u) ^
                            (static_cast<std::uint32_t>(y) * 19349663u);
  return 0xff000000u | (mix & 0xffffffu);
}

// The picture on the output (device pixels of `area`) and the painter that copies it. It may
// only be asked inside Show, as the saver's painter has the frame at hand only then.
class Picture final : public PlanePainter {
 public:
  explicit Picture(const gfx::Rect& area)
      : area_(area), pixels_(static_cast<std::size_t>(area.Width()) * area.Height()) {
    Change(area, 1);
  }

  void Change(const gfx::Rect& r, std::uint32_t seed) {
    const gfx::Rect part = gfx::Intersect(r, area_);
    for (std::int32_t y = part.top; y < part.bottom; ++y) {
      for (std::int32_t x = part.left; x < part.right; ++x) At(x, y) = Pattern(x, y, seed);
    }
  }
  std::uint32_t& At(std::int32_t x, std::int32_t y) {
    return pixels_[static_cast<std::size_t>(y - area_.top) * area_.Width() + (x - area_.left)];
  }

  void Show(GamePlane& plane, std::span<const gfx::Rect> changed) {
    painted_ = 0;
    showing_ = true;
    plane.Show(changed);
    showing_ = false;
  }
  std::int64_t painted() const { return painted_; }

  void PaintPart(const PlaneBuffer& buffer, const gfx::Rect& part) override {
    if (!showing_) ADD_FAILURE() << "the painter was asked outside Show";
    EXPECT_TRUE(gfx::Contains(buffer.at, part));
    painted_ += static_cast<std::int64_t>(part.Width()) * part.Height();
    for (std::int32_t y = part.top; y < part.bottom; ++y) {
      std::memcpy(buffer.pixels + static_cast<std::ptrdiff_t>(y - buffer.at.top) * buffer.stride +
                      static_cast<std::ptrdiff_t>(part.left - buffer.at.left) * 4,
                  &At(part.left, y), static_cast<std::size_t>(part.Width()) * 4);
    }
  }

 private:
  gfx::Rect area_;
  std::vector<std::uint32_t> pixels_;
  bool showing_ = false;
  std::int64_t painted_ = 0;
};

// The test's client: a connection to the fake compositor and the surface the plane sits on.
struct Client {
  explicit Client(FakeCompositor& compositor)
      : display(wl_display_connect_to_fd(compositor.client_fd())) {
    wl_registry* registry = wl_display_get_registry(display);
    static constexpr wl_registry_listener kListener{
        [](void* data, wl_registry* r, std::uint32_t name, const char* interface, std::uint32_t) {
          if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
            *static_cast<wl_compositor**>(data) =
                static_cast<wl_compositor*>(wl_registry_bind(r, name, &wl_compositor_interface, 4));
          }
        },
        [](void*, wl_registry*, std::uint32_t) {}};
    wl_registry_add_listener(registry, &kListener, &compositor_proxy);
    wl_display_roundtrip(display);
    wl_registry_destroy(registry);
    parent = wl_compositor_create_surface(compositor_proxy);
    Sync();
  }
  ~Client() {
    wl_surface_destroy(parent);
    wl_compositor_destroy(compositor_proxy);
    wl_display_disconnect(display);
  }
  // Everything sent has been handled, and every event sent back dispatched.
  void Sync() { ASSERT_GE(wl_display_roundtrip(display), 0); }

  wl_display* display;
  wl_compositor* compositor_proxy = nullptr;
  wl_surface* parent = nullptr;
};

// A compositor, the test's client on it and a plane over `area` that has shown its first
// picture (no plane when it cannot be made there).
struct Session {
  Session(const gfx::Rect& area, PlaneScale scale,
          FakeCompositor::Release release = FakeCompositor::Release::kAtOnce,
          std::mutex* lock = nullptr)
      : picture(area) {
    compositor.SetRelease(release);
    plane = GamePlane::Make(globals, client.parent, area, scale, picture, lock);
    if (plane != nullptr) picture.Show(*plane, {&area, 1});
  }

  FakeCompositor compositor;
  Client client{compositor};
  PlaneGlobals globals{client.display};
  Picture picture;
  std::unique_ptr<GamePlane> plane;
};

// The plane's surfaces, on the parent (id 1, the client's first surface) or on one another,
// with their positions made the parent's.
std::vector<FakeCompositor::Surface> Tiles(const FakeCompositor& compositor) {
  const auto all = compositor.Surfaces();
  std::vector<FakeCompositor::Surface> tiles;
  for (const auto& s : all) {
    if (s.parent == 0) continue;
    tiles.push_back(s);
    for (int above = s.parent; above != 1;) {
      const auto it = std::find_if(all.begin(), all.end(), [&](const auto& t) { return t.id == above; });
      if (it == all.end()) break;
      tiles.back().x += it->x;
      tiles.back().y += it->y;
      above = it->parent;
    }
  }
  return tiles;
}

// Where a tile lies on the output, in device pixels: at its buffer's scale, or, shown through a
// viewport, at as many device pixels per surface pixel as its buffer has for its destination.
gfx::Rect DeviceArea(const FakeCompositor::Surface& tile) {
  if (tile.view_width > 0 && tile.view_height > 0) {
    const std::int32_t left = tile.x * tile.width / tile.view_width;
    const std::int32_t top = tile.y * tile.height / tile.view_height;
    return {left, top, left + tile.width, top + tile.height};
  }
  return {tile.x * tile.scale, tile.y * tile.scale, tile.x * tile.scale + tile.width,
          tile.y * tile.scale + tile.height};
}

// Device pixels of `area` where what the compositor shows differs from `picture`; a pixel no
// tile covers counts as different.
int Differences(const FakeCompositor& compositor, const gfx::Rect& area, Picture& picture) {
  std::vector<bool> covered(static_cast<std::size_t>(area.Width()) * area.Height());
  int differ = 0;
  for (const auto& tile : Tiles(compositor)) {
    const gfx::Rect at = DeviceArea(tile);
    for (std::int32_t y = at.top; y < at.bottom; ++y) {
      for (std::int32_t x = at.left; x < at.right; ++x) {
        if (!gfx::Contains(area, {x, y, x + 1, y + 1})) {
          ++differ;
          continue;
        }
        covered[static_cast<std::size_t>(y - area.top) * area.Width() + (x - area.left)] = true;
        const std::uint32_t shown =
            tile.pixels[static_cast<std::size_t>(y - at.top) * tile.width + (x - at.left)];
        if (shown != picture.At(x, y)) ++differ;
      }
    }
  }
  for (bool c : covered) differ += c ? 0 : 1;
  return differ;
}

const FakeCompositor::Surface* TileAt(const std::vector<FakeCompositor::Surface>& tiles,
                                      std::int32_t x, std::int32_t y) {
  for (const auto& t : tiles) {
    if (gfx::Contains(DeviceArea(t), {x, y, x + 1, y + 1})) return &t;
  }
  return nullptr;
}

// The compositor stops answering frames and `r` changes: the plane commits it, asks for a
// frame and then waits. Returns whether it waits.
bool ChangeAndWait(Session& s, const gfx::Rect& r, std::uint32_t seed) {
  s.compositor.SetAnswerFrames(false);
  s.picture.Change(r, seed);
  s.picture.Show(*s.plane, {&r, 1});
  s.client.Sync();
  return s.plane->waiting_since().has_value();
}

TEST(GamePlane, TilesCoverThePlayfieldTakeNoInputAndShowThePicture) {
  const gfx::Rect area{112, 84, 912, 684};
  Session s(area, 1);
  ASSERT_TRUE(s.globals.usable());
  ASSERT_NE(s.plane, nullptr);
  s.client.Sync();
  const FakeCompositor& compositor = s.compositor;
  Picture& picture = s.picture;

  const auto tiles = Tiles(compositor);
  EXPECT_EQ(tiles.size(), 7u * 5u);  // 128-pixel tiles over 800 x 600
  // One root on the parent, shown as it comes; the others synchronised children of it.
  const int root = tiles.front().id;
  EXPECT_EQ(tiles.front().parent, 1);
  EXPECT_TRUE(tiles.front().desync);
  for (const auto& t : tiles) {
    if (t.id != root) {
      EXPECT_EQ(t.parent, root) << "tile " << t.id;
      EXPECT_FALSE(t.desync) << "tile " << t.id;
    }
    EXPECT_TRUE(t.input_region_set && t.input_region_empty) << "tile " << t.id;
    ASSERT_EQ(t.opaque.size(), 1u);
    EXPECT_EQ(t.opaque[0], (gfx::Rect{0, 0, t.width, t.height}));
    EXPECT_EQ(t.commits, 1);
    EXPECT_EQ(t.format, static_cast<std::uint32_t>(WL_SHM_FORMAT_XRGB8888));
  }
  EXPECT_EQ(Differences(compositor, area, picture), 0);
}

// Only the tiles a change touches are painted and committed, damaged just where it changed.
TEST(GamePlane, ChangedPartsAloneArePaintedAndDamaged) {
  for (const auto release :
       {FakeCompositor::Release::kAtOnce, FakeCompositor::Release::kWhenShown}) {
    SCOPED_TRACE(release == FakeCompositor::Release::kAtOnce ? "let go at once" : "kept shown");
    const gfx::Rect area{0, 0, 512, 384};
    Session s(area, 1, release);
    ASSERT_NE(s.plane, nullptr);
    s.client.Sync();
    FakeCompositor& compositor = s.compositor;
    Client& client = s.client;
    Picture& picture = s.picture;
    GamePlane* plane = s.plane.get();

    // A ship inside one tile and a line across two.
    for (std::uint32_t frame = 2; frame < 6; ++frame) {
      const std::vector<gfx::Rect> changed{{10 + static_cast<int>(frame), 20, 40, 50},
                                           {200, 300, 300, 310}};
      for (const auto& r : changed) picture.Change(r, frame);
      picture.Show(*plane, changed);
      client.Sync();
      if (release == FakeCompositor::Release::kAtOnce) {
        // The buffer came back whole: only the changed pixels are copied.
        EXPECT_EQ(picture.painted(), static_cast<std::int64_t>(40 - 10 - frame) * 30 + 100 * 10);
      }
      EXPECT_EQ(Differences(compositor, area, picture), 0) << "frame " << frame;
    }
    const auto tiles = Tiles(compositor);
    int changed_tiles = 0;
    for (const auto& t : tiles) changed_tiles += t.commits > 1 ? 1 : 0;
    EXPECT_EQ(changed_tiles, 3);
    const auto* ship = TileAt(tiles, 20, 30);
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->commits, 5);
    ASSERT_EQ(ship->damage.size(), 1u);
    EXPECT_EQ(ship->damage[0], (gfx::Rect{15, 20, 40, 50}));
    const auto* line = TileAt(tiles, 260, 305);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->damage.size(), 1u);
    EXPECT_EQ(line->damage[0], (gfx::Rect{0, 300 - 256, 300 - 256, 310 - 256}));
    // Kept shown, each of the 4 x 3 tiles has the compositor hold the buffer it shows.
    if (release == FakeCompositor::Release::kWhenShown) {
      EXPECT_EQ(compositor.Held(), 12);
    }
  }
}

// A frame's tiles show together: a thing that crosses from tile to tile is never seen half
// moved. Whether the root tile changes with them or not, every tile a frame changed takes its
// new picture in one update of the compositor's.
TEST(GamePlane, AFramesTilesShowTogether) {
  const gfx::Rect area{0, 0, 512, 384};
  Session s(area, 1);
  ASSERT_NE(s.plane, nullptr);
  s.client.Sync();
  const std::vector<std::vector<gfx::Rect>> frames{
      {{140, 100, 300, 110}, {250, 200, 270, 300}},  // four tiles, not the root
      {{60, 60, 200, 70}},                           // the root and the one beside it
  };
  std::uint32_t seed = 2;
  for (const auto& changed : frames) {
    for (const auto& r : changed) s.picture.Change(r, seed);
    s.picture.Show(*s.plane, changed);
    s.client.Sync();
    EXPECT_EQ(Differences(s.compositor, area, s.picture), 0) << "frame " << seed;
    std::vector<int> updates;
    for (const auto& t : Tiles(s.compositor)) {
      const gfx::Rect at = DeviceArea(t);
      bool touched = false;
      for (const auto& r : changed) touched = touched || !gfx::Empty(gfx::Intersect(r, at));
      if (touched) updates.push_back(t.update);
    }
    ASSERT_GE(updates.size(), 2u);
    EXPECT_TRUE(std::all_of(updates.begin(), updates.end(),
                            [&](int u) { return u == updates.front(); }))
        << "frame " << seed;
    ++seed;
  }
  // The first frame left the root's picture as it was: its commit only brought the others.
  EXPECT_EQ(Tiles(s.compositor).front().commits, 2);
}

// More separate changes in a tile than it keeps apart: some are joined, none is lost.
TEST(GamePlane, ManyChangesInOneTileAreJoinedNotLost) {
  const gfx::Rect area{0, 0, 128, 128};
  Session s(area, 1);
  ASSERT_NE(s.plane, nullptr);
  s.client.Sync();  // the compositor asks for the next frame
  std::vector<gfx::Rect> changed;
  for (int i = 0; i < 12; ++i) changed.push_back({i * 10, i * 10, i * 10 + 4, i * 10 + 4});
  for (const auto& r : changed) s.picture.Change(r, 7);
  s.picture.Show(*s.plane, changed);
  s.client.Sync();
  const auto tiles = Tiles(s.compositor);
  ASSERT_EQ(tiles.size(), 1u);
  EXPECT_EQ(Differences(s.compositor, area, s.picture), 0);
  EXPECT_LE(tiles[0].damage.size(), 8u);
  for (const auto& r : changed) {
    bool damaged = false;
    for (const auto& d : tiles[0].damage) damaged = damaged || gfx::Contains(d, r);
    EXPECT_TRUE(damaged) << r.left << "," << r.top;
  }
}

// A compositor that holds every buffer: a tile uses three, then keeps its picture and shows
// the latest one, with all that changed meanwhile damaged, once a buffer comes back.
TEST(GamePlane, WhileTheCompositorHoldsEveryBufferChangesWaitAndNoneIsLost) {
  const gfx::Rect area{0, 0, 128, 128};  // one tile
  Session s(area, 1, FakeCompositor::Release::kNever);
  ASSERT_NE(s.plane, nullptr);
  FakeCompositor& compositor = s.compositor;
  Client& client = s.client;
  Picture& picture = s.picture;
  GamePlane* plane = s.plane.get();
  const std::vector<gfx::Rect> steps{
      {0, 0, 10, 10}, {20, 20, 30, 30}, {40, 40, 50, 50}, {60, 60, 70, 70}};
  std::uint32_t seed = 2;
  for (const auto& r : steps) {
    picture.Change(r, seed++);
    picture.Show(*plane, {&r, 1});
    client.Sync();  // the compositor asks for the next frame
  }
  auto tiles = Tiles(compositor);
  ASSERT_EQ(tiles.size(), 1u);
  EXPECT_EQ(tiles[0].commits, 3);  // the first picture and two changes, one buffer each
  EXPECT_EQ(compositor.Held(), 3);
  EXPECT_NE(Differences(compositor, area, picture), 0);

  compositor.ReleaseAll();
  client.Sync();  // the buffers come back: the held picture goes out at once
  client.Sync();
  tiles = Tiles(compositor);
  EXPECT_EQ(tiles[0].commits, 4);
  EXPECT_EQ(Differences(compositor, area, picture), 0);
  std::vector<gfx::Rect> damage = tiles[0].damage;
  EXPECT_EQ(damage, (std::vector<gfx::Rect>{{40, 40, 50, 50}, {60, 60, 70, 70}}));
}

// A compositor that shows nothing asks for no frame: after the commit that asked, the plane
// commits nothing, however many frames come, and when the compositor asks again one commit
// per tile brings all that changed meanwhile.
TEST(GamePlane, CommitsOnlyWhenTheCompositorAsksAndGathersWhatChangedMeanwhile) {
  for (const auto release :
       {FakeCompositor::Release::kAtOnce, FakeCompositor::Release::kWhenShown}) {
    SCOPED_TRACE(release == FakeCompositor::Release::kAtOnce ? "let go at once" : "kept shown");
    const gfx::Rect area{0, 0, 256, 128};  // two tiles
    Session s(area, 1, release);
    ASSERT_NE(s.plane, nullptr);
    s.client.Sync();
    EXPECT_FALSE(s.plane->waiting_since().has_value());  // the first frame was asked for
    int asked = 0;
    s.plane->OnFrameAsked([&] { ++asked; });
    ASSERT_TRUE(ChangeAndWait(s, {5, 5, 20, 20}, 2));
    const auto committed = [&] {
      int commits = 0;
      for (const auto& t : Tiles(s.compositor)) commits += t.commits;
      return commits;
    };
    const int before = committed();
    // Frames come and go unseen: in both tiles, one of them changed twice.
    const std::vector<gfx::Rect> meanwhile{{30, 30, 40, 40}, {200, 10, 220, 30}, {32, 60, 50, 70}};
    std::uint32_t seed = 3;
    for (const auto& r : meanwhile) {
      s.picture.Change(r, seed++);
      s.picture.Show(*s.plane, {&r, 1});
      s.client.Sync();
    }
    EXPECT_EQ(committed(), before);
    EXPECT_EQ(s.compositor.FramesWaiting(), 1);
    EXPECT_EQ(asked, 0);
    EXPECT_NE(Differences(s.compositor, area, s.picture), 0);

    s.compositor.AnswerFrames();
    s.client.Sync();
    s.client.Sync();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(committed(), before + 2);  // one commit for each tile
    EXPECT_EQ(Differences(s.compositor, area, s.picture), 0);
    const auto tiles = Tiles(s.compositor);
    const auto* left = TileAt(tiles, 0, 0);
    ASSERT_NE(left, nullptr);
    for (const gfx::Rect& r : {meanwhile[0], meanwhile[2]}) {
      bool damaged = false;
      for (const auto& d : left->damage) damaged = damaged || gfx::Contains(d, r);
      EXPECT_TRUE(damaged) << r.left << "," << r.top;
    }
    // Seen again: the next change is committed at once.
    s.compositor.SetAnswerFrames(true);
    s.compositor.AnswerFrames();
    s.client.Sync();
    const gfx::Rect next{100, 100, 110, 110};
    s.picture.Change(next, 9);
    s.picture.Show(*s.plane, {&next, 1});
    s.client.Sync();
    EXPECT_EQ(committed(), before + 3);
    EXPECT_EQ(Differences(s.compositor, area, s.picture), 0);
  }
}

// Frames drawn on another thread hold the plane's lock; the compositor's events, handled on
// the thread that dispatches them, wait for such a frame to end before they touch the plane.
TEST(GamePlane, ItsEventsWaitForAFrameDrawnOnAnotherThread) {
  std::mutex lock;
  const gfx::Rect area{0, 0, 256, 128};
  Session s(area, 1, FakeCompositor::Release::kAtOnce, &lock);
  ASSERT_NE(s.plane, nullptr);
  s.client.Sync();
  std::atomic<int> asked{0};
  s.plane->OnFrameAsked([&] { ++asked; });
  ASSERT_TRUE(ChangeAndWait(s, {5, 5, 20, 20}, 2));

  std::optional<std::lock_guard<std::mutex>> frame(lock);  // a frame in progress
  const gfx::Rect second{150, 40, 170, 60};
  s.picture.Change(second, 3);
  s.picture.Show(*s.plane, {&second, 1});  // gathered: the compositor has not asked
  s.compositor.AnswerFrames();
  std::atomic<bool> dispatched{false};
  std::thread loop([&] {
    s.client.Sync();
    dispatched = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(dispatched.load());
  EXPECT_EQ(asked.load(), 0);
  frame.reset();  // the frame ends
  loop.join();
  EXPECT_EQ(asked.load(), 1);
  s.client.Sync();
  EXPECT_EQ(Differences(s.compositor, area, s.picture), 0);
}

// While the plane waits to be asked, a buffer the compositor lets go does not bring the held
// picture out early; the compositor's asking does.
TEST(GamePlane, AHeldPictureWaitsForTheCompositorToAsk) {
  const gfx::Rect area{0, 0, 128, 128};
  Session s(area, 1, FakeCompositor::Release::kNever);
  ASSERT_NE(s.plane, nullptr);
  s.client.Sync();
  std::uint32_t seed = 2;
  for (int i = 0; i < 2; ++i) {  // three buffers with the compositor, the last one unanswered
    if (i == 1) s.compositor.SetAnswerFrames(false);
    const gfx::Rect r{i * 10, 0, i * 10 + 5, 5};
    s.picture.Change(r, seed++);
    s.picture.Show(*s.plane, {&r, 1});
    s.client.Sync();
  }
  const gfx::Rect asked_with{50, 50, 60, 60};
  s.picture.Change(asked_with, seed++);
  s.picture.Show(*s.plane, {&asked_with, 1});  // no buffer free, none asked for: held
  s.client.Sync();
  EXPECT_EQ(Tiles(s.compositor)[0].commits, 3);
  s.compositor.ReleaseAll();
  s.client.Sync();
  s.client.Sync();
  EXPECT_EQ(Tiles(s.compositor)[0].commits, 3);
  EXPECT_NE(Differences(s.compositor, area, s.picture), 0);
  s.compositor.AnswerFrames();
  s.client.Sync();
  s.client.Sync();
  EXPECT_EQ(Tiles(s.compositor)[0].commits, 4);
  EXPECT_EQ(Differences(s.compositor, area, s.picture), 0);
}

// The game's output goes while the compositor still holds the plane's buffers and has not
// answered its frame: the plane is taken down with its surface (as the saver does when GTK
// reports the monitor gone), the compositor lets go of the buffers afterwards, and the game
// moves on to a plane on another surface. Nothing is left behind (the sanitizer build checks
// for leaks) and nothing reaches what was taken down.
TEST(GamePlane, TheOutputGoesWhileTheCompositorHoldsTheBuffers) {
  FakeCompositor::Output gone;
  gone.name = "HDMI-A-1";
  gone.mode_width = 256;
  gone.mode_height = 128;
  FakeCompositor compositor({gone});
  compositor.SetRelease(FakeCompositor::Release::kNever);
  Client client(compositor);
  PlaneGlobals globals(client.display);
  const gfx::Rect area{0, 0, 256, 128};
  Picture picture(area);
  auto plane = GamePlane::Make(globals, client.parent, area, 1, picture);
  ASSERT_NE(plane, nullptr);
  compositor.SetAnswerFrames(false);
  picture.Show(*plane, {&area, 1});
  const gfx::Rect part{10, 10, 20, 20};
  picture.Change(part, 2);
  picture.Show(*plane, {&part, 1});  // gathered, waiting for the frame
  client.Sync();
  ASSERT_GT(compositor.Held(), 0);

  compositor.RemoveOutput("HDMI-A-1");
  plane.reset();
  client.Sync();
  EXPECT_TRUE(Tiles(compositor).empty());
  // Late answers to what is gone: ignored.
  compositor.ReleaseAll();
  compositor.AnswerFrames();
  client.Sync();
  EXPECT_EQ(compositor.Held(), 0);

  // The game plays on elsewhere.
  compositor.SetAnswerFrames(true);
  compositor.SetRelease(FakeCompositor::Release::kAtOnce);
  wl_surface* other = wl_compositor_create_surface(client.compositor_proxy);
  auto next = GamePlane::Make(globals, other, area, 1, picture);
  ASSERT_NE(next, nullptr);
  picture.Show(*next, {&area, 1});
  client.Sync();
  EXPECT_EQ(Differences(compositor, area, picture), 0);
  next.reset();
  wl_surface_destroy(other);
  client.Sync();
}

// At scale 1.5 (3 device pixels for 2 surface pixels) each tile holds its device pixels and is
// shown at its size in surface pixels: placed and sized on whole surface pixels at exactly
// 3/2, the tiles cover the playfield without a seam or an overlap, every device pixel the
// picture's.
TEST(GamePlane, AtAFractionalScaleTilesShowDevicePixelsWithoutSeams) {
  const gfx::Rect area{558, 240, 1362, 840};  // the playfield on 1920 x 1080, widened to 3s
  const PlaneScale scale{3, 2};
  Session s(area, scale);
  ASSERT_NE(s.plane, nullptr);
  s.client.Sync();
  std::int64_t covered = 0;
  for (const auto& t : Tiles(s.compositor)) {
    EXPECT_EQ(t.scale, 1);
    EXPECT_EQ(t.view_width * 3, t.width * 2) << "tile " << t.id;
    EXPECT_EQ(t.view_height * 3, t.height * 2) << "tile " << t.id;
    EXPECT_EQ(t.x * 3 % 2, 0);  // on a whole device pixel
    covered += static_cast<std::int64_t>(t.width) * t.height;
  }
  EXPECT_EQ(covered, gfx::Area(area));                       // no overlap
  EXPECT_EQ(Differences(s.compositor, area, s.picture), 0);  // no seam, every pixel right
  const gfx::Rect change{700, 300, 760, 390};
  s.picture.Change(change, 5);
  s.picture.Show(*s.plane, {&change, 1});
  s.client.Sync();
  EXPECT_EQ(Differences(s.compositor, area, s.picture), 0);
  // Each tile the change touched is damaged whole (KWin shows parts damaged through a
  // viewport only in part).
  int damaged = 0;
  for (const auto& t : Tiles(s.compositor)) {
    if (gfx::Empty(gfx::Intersect(DeviceArea(t), change))) continue;
    ++damaged;
    EXPECT_EQ(t.damage, (std::vector<gfx::Rect>{{0, 0, t.width, t.height}})) << "tile " << t.id;
  }
  EXPECT_GE(damaged, 1);

  // Edges off whole surface pixels, and a compositor without viewports: no plane.
  EXPECT_EQ(GamePlane::Make(s.globals, s.client.parent, {559, 240, 1362, 840}, scale, s.picture),
            nullptr);
  FakeCompositor bare({}, true, false);
  Client client(bare);
  PlaneGlobals globals(client.display);
  EXPECT_EQ(GamePlane::Make(globals, client.parent, area, scale, s.picture), nullptr);
  EXPECT_NE(GamePlane::Make(globals, client.parent, area, 3, s.picture), nullptr);
}

TEST(GamePlane, OnAScaledOutputTilesLieAtSurfacePixelsAndHoldDevicePixels) {
  const gfx::Rect area{112, 84, 912, 684};
  Session s(area, 2);
  ASSERT_NE(s.plane, nullptr);
  // A plane must start and end on whole surface pixels.
  EXPECT_EQ(GamePlane::Make(s.globals, s.client.parent, {113, 84, 913, 684}, 2, s.picture),
            nullptr);
  s.client.Sync();
  const FakeCompositor& compositor = s.compositor;
  Picture& picture = s.picture;
  for (const auto& t : Tiles(compositor)) {
    EXPECT_EQ(t.scale, 2);
    EXPECT_EQ(t.width % 2, 0);
    EXPECT_EQ(t.height % 2, 0);
  }
  EXPECT_EQ(Differences(compositor, area, picture), 0);
}

}  // namespace
}  // namespace vorn::wayland
