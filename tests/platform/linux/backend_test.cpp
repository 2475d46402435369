#include "platform/linux/backend.h"

#include <gtest/gtest.h>

namespace vorn::linux_host {
namespace {

using Host = BackendChoice::Host;

struct Case {
  const char* name;
  SessionFacts facts;
  Host host;
  bool says_something;
};

TEST(ChooseBackend, EverySessionKind) {
  const std::optional<Backend> none;
  const Case cases[] = {
      // Without --backend.
      {"x11 session", {none, false, false, true}, Host::X11, false},
      {"no display at all: X11 reports it", {none, false, false, false}, Host::X11, false},
      {"wayland session", {none, true, true, false}, Host::Wayland, false},
      {"wayland with xwayland beside", {none, true, true, true}, Host::Wayland, false},
      {"wayland, program missing, xwayland", {none, true, false, true}, Host::X11, true},
      {"wayland, program missing, no X", {none, true, false, false}, Host::Unreachable, true},
      // --backend wayland.
      {"forced wayland", {Backend::Wayland, true, true, true}, Host::Wayland, false},
      {"forced wayland, no compositor",
       {Backend::Wayland, false, true, true},
       Host::Unreachable,
       true},
      {"forced wayland, no program",
       {Backend::Wayland, true, false, true},
       Host::Unreachable,
       true},
      // --backend x11.
      {"forced x11 on wayland", {Backend::X11, true, true, true}, Host::X11, false},
      {"forced x11, no display", {Backend::X11, true, true, false}, Host::Unreachable, true},
      {"forced x11, nothing", {Backend::X11, false, false, false}, Host::Unreachable, true},
  };
  for (const Case& c : cases) {
    const BackendChoice choice = ChooseBackend(c.facts);
    EXPECT_EQ(choice.host, c.host) << c.name;
    EXPECT_EQ(!choice.message.empty(), c.says_something) << c.name << ": " << choice.message;
    if (!choice.message.empty()) {
      EXPECT_EQ(choice.message.find('\n'), std::string::npos) << c.name;
      EXPECT_EQ(choice.message.rfind("vorn: ", 0), 0u) << c.name;
    }
  }
}

TEST(WaylandProgramPlaces, OwnFolderFirstNeverRelative) {
  EXPECT_EQ(WaylandProgramPlaces("/opt/vorn/bin", "/usr/local/libexec/vorn"),
            (std::vector<std::string>{"/opt/vorn/bin/vorn-wayland",
                                      "/usr/local/libexec/vorn/vorn-wayland",
                                      "/usr/libexec/vorn/vorn-wayland"}));
  // The package: vorn in xscreensaver's folder, the configured place the package's own.
  EXPECT_EQ(WaylandProgramPlaces("/usr/libexec/xscreensaver", "/usr/libexec/vorn/"),
            (std::vector<std::string>{"/usr/libexec/xscreensaver/vorn-wayland",
                                      "/usr/libexec/vorn/vorn-wayland"}));
  EXPECT_EQ(WaylandProgramPlaces("", "build"),
            std::vector<std::string>{"/usr/libexec/vorn/vorn-wayland"});
  EXPECT_EQ(WaylandProgramPlaces(".", "relative/libexec"),
            std::vector<std::string>{"/usr/libexec/vorn/vorn-wayland"});
}

}  // namespace
}  // namespace vorn::linux_host
