/*
 * Checks how the Linux program picks between X11 and Wayland and how it finds what the Wayland
 * side needs. ChooseBackend is run as a table from session facts to a host and a message.
 * WaylandCompositorAnswers is tried against real Unix sockets that the fixture makes, one
 * listening and one left behind. WaylandProgramPlaces is compared with exact lists, as the order
 * of the places matters.
 */
#include "platform/linux/backend.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace vorn::linux_host {
namespace {

using Host = BackendChoice::Host;

// Rows that give SessionFacts four values leave its last member at the default; the stale rows set
// it to false.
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
      // A $WAYLAND_DISPLAY that no compositor answers, left over in a terminal.
      {"stale wayland, X works", {none, true, true, true, false}, Host::X11, true},
      {"stale wayland, no X: the Wayland saver says so",
       {none, true, true, false, false},
       Host::Wayland,
       false},
      {"stale wayland, no program, X works", {none, true, false, true, false}, Host::X11, true},
      // --backend wayland.
      {"forced wayland", {Backend::Wayland, true, true, true}, Host::Wayland, false},
      {"forced wayland, stale: it says so itself",
       {Backend::Wayland, true, true, true, false},
       Host::Wayland,
       false},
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
      {"forced x11, stale wayland", {Backend::X11, true, true, true, false}, Host::X11, false},
      {"forced x11, no display", {Backend::X11, true, true, false}, Host::Unreachable, true},
      {"forced x11, nothing", {Backend::X11, false, false, false}, Host::Unreachable, true},
  };
  for (const Case& c : cases) {
    const BackendChoice choice = ChooseBackend(c.facts);
    EXPECT_EQ(choice.host, c.host) << c.name;
    EXPECT_EQ(!choice.message.empty(), c.says_something) << c.name << ": " << choice.message;
    if (!choice.message.empty()) {
      // A message has to be one line that starts with the program's name. With position 0, rfind
      // can match only at the very start, so the next check tests the prefix without searching
      // further.
      EXPECT_EQ(choice.message.find('\n'), std::string::npos) << c.name;
      EXPECT_EQ(choice.message.rfind("vorn: ", 0), 0u) << c.name;
    }
  }
}

// A listening socket, the way a compositor makes one, in a folder of the test's own.
class CompositorSocket : public ::testing::Test {
 protected:
  void SetUp() override {
    // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the X's
    // in place.
    char folder[] = "/tmp/vorn-backend-test.XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
  }
  // rmdir removes only an empty folder, so a socket name that a new test passes to Make must be
  // added to this list. Unlinking a name that was not made merely fails.
  void TearDown() override {
    if (fd_ >= 0) close(fd_);
    for (const char* name : {"wayland-live", "wayland-stale"})
      unlink((folder_ + "/" + name).c_str());
    rmdir(folder_.c_str());
  }
  // Binds a socket called `name`; `listening` false leaves it as a dead compositor does.
  void Make(const char* name, bool listening) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = folder_ + "/" + name;
    // The path fits: the folder has 29 characters and "/wayland-stale" 14, so 43 and the
    // terminator, against the 108 bytes of sun_path on Linux.
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    if (listening) {
      ASSERT_EQ(listen(fd, 4), 0);
      // Kept open until TearDown, since the socket stops answering once its descriptor is closed.
      fd_ = fd;
    } else {
      // Closing does not remove the socket's file. The path stays with nobody listening behind it,
      // so connecting to it is refused.
      close(fd);
    }
  }
  std::string folder_;
  int fd_ = -1;
};

TEST_F(CompositorSocket, OnlyAListeningSocketAnswers) {
  Make("wayland-live", true);
  Make("wayland-stale", false);
  EXPECT_TRUE(WaylandCompositorAnswers("wayland-live", folder_.c_str()));
  // A name that is an absolute path needs no runtime folder.
  EXPECT_TRUE(WaylandCompositorAnswers((folder_ + "/wayland-live").c_str(), nullptr));
  EXPECT_FALSE(WaylandCompositorAnswers("wayland-stale", folder_.c_str()));
  EXPECT_FALSE(WaylandCompositorAnswers("wayland-none", folder_.c_str()));
  EXPECT_FALSE(WaylandCompositorAnswers("wayland-live", nullptr));  // no runtime folder
  EXPECT_FALSE(WaylandCompositorAnswers("wayland-live", ""));
  EXPECT_FALSE(WaylandCompositorAnswers("", folder_.c_str()));
  // 200 characters cannot fit into sun_path, so the answer must be no and not a shortened path.
  EXPECT_FALSE(WaylandCompositorAnswers(std::string(200, 'x').c_str(), folder_.c_str()));
}

TEST(WaylandProgramPlaces, OwnFolderFirstNeverRelative) {
  // The order is the program's own folder, the configured one, then the fixed /usr/libexec/vorn. A
  // configured place equal to the fixed one, even with a slash at its end, is listed once.
  EXPECT_EQ(WaylandProgramPlaces("/opt/vorn/bin", "/usr/local/libexec/vorn"),
            (std::vector<std::string>{"/opt/vorn/bin/vorn-wayland",
                                      "/usr/local/libexec/vorn/vorn-wayland",
                                      "/usr/libexec/vorn/vorn-wayland"}));
  // The package: vorn in xscreensaver's folder, the configured place the package's own.
  EXPECT_EQ(WaylandProgramPlaces("/usr/libexec/xscreensaver", "/usr/libexec/vorn/"),
            (std::vector<std::string>{"/usr/libexec/xscreensaver/vorn-wayland",
                                      "/usr/libexec/vorn/vorn-wayland"}));
  // An empty or relative folder adds no place, so that the current directory never decides which
  // program is started.
  EXPECT_EQ(WaylandProgramPlaces("", "build"),
            std::vector<std::string>{"/usr/libexec/vorn/vorn-wayland"});
  EXPECT_EQ(WaylandProgramPlaces(".", "relative/libexec"),
            std::vector<std::string>{"/usr/libexec/vorn/vorn-wayland"});
}

}  // namespace
}  // namespace vorn::linux_host
