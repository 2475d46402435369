#include "platform/wayland/output_names.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace vorn::wayland {
namespace {

using linux_host::NamedOutput;

struct Output {
  wl_output* proxy = nullptr;
  std::uint32_t version = 0;
  NamedOutput info;
};

struct Listing {
  std::vector<std::unique_ptr<Output>> outputs;
};

void OnGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                std::int32_t, const char*, const char*, std::int32_t) {}
void OnMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height,
            std::int32_t) {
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
  if (std::strcmp(interface, wl_output_interface.name) != 0) return;
  auto output = std::make_unique<Output>();
  output->version = std::min<std::uint32_t>(version, 4);
  output->proxy = static_cast<wl_output*>(
      wl_registry_bind(registry, name, &wl_output_interface, output->version));
  if (output->proxy == nullptr) return;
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
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    registry = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
  }
  if (registry != nullptr) {
    wl_registry_add_listener(registry, &kRegistryListener, &listing);
    // The first round trip lists the globals (and binds the outputs), the second brings the
    // outputs' own events.
    if (wl_display_roundtrip_queue(display, queue) >= 0 &&
        wl_display_roundtrip_queue(display, queue) >= 0) {
      for (const auto& output : listing.outputs) result.push_back(output->info);
    }
    for (const auto& output : listing.outputs) {
      if (output->version >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
        wl_output_release(output->proxy);
      } else {
        wl_output_destroy(output->proxy);
      }
    }
    wl_registry_destroy(registry);
  }
  wl_event_queue_destroy(queue);
  return result;
}

}  // namespace vorn::wayland
