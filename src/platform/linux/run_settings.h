#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/linux/options.h"
#include "saver/settings.h"
#include "scene/scene_host.h"

namespace vorn::linux_host {

// The settings store of one run: the user's file with the run-time options laid over it.
// An option answers the reads of its value in "Screen Saver"; everything else, and every
// write, goes to the file. Main thread, like every settings access.
class OverriddenSettings final : public saver::SettingsBackend {
 public:
  OverriddenSettings(saver::SettingsBackend& base, RunOverrides overrides)
      : base_(&base), overrides_(std::move(overrides)) {}

  std::optional<std::string> ReadString(std::string_view section, std::string_view name) override;
  bool WriteString(std::string_view section, std::string_view name,
                   std::string_view text) override {
    return base_->WriteString(section, name, text);
  }

 private:
  saver::SettingsBackend* base_;
  RunOverrides overrides_;
};

// A desktop whose size the platform may change between frames: the hack modes follow their
// window's size. Main thread.
class ResizableDesktop final : public scene::Desktop {
 public:
  ResizableDesktop(std::int32_t width, std::int32_t height) : width_(width), height_(height) {}
  std::int32_t ScreenWidth() const override { return width_; }
  std::int32_t ScreenHeight() const override { return height_; }
  void Set(std::int32_t width, std::int32_t height) {
    width_ = width;
    height_ = height;
  }

 private:
  std::int32_t width_;
  std::int32_t height_;
};

// The user's settings store: the INI file at the XDG place when there is one, else an empty
// store in memory (every value its default). `path` receives the file's path, empty without.
std::unique_ptr<saver::SettingsBackend> OpenUserSettings(std::string& path);

}  // namespace vorn::linux_host
