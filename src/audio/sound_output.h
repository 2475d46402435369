#pragma once

namespace vorn::audio {

class Mixer;

// A sound device as the scene host sees it: something that, once started, pulls the
// mixer's output (Mixer::Render) and plays it. Each platform implements it once
// (waveOut on Windows, ALSA on Linux); CaptureOutput stands in for the recorder and tests.
//
// Lifetime: the owner keeps the mixer alive until Stop() has returned. A started output
// calls Render only between Start() and the end of Stop(), from a thread of its own
// choosing (the audio thread); after Stop() returns it never touches the mixer again.
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;

  // Called once by the scene host on the main thread when the scene form is created with
  // sound switched on. Opens the device for 16-bit stereo at mixer.output_rate() and
  // starts pulling. Returns false when the device cannot be opened or started; the
  // caller then calls Stop() and runs the scene silent.
  virtual bool Start(Mixer& mixer) = 0;

  // Stops pulling and closes the device; waits for a Render in progress to finish.
  // Safe to call when not started, and more than once. Main thread.
  virtual void Stop() = 0;
};

}  // namespace vorn::audio
