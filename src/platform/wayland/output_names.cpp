/*
 * Lists the compositor's outputs with name and current mode in two blocking round trips on a queue
 * made for the call. In the first, OnGlobal binds the outputs into Listing; in the second, the
 * listeners fill the Output entries, whose addresses they hold as data. Where the build has
 * xdg-output, its objects are asked for in between, and their name stands in when wl_output gave
 * none. If either trip fails the list is empty, and the proxies are destroyed before their queue.
 */
#include "platform/wayland/output_names.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#if VORN_WAYLAND_XDG_OUTPUT
#include "xdg-output-unstable-v1-client-protocol.h"
#endif

namespace vorn::wayland {
namespace {

using linux_host::NamedOutput;

struct Output {
  wl_output* proxy = nullptr;
  std::uint32_t version = 0;
  NamedOutput info;
  // The name xdg-output gives (version 2 and later), for compositors whose wl_output is older
  // than version 4: GNOME's Mutter 43 names its outputs only there.
  std::string xdg_name;
#if VORN_WAYLAND_XDG_OUTPUT
  zxdg_output_v1* xdg = nullptr;
#endif
};

struct Listing {
  std::vector<std::unique_ptr<Output>> outputs;
#if VORN_WAYLAND_XDG_OUTPUT
  zxdg_output_manager_v1* xdg_manager = nullptr;
#endif
};

#if VORN_WAYLAND_XDG_OUTPUT
void OnXdgPosition(void*, zxdg_output_v1*, std::int32_t, std::int32_t) {}
void OnXdgSize(void*, zxdg_output_v1*, std::int32_t, std::int32_t) {}
void OnXdgDone(void*, zxdg_output_v1*) {}
// Kept apart from info.name so that the order in which the two names arrive does not matter.
void OnXdgName(void* data, zxdg_output_v1*, const char* name) {
  static_cast<Output*>(data)->xdg_name = name != nullptr ? name : "";
}
void OnXdgDescription(void*, zxdg_output_v1*, const char*) {}
const zxdg_output_v1_listener kXdgOutputListener = {OnXdgPosition, OnXdgSize, OnXdgDone,
                                                    OnXdgName, OnXdgDescription};
#endif

// The transform comes here and is dropped, so width and height stay as the mode gives them, even
// for a turned output.
void OnGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                std::int32_t, const char*, const char*, std::int32_t) {}
void OnMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height,
            std::int32_t) {
  // With 1920x1080 listed and 3840x2160 current, 3840x2160 is kept whichever comes last.
  if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
  auto* output = static_cast<Output*>(data);
  output->info.width = width;
  output->info.height = height;
}
void OnDone(void*, wl_output*) {}
void OnScale(void*, wl_output*, std::int32_t) {}
void OnName(void* data, wl_output*, const char* name) {
  static_cast<Output*>(data)->info.name = name != nullptr ? name : "";
}
void OnDescription(void*, wl_output*, const char*) {}

const wl_output_listener kOutputListener = {OnGeometry, OnMode, OnDone,
                                            OnScale,    OnName, OnDescription};

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version) {
#if VORN_WAYLAND_XDG_OUTPUT
  // Version 1 has no name event, so such a manager is of no use here and is left unbound.
  if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0 && version >= 2) {
    static_cast<Listing*>(data)->xdg_manager = static_cast<zxdg_output_manager_v1*>(
        wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, 2));
    return;
  }
#endif
  if (std::strcmp(interface, wl_output_interface.name) != 0) return;
  auto output = std::make_unique<Output>();
  output->version = std::min<std::uint32_t>(version, 4);
  output->proxy = static_cast<wl_output*>(
      wl_registry_bind(registry, name, &wl_output_interface, output->version));
  if (output->proxy == nullptr) return;
  // The listener goes on before anything more is dispatched, as libwayland drops the events of a
  // proxy without one. The move below leaves the heap object, and so this data pointer, where it
  // is.
  wl_output_add_listener(output->proxy, &kOutputListener, output.get());
  static_cast<Listing*>(data)->outputs.push_back(std::move(output));
}
void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

}  // namespace

std::vector<NamedOutput> ListNamedOutputs(wl_display* display) {
  std::vector<NamedOutput> result;
  if (display == nullptr) return result;
  wl_event_queue* queue = wl_display_create_queue(display);
  if (queue == nullptr) return result;
  // A wrapper carries our queue, so the registry and the outputs bound through it deliver
  // their events there alone.
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  Listing listing;
  wl_registry* registry = nullptr;
  if (wrapper != nullptr) {
    // Set before the registry is requested, since a new proxy takes its parent's queue when it is
    // made. That is also why the wrapper can go right afterwards.
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    registry = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
  }
  if (registry != nullptr) {
    wl_registry_add_listener(registry, &kRegistryListener, &listing);
    // The first round trip lists the globals (and binds the outputs), the second brings the
    // outputs' own events, and those of their xdg-output objects asked for in between.
    bool listed = wl_display_roundtrip_queue(display, queue) >= 0;
#if VORN_WAYLAND_XDG_OUTPUT
    if (listed && listing.xdg_manager != nullptr) {
      for (const auto& output : listing.outputs) {
        output->xdg = zxdg_output_manager_v1_get_xdg_output(listing.xdg_manager, output->proxy);
        if (output->xdg != nullptr) {
          zxdg_output_v1_add_listener(output->xdg, &kXdgOutputListener, output.get());
        }
      }
    }
#endif
    // The answer to this round trip marks the outputs' first events as complete, so OnDone has
    // nothing to do.
    if (listed && wl_display_roundtrip_queue(display, queue) >= 0) {
      for (const auto& output : listing.outputs) {
        // An output bound at version 3 with xdg_name "DP-1" is listed as DP-1; with neither name
        // it is listed nameless.
        if (output->info.name.empty()) output->info.name = output->xdg_name;
        result.push_back(output->info);
      }
    }
#if VORN_WAYLAND_XDG_OUTPUT
    // Reached after a failed round trip too, since objects may have been bound by then.
    for (const auto& output : listing.outputs) {
      if (output->xdg != nullptr) zxdg_output_v1_destroy(output->xdg);
    }
    if (listing.xdg_manager != nullptr) zxdg_output_manager_v1_destroy(listing.xdg_manager);
#endif
    for (const auto& output : listing.outputs) {
      // Version 3 brought the release request, which tells the compositor; an older binding is
      // dropped on the client side alone.
      if (output->version >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
        wl_output_release(output->proxy);
      } else {
        wl_output_destroy(output->proxy);
      }
    }
    wl_registry_destroy(registry);
  }
  // Last, because the proxies above were attached to it.
  wl_event_queue_destroy(queue);
  return result;
}

}  // namespace vorn::wayland
