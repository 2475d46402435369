#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/rect.h"

namespace vorn::wayland::fake {

// A small Wayland compositor in the test's own process, on a thread of its own: it offers
// wl_compositor (version 4), wl_subcompositor, wl_shm and the outputs the test gives, keeps what
// each surface was last committed with and lets go of buffers as the test says. A client connects
// with wl_display_connect_to_fd(client_fd()). Only what a client of sub-surfaces uses is there;
// synchronised sub-surfaces' commits wait for their parent's, as the protocol has it.
class FakeCompositor {
 public:
  // When the compositor lets go of a committed buffer.
  enum class Release {
    kAtOnce,     // as soon as it has copied it (GL renderers)
    kWhenShown,  // when the next buffer of the same surface replaces it (software renderers)
    kNever,      // only when the test calls ReleaseAll
  };

  struct Surface {
    int id = 0;
    int parent = 0;  // 0: not a sub-surface
    bool desync = false;
    std::int32_t x = 0, y = 0;  // position on the parent, in its surface pixels
    std::int32_t scale = 1;
    std::int32_t view_width = -1, view_height = -1;  // wp_viewport's destination; -1: none
    bool input_region_set = false;
    bool input_region_empty = false;
    std::vector<gfx::Rect> opaque;
    std::int32_t width = 0, height = 0;  // of the buffer last committed, in buffer pixels
    std::vector<std::uint32_t> pixels;   // its pixels, as committed
    std::uint32_t format = 0;
    int commits = 0;                // states applied with a buffer
    // The compositor's update that last gave it a buffer: the commit of a surface that is not
    // synchronised, with what its synchronised sub-surfaces had been committed with.
    int update = 0;
    std::vector<gfx::Rect> damage;  // buffer pixels, of the last commit
  };

  // An output, offered as wl_output version 4 (with its name), through xdg-output (version 3,
  // unless told to offer none) and to wlr-screencopy, which hands out `framebuffer` (the
  // output's pixels as it scans them out, mode_width x mode_height, XRGB8888).
  struct Output {
    std::string name;
    std::int32_t x = 0, y = 0;  // logical position
    std::int32_t mode_width = 0, mode_height = 0;
    std::int32_t transform = 0;
    std::vector<std::uint32_t> framebuffer;
    bool y_invert = false;  // the copy comes bottom row first
  };

  // `xdg_output`, `viewporter`: whether xdg-output and wp_viewporter are offered.
  explicit FakeCompositor(std::vector<Output> outputs = {}, bool xdg_output = true,
                          bool viewporter = true);
  ~FakeCompositor();
  FakeCompositor(const FakeCompositor&) = delete;
  FakeCompositor& operator=(const FakeCompositor&) = delete;

  int client_fd() const { return client_fd_; }
  void SetRelease(Release release);
  // Lets go of every buffer it holds; the events are sent before this returns.
  void ReleaseAll();
  // Buffers committed and not let go.
  int Held() const;
  // Whether the compositor answers a surface's frame callbacks as soon as it is committed (the
  // default), or keeps them, as a compositor that shows nothing does, until AnswerFrames.
  void SetAnswerFrames(bool answer);
  // Answers every frame callback of a surface committed since it was asked for.
  void AnswerFrames();
  // Frame callbacks committed and not yet answered.
  int FramesWaiting() const;
  // Takes an output away (its global goes, as when it is unplugged).
  void RemoveOutput(const std::string& name);
  std::vector<Surface> Surfaces() const;

  struct State;  // the compositor's side, on its thread

 private:
  std::unique_ptr<State> state_;
  int client_fd_ = -1;
};

}  // namespace vorn::wayland::fake
