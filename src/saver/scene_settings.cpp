/*
 * Each read builds a temporary TRegIniFile; the backend must outlive this object.
 */
#include "saver/scene_settings.h"

namespace vorn::saver {

bool SceneSettings::ReadBool(const std::string& section, const std::string& name, bool def) {
  return TRegIniFile(*backend_).ReadBool(section, name, def);
}

}  // namespace vorn::saver
