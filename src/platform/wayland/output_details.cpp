/*
 * Binds a second set of wl_outputs beside those passed in, collects what the compositor says of
 * both, and copies our details to the monitors they pair with. Listing the globals makes the Own
 * entries and the xdg-output manager; Ask then requests an xdg-output for both sets, and one more
 * round trip lets the listeners fill Own and XdgFacts before they are matched. On failure the
 * result keeps its default entries, and the proxies made so far are still destroyed.
 */
#include "platform/wayland/output_details.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/linux/output_choice.h"
#include "platform/wayland/private_queue.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace vorn::wayland {
namespace {

using linux_host::OutputKey;

// Both round trips share one deadline made from this, so together they wait about two seconds, not
// two each.
constexpr auto kPatience = std::chrono::seconds(2);

// What xdg-output tells of an output: its logical position and, from version 2, its name.
struct XdgFacts {
  zxdg_output_v1* proxy = nullptr;
  std::int32_t x = 0, y = 0;
  // Tells a reported position of 0,0 from none having arrived, since x and y start at 0.
  bool placed = false;
  std::string name;
};

// One of our own wl_outputs and what it said.
struct Own {
  wl_output* proxy = nullptr;
  std::uint32_t version = 0;
  std::int32_t x = 0, y = 0;  // wl_output's own position (GDK's without xdg-output)
  OutputDetails details;
  XdgFacts xdg;
};

void OnGeometry(void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t, std::int32_t,
                std::int32_t, const char*, const char*, std::int32_t transform) {
  auto* own = static_cast<Own*>(data);
  own->x = x;
  own->y = y;
  own->details.transform = transform;
}
void OnMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height,
            std::int32_t) {
  // An output may list modes it is not using; without this test the last one sent would win.
  if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
  auto* own = static_cast<Own*>(data);
  own->details.mode_width = width;
  own->details.mode_height = height;
}
void OnName(void* data, wl_output*, const char* name) {
  static_cast<Own*>(data)->details.name = name != nullptr ? name : "";
}
// The slots follow the protocol's order: geometry, mode, done, scale, name, description.
// libwayland aborts on an event whose slot is null, so the unused ones hold empty functions.
constexpr wl_output_listener kOutputListener = {OnGeometry,
                                                OnMode,
                                                [](void*, wl_output*) {},
                                                [](void*, wl_output*, std::int32_t) {},
                                                OnName,
                                                [](void*, wl_output*, const char*) {}};

constexpr zxdg_output_v1_listener kXdgListener = {
    [](void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y) {
      auto* facts = static_cast<XdgFacts*>(data);
      facts->x = x;
      facts->y = y;
      facts->placed = true;
    },
    [](void*, zxdg_output_v1*, std::int32_t, std::int32_t) {}, [](void*, zxdg_output_v1*) {},
    [](void* data, zxdg_output_v1*, const char* name) {
      static_cast<XdgFacts*>(data)->name = name != nullptr ? name : "";
    },
    [](void*, zxdg_output_v1*, const char*) {}};

// The new object inherits the manager's queue, whatever queue the wl_output is on. `facts` is the
// listener's data and must keep its address until the proxy is destroyed: `theirs` is sized once,
// and an Own sits on the heap.
void Ask(zxdg_output_manager_v1* manager, wl_output* output, XdgFacts& facts) {
  if (manager == nullptr || output == nullptr) return;
  facts.proxy = zxdg_output_manager_v1_get_xdg_output(manager, output);
  if (facts.proxy != nullptr) zxdg_output_v1_add_listener(facts.proxy, &kXdgListener, &facts);
}

}  // namespace

std::vector<OutputDetails> DescribeOutputs(wl_display* display,
                                           const std::vector<MonitorOutput>& monitors) {
  std::vector<OutputDetails> result(monitors.size());
  PrivateQueue queue(display);
  if (!queue.ok()) return result;
  const auto deadline = PrivateQueue::Clock::now() + kPatience;
  zxdg_output_manager_v1* manager = nullptr;
  std::vector<std::unique_ptr<Own>> own;
  std::vector<XdgFacts> theirs(monitors.size());
  const bool listed = queue.ListGlobals(
      [&](wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
        if (std::strcmp(interface, wl_output_interface.name) == 0) {
          auto o = std::make_unique<Own>();
          // Capped at 4, the version kOutputListener has slots for; an offer of 3 is bound at 3
          // and brings no name.
          o->version = std::min<std::uint32_t>(version, 4);
          o->proxy = static_cast<wl_output*>(
              wl_registry_bind(registry, name, &wl_output_interface, o->version));
          if (o->proxy == nullptr) return;
          wl_output_add_listener(o->proxy, &kOutputListener, o.get());
          own.push_back(std::move(o));
        } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0 &&
                   manager == nullptr) {
          manager = static_cast<zxdg_output_manager_v1*>(
              wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface,
                               std::min<std::uint32_t>(version, 3)));
        }
      },
      deadline);
  if (listed) {
    // GDK's outputs are asked through our manager, so their answers come on our queue too.
    for (std::size_t i = 0; i < monitors.size(); ++i) Ask(manager, monitors[i].output, theirs[i]);
    for (auto& o : own) Ask(manager, o->proxy, o->xdg);
    // Our outputs were bound while the first round trip was being dispatched, after its sync was
    // sent, so their own events are waited for here along with the xdg-output answers.
    if (queue.Roundtrip(deadline)) {
      std::vector<OutputKey> monitor_keys;
      for (std::size_t i = 0; i < monitors.size(); ++i) {
        monitor_keys.push_back({theirs[i].name, monitors[i].x, monitors[i].y});
      }
      // Kept in the order of `own`, so a matched index serves both. With wl_output at 3840,0 and
      // xdg-output at 1920,0, the key takes 1920,0.
      std::vector<OutputKey> own_keys;
      for (const auto& o : own) {
        // GDK places a monitor where xdg-output does when it can, else where wl_output does.
        own_keys.push_back({o->details.name.empty() ? o->xdg.name : o->details.name,
                            o->xdg.placed ? o->xdg.x : o->x, o->xdg.placed ? o->xdg.y : o->y});
      }
      const auto matched = linux_host::MatchOutputs(monitor_keys, own_keys);
      for (std::size_t i = 0; i < monitors.size(); ++i) {
        if (!matched[i]) continue;
        result[i] = own[*matched[i]]->details;
        // Below version 4 wl_output sends no name, so the one chosen for the key fills in.
        if (result[i].name.empty()) result[i].name = own_keys[*matched[i]].name;
        result[i].known = true;
      }
    }
  }
  for (XdgFacts& facts : theirs) {
    if (facts.proxy != nullptr) zxdg_output_v1_destroy(facts.proxy);
  }
  for (auto& o : own) {
    if (o->xdg.proxy != nullptr) zxdg_output_v1_destroy(o->xdg.proxy);
    // The release request exists from version 3; an older binding has just the client-side
    // destroy.
    if (o->version >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
      wl_output_release(o->proxy);
    } else {
      wl_output_destroy(o->proxy);
    }
  }
  if (manager != nullptr) zxdg_output_manager_v1_destroy(manager);
  return result;
}

}  // namespace vorn::wayland
