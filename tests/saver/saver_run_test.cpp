#include "saver/saver_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "saver/memory_settings.h"

namespace vorn::saver {
namespace {

// What happened, in order, on both threads.
class EventLog {
 public:
  void Add(const std::string& event) {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back(event);
  }
  std::vector<std::string> Events() {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> events_;
};

// The things a frame uses, each noting its use and its end.
class LoggedScene final : public SceneDriver {
 public:
  LoggedScene(EventLog& log, bool fail_start = false) : log_(&log), fail_start_(fail_start) {}
  ~LoggedScene() override { log_->Add("scene gone"); }
  void StartScene(const gfx::Rect&) override {
    if (fail_start_) throw std::runtime_error("no scene");
    log_->Add("scene started");
  }
  void DrawFrame(scene::TargetCanvas&) override { log_->Add("scene frame"); }

 private:
  EventLog* log_;
  bool fail_start_;
};

class LoggedTarget final : public scene::TargetCanvas {
 public:
  explicit LoggedTarget(EventLog& log) : log_(&log) {}
  ~LoggedTarget() override { log_->Add("target gone"); }
  void FillRect(const gfx::Rect&, gfx::Color) override { log_->Add("target drawn"); }
  void Draw(int, int, const gfx::Bitmap&) override { log_->Add("target drawn"); }

 private:
  EventLog* log_;
};

class LoggedSleeper final : public Sleeper {
 public:
  explicit LoggedSleeper(EventLog& log) : log_(&log) {}
  ~LoggedSleeper() override { log_->Add("sleeper gone"); }
  void Sleep(std::int32_t) override { log_->Add("frame sleep"); }

 private:
  EventLog* log_;
};

class NoScreen final : public ScreenCapture {
 public:
  gfx::Bitmap CaptureScreen() override { return gfx::Bitmap(); }
};

class NoPictures final : public PictureFiles {
 public:
  bool Exists(const std::string&) override { return false; }
  std::optional<gfx::Bitmap> Load(const std::string&) override { return std::nullopt; }
};

class NoPause final : public Sleeper {
 public:
  void Sleep(std::int32_t) override {}
};

// The platform side of the tests, shaped like the Windows one: Execute runs on a thread of its
// own and hands each frame over to the test's thread, which runs it when it serves (as a
// message loop does); Stop stops serving and asks for the end but never waits for the thread.
// It outlives the run, so the test can go on serving after the run is gone, as a process does
// that still retrieves messages, and join the thread at the very end.
class Rig final : public FrameHandOff {
 public:
  explicit Rig(EventLog& log) : log_(&log) {}
  ~Rig() override { Join(); }

  // Drawing thread.
  bool Synchronize(const std::function<void()>& frame) override {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!serving_) return false;
    pending_ = &frame;
    changed_.notify_all();
    changed_.wait(lock, [&] { return pending_ == nullptr || !serving_; });
    if (pending_ != nullptr) {
      pending_ = nullptr;  // refused: the main thread stopped serving meanwhile
      return false;
    }
    return true;
  }

  // Test thread: waits for a frame to be handed over, then runs it if frames are still
  // served. Whether one ran.
  bool Serve() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(10),
                      [&] { return pending_ != nullptr || !serving_; });
    if (pending_ == nullptr || !serving_) return false;
    (*pending_)();
    pending_ = nullptr;
    changed_.notify_all();
    return true;
  }
  // Test thread: whether a frame is waiting to be served, within a few seconds.
  bool FrameWaiting() {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return pending_ != nullptr; });
  }

  void Launch(std::shared_ptr<TSaverBasics> pacing) {
    log_->Add("thread started");
    pacing_ = pacing;
    thread_ = std::thread([this, pacing = std::move(pacing)] {
      NoPause pause;
      pacing->Execute(*this, pause);
    });
  }
  void StopServing() {
    if (auto pacing = pacing_.lock()) pacing->Terminate();
    std::lock_guard<std::mutex> lock(mutex_);
    if (serving_) log_->Add("stopped serving");
    serving_ = false;
    changed_.notify_all();
  }
  void Join() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  EventLog* log_;
  std::mutex mutex_;
  std::condition_variable changed_;
  const std::function<void()>* pending_ = nullptr;
  bool serving_ = true;
  std::weak_ptr<TSaverBasics> pacing_;
  std::thread thread_;
};

class RigThread final : public PacingThread {
 public:
  explicit RigThread(Rig& rig) : rig_(&rig) {}
  bool Start(std::shared_ptr<TSaverBasics> pacing) override {
    rig_->Launch(std::move(pacing));
    return true;
  }
  void Stop() override { rig_->StopServing(); }

 private:
  Rig* rig_;
};

long IndexOf(const std::vector<std::string>& events, const std::string& event) {
  const auto at = std::find(events.begin(), events.end(), event);
  return at == events.end() ? -1 : static_cast<long>(at - events.begin());
}

class SaverRunTest : public ::testing::Test {
 protected:
  SaverThreadServices Services(SceneDriver& scene, Sleeper& sleeper) {
    return {settings_, scene, background_, sheet_, screen_, pictures_, sleeper};
  }

  EventLog log_;
  MemorySettings settings_;           // read by the constructor only
  gfx::Bitmap background_{800, 600};  // parts of the scene form in the platforms
  gfx::Bitmap sheet_{384, 1344};
  NoScreen screen_;
  NoPictures pictures_;
};

// The run ends while the drawing thread waits with its next frame, as when a preview's host
// window goes: the frame is never served, and what frames use goes only after the stop.
TEST_F(SaverRunTest, NothingAFrameUsesGoesBeforeTheFramesStop) {
  struct Case {
    SaverMode mode;
    const char* frame_event;  // what every served frame leaves in the log
  };
  for (const Case& c :
       {Case{SaverMode::Preview, "frame sleep"}, Case{SaverMode::FullScreen, "scene frame"}}) {
    SCOPED_TRACE(c.frame_event);
    EventLog log;
    Rig rig(log);
    {
      SaverRun run(std::make_unique<RigThread>(rig));
      LoggedScene& scene = run.Make<LoggedScene>(log);
      LoggedTarget& target = run.Make<LoggedTarget>(log);
      LoggedSleeper& sleeper = run.Make<LoggedSleeper>(log);
      ASSERT_TRUE(run.Start(c.mode, &target, {0, 0, 152, 112}, Services(scene, sleeper)));
      EXPECT_TRUE(run.Running());
      for (int i = 0; i < 3; ++i) ASSERT_TRUE(rig.Serve()) << "frame " << i;
      ASSERT_TRUE(rig.FrameWaiting());
    }
    EXPECT_FALSE(rig.Serve()) << "a frame ran after its run had ended";
    rig.Join();

    const std::vector<std::string> events = log.Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), c.frame_event), 3);
    const long stop = IndexOf(events, "stopped serving");
    const long sleeper_gone = IndexOf(events, "sleeper gone");
    const long target_gone = IndexOf(events, "target gone");
    const long scene_gone = IndexOf(events, "scene gone");
    ASSERT_GE(stop, 0);
    // The newest owned object first; all of them after the stop.
    EXPECT_LT(stop, sleeper_gone);
    EXPECT_LT(sleeper_gone, target_gone);
    EXPECT_LT(target_gone, scene_gone);
    for (long i = stop; i < static_cast<long>(events.size()); ++i) {
      EXPECT_EQ(events[i].find("frame"), std::string::npos) << events[i] << " after the stop";
      EXPECT_NE(events[i], "target drawn") << "after the stop";
    }
  }
}

// A frame can only reach what the run keeps alive: a scene, target or sleeper owned by someone
// else is refused before anything starts, as is a run whose thread's constructor fails.
TEST_F(SaverRunTest, StartsOnlyWithWhatItOwns) {
  enum class Foreign { None, Scene, Target, Sleeper };
  struct Case {
    const char* what;
    Foreign foreign;
    bool scene_fails;
    SaverMode mode;
    bool starts;
  };
  const Case cases[] = {
      {"all owned", Foreign::None, false, SaverMode::FullScreen, true},
      {"foreign scene", Foreign::Scene, false, SaverMode::Preview, false},
      {"foreign target", Foreign::Target, false, SaverMode::Preview, false},
      {"foreign sleeper", Foreign::Sleeper, false, SaverMode::Preview, false},
      {"the scene cannot start", Foreign::None, true, SaverMode::FullScreen, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EventLog log;
    Rig rig(log);
    LoggedScene outside_scene(log);
    LoggedTarget outside_target(log);
    LoggedSleeper outside_sleeper(log);
    {
      SaverRun run(std::make_unique<RigThread>(rig));
      LoggedScene& scene = run.Make<LoggedScene>(log, c.scene_fails);
      LoggedTarget& target = run.Make<LoggedTarget>(log);
      LoggedSleeper& sleeper = run.Make<LoggedSleeper>(log);
      SceneDriver& used_scene = c.foreign == Foreign::Scene ? outside_scene : scene;
      scene::TargetCanvas& used_target =
          c.foreign == Foreign::Target ? outside_target : static_cast<scene::TargetCanvas&>(target);
      Sleeper& used_sleeper = c.foreign == Foreign::Sleeper ? outside_sleeper : sleeper;
      EXPECT_EQ(
          run.Start(c.mode, &used_target, {0, 0, 152, 112}, Services(used_scene, used_sleeper)),
          c.starts);
      EXPECT_EQ(run.Running(), c.starts);
      // Never two threads for one run.
      if (c.starts) {
        EXPECT_FALSE(run.Start(c.mode, &target, {0, 0, 152, 112}, Services(scene, sleeper)));
      }
    }
    rig.Join();
    const std::vector<std::string> events = log.Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "thread started"), c.starts ? 1 : 0);
  }
}

// The platform's loop reaches its own thread through the run that owns it, by its type.
TEST_F(SaverRunTest, GivesItsThreadByThePlatformsType) {
  class OtherThread final : public PacingThread {
   public:
    bool Start(std::shared_ptr<TSaverBasics>) override { return false; }
    void Stop() override {}
  };
  EventLog log;
  Rig rig(log);
  auto thread = std::make_unique<RigThread>(rig);
  const RigThread* made = thread.get();
  const SaverRun run(std::move(thread));
  EXPECT_EQ(run.Thread<RigThread>(), made);
  EXPECT_EQ(run.Thread<OtherThread>(), nullptr);
  EXPECT_EQ(SaverRun(nullptr).Thread<RigThread>(), nullptr);
}

}  // namespace
}  // namespace vorn::saver
