#pragma once

#include <string>

#include "saver/settings.h"
#include "scene/scene_host.h"

namespace vorn::saver {

// The scene form's view of the settings: its one read ("SB" when it is created) goes
// through the registry-ini rules onto the platform's store.
class SceneSettings final : public scene::SettingsReader {
 public:
  explicit SceneSettings(SettingsBackend& backend) : backend_(&backend) {}
  bool ReadBool(const std::string& section, const std::string& name, bool def) override;

 private:
  SettingsBackend* backend_;
};

}  // namespace vorn::saver
