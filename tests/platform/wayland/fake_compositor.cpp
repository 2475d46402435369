/*
 * Runs a Wayland server on a thread of its own and records what a client's surfaces were committed
 * with, so that a test can read it back. Requests first land in a surface's staged state; a commit
 * either applies that at once or, for a synchronised sub-surface, caches it until a commit further
 * up the tree carries it along. Applying copies the shared-memory pixels, queues the frame
 * callbacks and then releases or holds the buffer as the release mode says. The test's thread
 * shares the state under one mutex. What must send events or touch the display on its behalf is
 * handed over as a task or a flag, which the server's loop picks up before it wakes the waiting
 * caller.
 */
#include "fake_compositor.h"

#include <sys/socket.h>
#include <unistd.h>
#include <wayland-server.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <list>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "viewporter-server-protocol.h"
#include "wlr-screencopy-unstable-v1-server-protocol.h"
#include "xdg-output-unstable-v1-server-protocol.h"

namespace vorn::wayland::fake {

// The globals and the listeners get plain pointers to this object or into its lists, so it has to
// outlive the display.
struct FakeCompositor::State {
  wl_display* display = nullptr;
  std::thread thread;
  // Atomic because the loop reads it as its condition without taking the mutex.
  std::atomic<bool> stop{false};
  // Guards what both threads use: surfaces, held buffers, tasks, flags. It is not recursive, so
  // code that runs with it held (tasks, Apply, AnswerDue) must not lock it again. Request handlers
  // fill the staged state without it, as they run on the compositor's thread alone.
  mutable std::mutex mutex;
  // Signalled once the tasks have run and once release_all has been served; waiters check their
  // own condition again.
  std::condition_variable done;
  bool release_all = false;  // asked of the compositor's thread
  Release release = Release::kAtOnce;
  // Starts at 1 because a parent of 0 means that the surface is not a sub-surface.
  int next_id = 1;

  // A surface's state as requested, before it is applied.
  struct Staged {
    wl_resource* buffer = nullptr;
    // Tells a commit without an attach, which keeps the old buffer, from one that attached a null
    // buffer. Like damage and frames it is used up by a commit, while scale and view size carry
    // over to the next.
    bool attached = false;
    std::vector<gfx::Rect> damage;
    std::int32_t scale = 1;
    std::int32_t view_width = -1, view_height = -1;
    std::vector<wl_resource*> frames;
  };
  // One entry for each wl_surface ever created. The surface's resource, and those of its
  // sub-surface and viewport, point here, so an entry is marked dead instead of erased.
  struct SurfaceData {
    State* state = nullptr;
    Surface surface;
    bool alive = true;
    Staged pending;
    // What a synchronised sub-surface was committed with, until its parent's state is applied.
    Staged cached;
    bool has_cached = false;
  };
  // A list, since its elements keep their addresses while others are added.
  std::list<SurfaceData> surfaces;
  int updates = 0;  // states applied by commits of surfaces that are not synchronised

  // Returns null for a dead or unknown id, which ends the walk in Synchronised.
  SurfaceData* Find(int id) {
    for (auto& s : surfaces) {
      if (s.alive && s.surface.id == id) return &s;
    }
    return nullptr;
  }
  // A sub-surface is synchronised when it or any sub-surface above it is.
  bool Synchronised(const SurfaceData& s) {
    // Walks from the surface towards the root, which has parent 0. With surface 3 on 2 on 1, where
    // 3 is desync and 2 is not, the first step passes 3, the second finds 2 and the answer is
    // true.
    for (const SurfaceData* at = &s; at != nullptr && at->surface.parent != 0;
         at = Find(at->surface.parent)) {
      if (!at->surface.desync) return true;
    }
    return false;
  }
  // Moves a commit of a synchronised sub-surface from pending to cached. Several may come before
  // the parent's, so they are merged: after one commit with buffer A and a second with damage
  // alone, the cache still holds A, with the damage of both.
  void Cache(SurfaceData& s) {
    Staged& in = s.pending;
    Staged& out = s.cached;
    if (in.attached) {
      out.buffer = in.buffer;
      out.attached = true;
    }
    out.damage.insert(out.damage.end(), in.damage.begin(), in.damage.end());
    // Overwritten instead of merged, because pending keeps the latest scale and view size even
    // when a commit did not set them.
    out.scale = in.scale;
    out.view_width = in.view_width;
    out.view_height = in.view_height;
    out.frames.insert(out.frames.end(), in.frames.begin(), in.frames.end());
    // Scale and view size stay in pending on purpose; clearing them would make the next commit
    // fall back to defaults.
    in.attached = false;
    in.damage.clear();
    in.frames.clear();
    s.has_cached = true;
  }
  // Applies the cached state of the synchronised children of `parent`, and of theirs.
  void ApplyChildren(const SurfaceData& parent);

  struct RegionData {
    std::vector<gfx::Rect> rects;
  };

  // A buffer not yet given back to the client. The listener is linked into libwayland's own list
  // by address, so an entry must not move while it is registered; std::list sees to that.
  struct Held {
    State* state = nullptr;
    wl_resource* buffer = nullptr;
    int surface = 0;
    wl_listener destroyed{};
  };
  std::list<Held> held;

  bool answer_frames = true;
  std::list<wl_resource*> due_frames;  // committed frame callbacks, not yet answered
  // Ends only because the destructor set in SurfaceFrame removes the callback from due_frames;
  // without it the loop would meet the same destroyed resource again. Runs on the compositor's
  // thread with the mutex held.
  void AnswerDue() {
    while (!due_frames.empty()) {
      wl_resource* callback = due_frames.front();
      wl_callback_send_done(callback, 0);
      wl_resource_destroy(callback);  // takes itself off the list
    }
  }

  struct OutputData {
    State* state = nullptr;
    Output output;
    wl_global* global = nullptr;
  };
  std::list<OutputData> outputs;
  std::vector<std::function<void()>> tasks;  // for the compositor's thread, then cleared

  // Unlinks the destroy listener before the entry is freed; otherwise the buffer's later
  // destruction would call into freed memory. The iterator is invalid afterwards, so a caller that
  // loops must fetch the next one first.
  void Let(std::list<Held>::iterator it) {
    wl_buffer_send_release(it->buffer);
    wl_list_remove(&it->destroyed.link);
    held.erase(it);
  }
};

namespace {
// Declared ahead because ApplyChildren, a member defined outside the unnamed namespace, calls it
// before its definition.
void Apply(FakeCompositor::State::SurfaceData& s, FakeCompositor::State::Staged& in);
}  // namespace

void FakeCompositor::State::ApplyChildren(const SurfaceData& parent) {
  for (auto& child : surfaces) {
    if (!child.alive || child.surface.parent != parent.surface.id || child.surface.desync)
      continue;
    if (child.has_cached) {
      // Cleared so that a later commit of the parent does not apply the same state twice.
      child.has_cached = false;
      Apply(child, child.cached);
    }
    // Goes down even when the child itself had nothing cached, as a surface below it may have.
    ApplyChildren(child);
  }
}

namespace {

using State = FakeCompositor::State;
using SurfaceData = State::SurfaceData;
using RegionData = State::RegionData;

void DestroyResource(wl_client*, wl_resource* resource) {
  wl_resource_destroy(resource);
}

// Regions.
void RegionAdd(wl_client*, wl_resource* resource, std::int32_t x, std::int32_t y,
               std::int32_t width, std::int32_t height) {
  // Turns position and size into two corners: 10, 20, 30, 40 is kept as {10, 20, 40, 60}.
  static_cast<RegionData*>(wl_resource_get_user_data(resource))
      ->rects.push_back({x, y, x + width, y + height});
}
// Does nothing: a region here is the list of rectangles added to it.
void RegionSubtract(wl_client*, wl_resource*, std::int32_t, std::int32_t, std::int32_t,
                    std::int32_t) {}
// These tables are filled by position, in the order in which the protocol lists its requests; a
// swapped entry would answer the wrong request.
const struct wl_region_interface kRegion = {DestroyResource, RegionAdd, RegionSubtract};

// Surfaces.
SurfaceData& DataOf(wl_resource* resource) {
  return *static_cast<SurfaceData*>(wl_resource_get_user_data(resource));
}
void SurfaceAttach(wl_client*, wl_resource* resource, wl_resource* buffer, std::int32_t,
                   std::int32_t) {
  SurfaceData& s = DataOf(resource);
  // Staged only: pixels are read when the state is applied, not here.
  s.pending.buffer = buffer;
  s.pending.attached = true;
}
void SurfaceDamage(wl_client*, wl_resource* resource, std::int32_t x, std::int32_t y,
                   std::int32_t width, std::int32_t height) {
  // Surface pixels; kept as they come (a client of version 4 damages in buffer pixels).
  DataOf(resource).pending.damage.push_back({x, y, x + width, y + height});
}
// The callback waits in pending, may pass through cached, and reaches due_frames when the state is
// applied.
void SurfaceFrame(wl_client* client, wl_resource* resource, std::uint32_t id) {
  SurfaceData& s = DataOf(resource);
  wl_resource* callback = wl_resource_create(client, &wl_callback_interface, 1, id);
  State* st = s.state;
  // Off whichever list holds it when it goes (answered, or its client gone).
  wl_resource_set_implementation(callback, nullptr, st, [](wl_resource* r) {
    // Takes no lock, because AnswerDue destroys callbacks while the mutex is already held, and
    // locking here would deadlock.
    auto* owner = static_cast<State*>(wl_resource_get_user_data(r));
    owner->due_frames.remove(r);
    for (auto& surface : owner->surfaces) {
      std::erase(surface.pending.frames, r);
      std::erase(surface.cached.frames, r);
    }
  });
  s.pending.frames.push_back(callback);
}
void SurfaceOpaque(wl_client*, wl_resource* resource, wl_resource* region) {
  SurfaceData& s = DataOf(resource);
  std::lock_guard lock(s.state->mutex);
  // Copies the rectangles, since the client may destroy the region right after this request. A
  // null region gives an empty list.
  s.surface.opaque = region != nullptr
                         ? static_cast<RegionData*>(wl_resource_get_user_data(region))->rects
                         : std::vector<gfx::Rect>{};
}
void SurfaceInput(wl_client*, wl_resource* resource, wl_resource* region) {
  SurfaceData& s = DataOf(resource);
  std::lock_guard lock(s.state->mutex);
  // A null region means the whole surface takes input, so it counts as set but not as empty. Only
  // a region without rectangles sets input_region_empty, which is how a client lets input pass
  // through.
  s.surface.input_region_set = true;
  s.surface.input_region_empty =
      region != nullptr &&
      static_cast<RegionData*>(wl_resource_get_user_data(region))->rects.empty();
}
// Makes `in` the surface's state: what the compositor shows from now on.
void Apply(SurfaceData& s, State::Staged& in) {
  // The caller holds the mutex; `in` is the surface's pending state on a direct commit and its
  // cached state when a parent's commit brings it along.
  State& st = *s.state;
  s.surface.scale = in.scale;
  s.surface.view_width = in.view_width;
  s.surface.view_height = in.view_height;
  // Handed over and cleared before AnswerDue, whose destroyed callbacks erase themselves from the
  // surfaces' lists.
  for (wl_resource* callback : in.frames) st.due_frames.push_back(callback);
  in.frames.clear();
  // Answers the whole list, so callbacks kept from a time when answering was off go out here too,
  // whichever surface they belong to.
  if (st.answer_frames) st.AnswerDue();
  std::vector<gfx::Rect> damage;
  damage.swap(in.damage);
  // A commit without a new buffer ends here, leaving the recorded pixels, damage and commit count
  // as they were; scale and view size have already been taken over.
  if (!in.attached) return;
  in.attached = false;
  wl_resource* buffer = in.buffer;
  // wl_shm_buffer_get gives null for a buffer that is not shared memory, and then there are no
  // pixels to read.
  wl_shm_buffer* shm = buffer != nullptr ? wl_shm_buffer_get(buffer) : nullptr;
  if (shm == nullptr) return;
  s.surface.width = wl_shm_buffer_get_width(shm);
  s.surface.height = wl_shm_buffer_get_height(shm);
  s.surface.format = wl_shm_buffer_get_format(shm);
  const std::int32_t stride = wl_shm_buffer_get_stride(shm);
  s.surface.pixels.resize(static_cast<std::size_t>(s.surface.width) * s.surface.height);
  // Between begin and end, libwayland catches the fault that reading would raise if the client had
  // shrunk the memory behind the pool.
  wl_shm_buffer_begin_access(shm);
  const auto* bytes = static_cast<const unsigned char*>(wl_shm_buffer_get_data(shm));
  for (std::int32_t y = 0; y < s.surface.height; ++y) {
    // Copied row by row because the client's rows may be padded while `pixels` is packed. With
    // width 3 and stride 16, row 1 is read from byte 16, written at index 3 and takes 12 bytes.
    // Four bytes a pixel are assumed, whatever the format.
    std::memcpy(&s.surface.pixels[static_cast<std::size_t>(y) * s.surface.width],
                bytes + static_cast<std::ptrdiff_t>(y) * stride,
                static_cast<std::size_t>(s.surface.width) * 4);
  }
  wl_shm_buffer_end_access(shm);
  s.surface.damage = std::move(damage);
  ++s.surface.commits;
  // The number SurfaceCommit has just counted up, so surfaces applied by one commit carry the same
  // one.
  s.surface.update = st.updates;

  // The pixels are copied by now, so the client may reuse the buffer immediately.
  if (st.release == FakeCompositor::Release::kAtOnce) {
    wl_buffer_send_release(buffer);
    return;
  }
  if (st.release == FakeCompositor::Release::kWhenShown) {
    // Gives back what this surface held before, including buffers gathered while the mode was
    // kNever. The next iterator is taken first because Let erases the current one.
    for (auto it = st.held.begin(); it != st.held.end();) {
      const auto next = std::next(it);
      if (it->surface == s.surface.id) st.Let(it);
      it = next;
    }
  }
  // Reached by kWhenShown and kNever: the new buffer stays held until it is replaced, ReleaseAll
  // is called or the client destroys it.
  State::Held& h = st.held.emplace_back();
  h.state = &st;
  h.buffer = buffer;
  h.surface = s.surface.id;
  // Runs when the client destroys a buffer still held: the entry goes without a release event, as
  // there is nothing left to send it to. It takes the mutex itself, so buffers must not be
  // destroyed while this thread holds it.
  h.destroyed.notify = [](wl_listener* listener, void*) {
    State::Held* gone = wl_container_of(listener, gone, destroyed);
    State& owner = *gone->state;
    std::lock_guard held_lock(owner.mutex);
    wl_list_remove(&gone->destroyed.link);
    owner.held.remove_if([&](const State::Held& x) { return &x == gone; });
  };
  wl_resource_add_destroy_listener(h.buffer, &h.destroyed);
}
void SurfaceCommit(wl_client*, wl_resource* resource) {
  SurfaceData& s = DataOf(resource);
  State& st = *s.state;
  // Held for the whole commit, so that Surfaces() sees an update with its sub-surfaces or not at
  // all.
  std::lock_guard lock(st.mutex);
  if (st.Synchronised(s)) {
    st.Cache(s);
    return;
  }
  // Counted before applying, so that the surface and the children applied after it record the new
  // number: if this is the third such commit, those that got a buffer all have update 3.
  ++st.updates;
  Apply(s, s.pending);
  st.ApplyChildren(s);
}
void SurfaceTransform(wl_client*, wl_resource*, std::int32_t) {}
void SurfaceScale(wl_client*, wl_resource* resource, std::int32_t scale) {
  DataOf(resource).pending.scale = scale;
}
void SurfaceDamageBuffer(wl_client*, wl_resource* resource, std::int32_t x, std::int32_t y,
                         std::int32_t width, std::int32_t height) {
  DataOf(resource).pending.damage.push_back({x, y, x + width, y + height});
}
void SurfaceOffset(wl_client*, wl_resource*, std::int32_t, std::int32_t) {}
const struct wl_surface_interface kSurface = {DestroyResource,     SurfaceAttach,    SurfaceDamage,
                                              SurfaceFrame,        SurfaceOpaque,    SurfaceInput,
                                              SurfaceCommit,       SurfaceTransform, SurfaceScale,
                                              SurfaceDamageBuffer, SurfaceOffset};

// Keeps the entry, to which sub-surface and viewport resources may still point; Find,
// ApplyChildren and Surfaces pass over it.
void SurfaceGone(wl_resource* resource) {
  SurfaceData& s = DataOf(resource);
  std::lock_guard lock(s.state->mutex);
  s.alive = false;
}

// The compositor.
void CreateSurface(wl_client* client, wl_resource* resource, std::uint32_t id) {
  auto* st = static_cast<State*>(wl_resource_get_user_data(resource));
  wl_resource* surface =
      wl_resource_create(client, &wl_surface_interface, wl_resource_get_version(resource), id);
  std::lock_guard lock(st->mutex);
  SurfaceData& s = st->surfaces.emplace_back();
  s.state = st;
  // Ids are not reused, so a dead parent's id cannot come to mean a newer surface.
  s.surface.id = st->next_id++;
  wl_resource_set_implementation(surface, &kSurface, &s, SurfaceGone);
}
void CreateRegion(wl_client* client, wl_resource* resource, std::uint32_t id) {
  wl_resource* region = wl_resource_create(client, &wl_region_interface, 1, id);
  // The region's resource owns its RegionData and frees it when destroyed, also when the client
  // goes away.
  wl_resource_set_implementation(region, &kRegion, new RegionData, [](wl_resource* r) {
    delete static_cast<RegionData*>(wl_resource_get_user_data(r));
  });
}
const struct wl_compositor_interface kCompositor = {CreateSurface, CreateRegion};

// Sub-surfaces.
void SubPosition(wl_client*, wl_resource* resource, std::int32_t x, std::int32_t y) {
  SurfaceData& s = *static_cast<SurfaceData*>(wl_resource_get_user_data(resource));
  std::lock_guard lock(s.state->mutex);
  s.surface.x = x;
  s.surface.y = y;
}
void SubPlace(wl_client*, wl_resource*, wl_resource*) {}
void SubSync(wl_client*, wl_resource* resource) {
  SurfaceData& s = *static_cast<SurfaceData*>(wl_resource_get_user_data(resource));
  std::lock_guard lock(s.state->mutex);
  s.surface.desync = false;
}
void SubDesync(wl_client*, wl_resource* resource) {
  SurfaceData& s = *static_cast<SurfaceData*>(wl_resource_get_user_data(resource));
  std::lock_guard lock(s.state->mutex);
  s.surface.desync = true;
}
const struct wl_subsurface_interface kSubsurface = {DestroyResource, SubPosition, SubPlace,
                                                    SubPlace,        SubSync,     SubDesync};
// Links the two by id. Surface starts with desync false, so a new sub-surface is synchronised
// until the client asks otherwise.
void GetSubsurface(wl_client* client, wl_resource*, std::uint32_t id, wl_resource* surface,
                   wl_resource* parent) {
  wl_resource* sub = wl_resource_create(client, &wl_subsurface_interface, 1, id);
  SurfaceData& s = DataOf(surface);
  {
    std::lock_guard lock(s.state->mutex);
    s.surface.parent = DataOf(parent).surface.id;
  }
  wl_resource_set_implementation(sub, &kSubsurface, &s, nullptr);
}
const struct wl_subcompositor_interface kSubcompositor = {DestroyResource, GetSubsurface};

// Outputs.
using OutputData = State::OutputData;
const struct wl_output_interface kOutput = {DestroyResource};
// Sends the output's description on binding. Events are held back from clients that bound a
// version too old to know them: scale and done came with version 2, name with 4. Done goes last
// because it tells the client that the set is complete.
void BindOutput(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
  auto* o = static_cast<OutputData*>(data);
  wl_resource* r = wl_resource_create(client, &wl_output_interface, static_cast<int>(version), id);
  wl_resource_set_implementation(r, &kOutput, o, nullptr);
  const FakeCompositor::Output& out = o->output;
  wl_output_send_geometry(r, out.x, out.y, 0, 0, WL_OUTPUT_SUBPIXEL_UNKNOWN, "fake", "fake",
                          out.transform);
  // The refresh rate is in millihertz, so 60000 is 60 Hz.
  wl_output_send_mode(r, WL_OUTPUT_MODE_CURRENT, out.mode_width, out.mode_height, 60000);
  if (version >= 2) wl_output_send_scale(r, 1);
  if (version >= 4) wl_output_send_name(r, out.name.c_str());
  if (version >= 2) wl_output_send_done(r);
}
OutputData* OutputOf(wl_resource* output) {
  return static_cast<OutputData*>(wl_resource_get_user_data(output));
}

const struct zxdg_output_v1_interface kXdgOutput = {DestroyResource};
void GetXdgOutput(wl_client* client, wl_resource* manager, std::uint32_t id, wl_resource* output) {
  const int version = wl_resource_get_version(manager);
  wl_resource* r = wl_resource_create(client, &zxdg_output_v1_interface, version, id);
  wl_resource_set_implementation(r, &kXdgOutput, nullptr, nullptr);
  const FakeCompositor::Output& out = OutputOf(output)->output;
  zxdg_output_v1_send_logical_position(r, out.x, out.y);
  // Odd wl_output transforms are the quarter turns, plain or flipped, and swap the sides: a
  // 1920x1080 mode with transform 1 has a logical size of 1080x1920. Transform 2, a half turn,
  // leaves it alone.
  const bool turned = (out.transform & 1) != 0;
  zxdg_output_v1_send_logical_size(r, turned ? out.mode_height : out.mode_width,
                                   turned ? out.mode_width : out.mode_height);
  if (version >= 2) zxdg_output_v1_send_name(r, out.name.c_str());
  // This event is deprecated from version 3 on, so only older clients get it.
  if (version < 3) zxdg_output_v1_send_done(r);
}
const struct zxdg_output_manager_v1_interface kXdgOutputManager = {DestroyResource, GetXdgOutput};

// Screen copies: the output's framebuffer, as it is.
void FrameCopy(wl_client*, wl_resource* frame, wl_resource* buffer) {
  const FakeCompositor::Output& out =
      static_cast<OutputData*>(wl_resource_get_user_data(frame))->output;
  wl_shm_buffer* shm = wl_shm_buffer_get(buffer);
  // The buffer must match the size announced in CaptureOutput, since the loop below writes the
  // full mode size.
  if (shm == nullptr || wl_shm_buffer_get_width(shm) != out.mode_width ||
      wl_shm_buffer_get_height(shm) != out.mode_height) {
    zwlr_screencopy_frame_v1_send_failed(frame);
    return;
  }
  const std::int32_t stride = wl_shm_buffer_get_stride(shm);
  wl_shm_buffer_begin_access(shm);
  auto* bytes = static_cast<unsigned char*>(wl_shm_buffer_get_data(shm));
  for (std::int32_t y = 0; y < out.mode_height; ++y) {
    // Mirrors the rows when the output asks for it: at height 3, row 0 goes to 2, 1 stays and 2
    // goes to 0. The flag sent afterwards lets the client turn the picture back.
    const std::int32_t row = out.y_invert ? out.mode_height - 1 - y : y;
    std::memcpy(bytes + static_cast<std::ptrdiff_t>(row) * stride,
                &out.framebuffer[static_cast<std::size_t>(y) * out.mode_width],
                static_cast<std::size_t>(out.mode_width) * 4);
  }
  wl_shm_buffer_end_access(shm);
  zwlr_screencopy_frame_v1_send_flags(frame,
                                      out.y_invert ? ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT : 0);
  zwlr_screencopy_frame_v1_send_ready(frame, 0, 0, 0);
}
// Does not wait for damage; the copy is made straight away.
void FrameCopyWithDamage(wl_client* client, wl_resource* frame, wl_resource* buffer) {
  FrameCopy(client, frame, buffer);
}
const struct zwlr_screencopy_frame_v1_interface kFrame = {FrameCopy, DestroyResource,
                                                          FrameCopyWithDamage};
// Starts a capture: announces the format, size and stride the client's buffer should have, then
// waits for its copy request on the new frame.
void CaptureOutput(wl_client* client, wl_resource* manager, std::uint32_t id, std::int32_t,
                   wl_resource* output) {
  const int version = wl_resource_get_version(manager);
  wl_resource* r = wl_resource_create(client, &zwlr_screencopy_frame_v1_interface, version, id);
  OutputData* o = OutputOf(output);
  wl_resource_set_implementation(r, &kFrame, o, nullptr);
  zwlr_screencopy_frame_v1_send_buffer(r, WL_SHM_FORMAT_XRGB8888,
                                       static_cast<std::uint32_t>(o->output.mode_width),
                                       static_cast<std::uint32_t>(o->output.mode_height),
                                       static_cast<std::uint32_t>(o->output.mode_width) * 4);
  // Version 3 added this event to close the list of buffer kinds; older clients do not know it.
  if (version >= 3) zwlr_screencopy_frame_v1_send_buffer_done(r);
}
// Ignores the region and captures the whole output, and the announced size says so.
void CaptureOutputRegion(wl_client* client, wl_resource* manager, std::uint32_t id,
                         std::int32_t cursor, wl_resource* output, std::int32_t, std::int32_t,
                         std::int32_t, std::int32_t) {
  CaptureOutput(client, manager, id, cursor, output);
}
const struct zwlr_screencopy_manager_v1_interface kScreencopy = {CaptureOutput, CaptureOutputRegion,
                                                                 DestroyResource};

// Viewports: only the destination size is kept.
void ViewportSource(wl_client*, wl_resource*, wl_fixed_t, wl_fixed_t, wl_fixed_t, wl_fixed_t) {}
void ViewportDestination(wl_client*, wl_resource* resource, std::int32_t width,
                         std::int32_t height) {
  auto* s = static_cast<SurfaceData*>(wl_resource_get_user_data(resource));
  // Staged like the scale, so it takes effect with the surface's next applied commit.
  s->pending.view_width = width;
  s->pending.view_height = height;
}
const struct wp_viewport_interface kViewport = {DestroyResource, ViewportSource,
                                                ViewportDestination};
// Points the viewport at the surface's own entry, so its requests write straight into that
// surface's pending state.
void GetViewport(wl_client* client, wl_resource*, std::uint32_t id, wl_resource* surface) {
  wl_resource* r = wl_resource_create(client, &wp_viewport_interface, 1, id);
  wl_resource_set_implementation(r, &kViewport, &DataOf(surface), nullptr);
}
const struct wp_viewporter_interface kViewporter = {DestroyResource, GetViewport};

}  // namespace

// Sets up display, globals and client before the thread starts, so none of this needs the mutex.
// From then on the display belongs to that thread until the destructor has joined it.
FakeCompositor::FakeCompositor(std::vector<Output> outputs, bool xdg_output, bool viewporter)
    : state_(std::make_unique<State>()) {
  State& st = *state_;
  st.display = wl_display_create();
  if (st.display == nullptr || wl_display_init_shm(st.display) != 0)
    throw std::runtime_error("no Wayland display");
  wl_global_create(st.display, &wl_compositor_interface, 4, &st,
                   [](wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
                     wl_resource* r =
                         wl_resource_create(client, &wl_compositor_interface, version, id);
                     wl_resource_set_implementation(r, &kCompositor, data, nullptr);
                   });
  wl_global_create(st.display, &wl_subcompositor_interface, 1, &st,
                   [](wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
                     wl_resource* r =
                         wl_resource_create(client, &wl_subcompositor_interface, version, id);
                     wl_resource_set_implementation(r, &kSubcompositor, data, nullptr);
                   });
  for (Output& output : outputs) {
    // The address of this list element becomes the global's data, which BindOutput reads for as
    // long as the display exists.
    State::OutputData& o = st.outputs.emplace_back();
    o.state = &st;
    o.output = std::move(output);
    o.global = wl_global_create(st.display, &wl_output_interface, 4, &o, BindOutput);
  }
  if (xdg_output) {
    wl_global_create(st.display, &zxdg_output_manager_v1_interface, 3, &st,
                     [](wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
                       wl_resource* r =
                           wl_resource_create(client, &zxdg_output_manager_v1_interface,
                                              static_cast<int>(version), id);
                       wl_resource_set_implementation(r, &kXdgOutputManager, data, nullptr);
                     });
  }
  if (viewporter) {
    wl_global_create(st.display, &wp_viewporter_interface, 1, &st,
                     [](wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
                       wl_resource* r = wl_resource_create(client, &wp_viewporter_interface,
                                                           static_cast<int>(version), id);
                       wl_resource_set_implementation(r, &kViewporter, data, nullptr);
                     });
  }
  wl_global_create(st.display, &zwlr_screencopy_manager_v1_interface, 3, &st,
                   [](wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
                     wl_resource* r =
                         wl_resource_create(client, &zwlr_screencopy_manager_v1_interface,
                                            static_cast<int>(version), id);
                     wl_resource_set_implementation(r, &kScreencopy, data, nullptr);
                   });
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
    throw std::runtime_error("no socket pair");
  // The server's client takes over this end of the pair; the other is what client_fd() hands to
  // the test, so no named socket is needed.
  if (wl_client_create(st.display, fds[0]) == nullptr) throw std::runtime_error("no client");
  client_fd_ = fds[1];
  st.thread = std::thread([&st] {
    wl_event_loop* loop = wl_display_get_event_loop(st.display);
    while (!st.stop) {
      // Runs the request handlers, which lock the mutex themselves, so it must not be held here.
      // The 5 ms limit bounds how long a task or the stop flag waits when the client is silent, as
      // nothing else wakes the loop.
      wl_event_loop_dispatch(loop, 5);
      {
        std::lock_guard lock(st.mutex);
        // Tasks run with the mutex held and must not lock it or add further tasks, which would
        // change the vector during the loop.
        for (auto& task : st.tasks) task();
        if (!st.tasks.empty()) {
          st.tasks.clear();
          st.done.notify_all();
        }
        if (st.release_all) {
          while (!st.held.empty()) st.Let(st.held.begin());
          st.release_all = false;
          st.done.notify_all();
        }
      }
      // Events are only queued when sent; this writes out those of the handlers and of the tasks.
      wl_display_flush_clients(st.display);
    }
  });
}

// The thread is joined first, so that the display has a single user again. Destroying the clients
// then runs the destroy callbacks, which use the state and lock its mutex; hence the state must
// still exist and the mutex be free here.
FakeCompositor::~FakeCompositor() {
  state_->stop = true;
  state_->thread.join();
  wl_display_destroy_clients(state_->display);
  wl_display_destroy(state_->display);
}

// Counts from the next applied buffer; those already held stay held.
void FakeCompositor::SetRelease(Release release) {
  std::lock_guard lock(state_->mutex);
  state_->release = release;
}

void FakeCompositor::ReleaseAll() {
  std::unique_lock lock(state_->mutex);
  state_->release_all = true;
  // Waiting gives up the mutex, which the compositor's thread needs to serve the request.
  state_->done.wait(lock, [&] { return !state_->release_all; });
}

void FakeCompositor::RemoveOutput(const std::string& name) {
  std::unique_lock lock(state_->mutex);
  State& st = *state_;
  // Runs on the compositor's thread because removing the global sends events to clients. A name
  // that matches no output changes nothing, and the call still returns.
  st.tasks.push_back([&st, name] {
    for (auto& o : st.outputs) {
      if (o.output.name == name && o.global != nullptr) {
        // Announced as gone; destroyed with the display, so that a late bind still works.
        wl_global_remove(o.global);
      }
    }
  });
  st.done.wait(lock, [&] { return st.tasks.empty(); });
}

// Switching answering on does not itself answer waiting callbacks; they go with the next applied
// commit or with AnswerFrames.
void FakeCompositor::SetAnswerFrames(bool answer) {
  std::lock_guard lock(state_->mutex);
  state_->answer_frames = answer;
}

void FakeCompositor::AnswerFrames() {
  std::unique_lock lock(state_->mutex);
  State& st = *state_;
  // Queued instead of called here, since answering sends events and destroys resources, which
  // belongs on the compositor's thread.
  st.tasks.push_back([&st] { st.AnswerDue(); });
  st.done.wait(lock, [&] { return st.tasks.empty(); });
}

int FakeCompositor::FramesWaiting() const {
  std::lock_guard lock(state_->mutex);
  return static_cast<int>(state_->due_frames.size());
}

int FakeCompositor::Held() const {
  std::lock_guard lock(state_->mutex);
  return static_cast<int>(state_->held.size());
}

// Returns copies, pixels included, in order of creation, so the test can examine them while the
// client goes on committing.
std::vector<FakeCompositor::Surface> FakeCompositor::Surfaces() const {
  std::lock_guard lock(state_->mutex);
  std::vector<Surface> result;
  for (const auto& s : state_->surfaces) {
    if (s.alive) result.push_back(s.surface);
  }
  return result;
}

}  // namespace vorn::wayland::fake
