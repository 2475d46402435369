/*
 * Plays window events into the rules that decide when the full-screen saver ends, and checks the
 * effects they ask for. The rules talk to two fakes: a host, which logs thread, cursor and window
 * calls, and password services, which give scripted answers. FormCreate and FormShow come first,
 * then mouse, key and timer events. An exit attempt goes through the password services and either
 * closes the saver or lets it run on. The logs matter as much as the end state, because the order
 * of effects is part of what is checked.
 */
#include "saver/exit_rules.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorn::saver {
namespace {

using Log = std::vector<std::string>;

// Records the window's effects in order, and keeps the system's cursor count: 0 is visible,
// below 0 hidden, as ShowCursor counts.
class FakeHost final : public FullScreenHost {
 public:
  void StartThread() override { log.push_back("start thread"); }
  void StopThread() override { log.push_back("stop thread"); }
  void SetScreenSaverRunning(bool running) override {
    log.push_back(running ? "running on" : "running off");
    saver_running = running;
  }
  // Each call moves the count by one, so two hides need two shows. An unbalanced call in the rules
  // therefore shows up in cursor_count even where visibility looks right.
  void ShowCursor(bool show) override {
    log.push_back(show ? "cursor show" : "cursor hide");
    cursor_count += show ? 1 : -1;
  }
  // Noted and counted, with no call back into FormClose; a test that wants that event sends it
  // itself.
  void CloseWindow() override {
    log.push_back("close window");
    ++closes;
  }
  bool CursorVisible() const { return cursor_count >= 0; }

  Log log;
  int cursor_count = 0;
  bool saver_running = false;
  int closes = 0;
};

// The system's password services, scripted.
class FakePasswords final : public PasswordServices {
 public:
  // A failed open adds nothing to open_libraries, so a close after it would drive the count to -1
  // and fail the check for 0.
  bool OpenVerifier() override {
    log.push_back("open");
    if (library) ++open_libraries;
    return library;
  }
  std::optional<std::uint32_t> ReadUsePassword() override {
    log.push_back("read");
    return use_password;
  }
  bool HasVerifier() override {
    log.push_back("entry");
    return entry;
  }
  // The hook runs inside the call, while the rules are still waiting for the answer, just as input
  // can arrive while a dialog is up. Once the scripted answers are used up, the password counts as
  // refused.
  bool VerifyPassword() override {
    log.push_back("verify");
    if (during_verify) during_verify();
    const bool answer = answers.empty() ? false : answers.front();
    if (!answers.empty()) answers.pop_front();
    return answer;
  }
  void CloseVerifier() override {
    log.push_back("close");
    --open_libraries;
  }

  bool library = true;
  std::optional<std::uint32_t> use_password = 1;
  bool entry = true;
  std::deque<bool> answers;
  std::function<void()> during_verify;
  Log log;
  int open_libraries = 0;  // loads not yet freed
};

class ExitRulesTest : public ::testing::Test {
 protected:
  ExitRulesTest() { passwords_.library = false; }  // no password unless a test wants one

  // Created and shown, with the drawing thread running; the logs start empty.
  void Start() {
    rules_.FormCreate();
    rules_.FormShow();
    host_.log.clear();
  }

  FakeHost host_;
  FakePasswords passwords_;
  // Declared after the two fakes because it is built from them, and members are constructed in the
  // order of declaration.
  FullScreenRules rules_{host_, passwords_};
};

TEST_F(ExitRulesTest, CreationSetsTheFlagHidesTheCursorAndShowingStartsOneThread) {
  rules_.FormCreate();
  EXPECT_EQ(host_.log, (Log{"running on", "cursor hide"}));
  EXPECT_EQ(rules_.MouseGrace(), 6);
  rules_.FormShow();
  // A second show, with the thread already running, must not start another.
  rules_.FormShow();
  EXPECT_EQ(host_.log, (Log{"running on", "cursor hide", "start thread"}));
  EXPECT_TRUE(rules_.ThreadRunning());
}

TEST_F(ExitRulesTest, MovementsAndReleasesSpendTheGraceAndTheTimerRefillsIt) {
  enum Event { kMove, kUp, kTick };
  struct Case {
    const char* name;
    std::vector<Event> events;
    bool closed_after;
  };
  const std::vector<Event> six_moves(6, kMove);
  // Takes its first list by value, so six_moves stays as it is for the cases that follow.
  auto plus = [](std::vector<Event> a, const std::vector<Event>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // The grace is 6; each movement or release takes one, and the event that finds 0 exits. In the
  // last case a movement leaves 5 and the tick sets 6 again, so the seventh movement after it
  // exits. Had the tick added 6, the grace would be 11 and those seven would leave 4.
  const Case cases[] = {
      {"six movements pass", six_moves, false},
      {"the seventh movement exits", plus(six_moves, {kMove}), true},
      {"releases count like movements", {kMove, kUp, kMove, kUp, kMove, kUp}, false},
      {"the seventh release exits", {kMove, kUp, kMove, kUp, kMove, kUp, kUp}, true},
      {"a tick refills: twelve pass", plus(plus(six_moves, {kTick}), six_moves), false},
      {"the thirteenth then exits", plus(plus(plus(six_moves, {kTick}), six_moves), {kMove}), true},
      {"a tick refills, it does not add",
       {kMove, kTick, kMove, kMove, kMove, kMove, kMove, kMove, kMove},
       true},
  };
  for (const Case& c : cases) {
    // Closing is final for a set of rules, so each case gets its own.
    FakeHost host;
    FakePasswords passwords;
    passwords.library = false;
    FullScreenRules rules(host, passwords);
    rules.FormCreate();
    rules.FormShow();
    for (const Event e : c.events) {
      if (e == kMove) rules.FormMouseMove();
      if (e == kUp) rules.FormMouseUp();
      if (e == kTick) rules.Timer1Timer();
    }
    EXPECT_EQ(host.closes, c.closed_after ? 1 : 0) << c.name;
    EXPECT_EQ(rules.Closing(), c.closed_after) << c.name;
  }
}

TEST_F(ExitRulesTest, GraceCountsDownToZeroAndStaysThere) {
  Start();
  for (int expected = 5; expected >= 0; --expected) {
    rules_.FormMouseMove();
    EXPECT_EQ(rules_.MouseGrace(), expected);
  }
  // Reaching 0 is not yet an exit; the next movement is, and it does not take the count below 0.
  EXPECT_FALSE(rules_.Closing());
  rules_.FormMouseMove();
  EXPECT_EQ(rules_.MouseGrace(), 0);
  EXPECT_TRUE(rules_.Closing());
}

// Keys and button presses do not draw on the grace: it is still full here and the first press
// closes.
TEST_F(ExitRulesTest, KeysAndButtonsExitAtOnce) {
  for (const auto& press : std::vector<std::function<void(FullScreenRules&)>>{
           [](FullScreenRules& r) { r.KeyDown(); },
           [](FullScreenRules& r) { r.FormMouseDown(); }}) {
    FakeHost host;
    FakePasswords passwords;
    passwords.library = false;
    FullScreenRules rules(host, passwords);
    rules.FormCreate();
    rules.FormShow();
    host.log.clear();
    press(rules);
    // The thread is stopped before the window goes, and the flag and cursor are restored before
    // that as well.
    EXPECT_EQ(host.log, (Log{"stop thread", "running off", "cursor show", "close window"}));
    EXPECT_TRUE(host.CursorVisible());
    EXPECT_FALSE(host.saver_running);
  }
}

TEST_F(ExitRulesTest, ExitAttemptPaths) {
  struct Case {
    const char* name;
    bool library;
    std::optional<std::uint32_t> use_password;
    bool entry;
    std::optional<bool> answer;  // nullopt: the dialog must not be shown
    Log services;                // what is asked of the password services
    bool closed;
  };
  // The questions are asked in a fixed order, and the first one that rules out a password ends
  // them and lets the saver close. Once the library is open, each path ends in "close".
  const Case cases[] = {
      {"no library", false, 1, true, std::nullopt, {"open"}, true},
      {"no key, value missing or not a number",
       true,
       std::nullopt,
       true,
       std::nullopt,
       {"open", "read", "close"},
       true},
      {"no password wanted", true, 0, true, std::nullopt, {"open", "read", "close"}, true},
      {"library without the entry",
       true,
       1,
       false,
       std::nullopt,
       {"open", "read", "entry", "close"},
       true},
      {"password refused",
       true,
       1,
       true,
       false,
       {"open", "read", "entry", "verify", "close"},
       false},
      {"password accepted",
       true,
       1,
       true,
       true,
       {"open", "read", "entry", "verify", "close"},
       true},
      {"any value but 0 wants one",
       true,
       0xFFFFFFFFu,
       true,
       true,
       {"open", "read", "entry", "verify", "close"},
       true},
  };
  for (const Case& c : cases) {
    FakeHost host;
    FakePasswords passwords;
    passwords.library = c.library;
    passwords.use_password = c.use_password;
    passwords.entry = c.entry;
    if (c.answer) passwords.answers.push_back(*c.answer);
    FullScreenRules rules(host, passwords);
    rules.FormCreate();
    rules.FormShow();
    // Spends the grace down to 0 without exiting, so that a 6 found afterwards proves that it was
    // refilled.
    for (int i = 0; i < 6; ++i) rules.FormMouseMove();
    rules.KeyDown();

    EXPECT_EQ(passwords.log, c.services) << c.name;
    EXPECT_EQ(passwords.open_libraries, 0) << c.name;  // every load freed
    EXPECT_EQ(host.closes, c.closed ? 1 : 0) << c.name;
    EXPECT_EQ(rules.ThreadRunning(), !c.closed) << c.name;
    EXPECT_EQ(host.saver_running, !c.closed) << c.name;
    // Closed: the cursor is back; still running: it is hidden and the grace is full again.
    EXPECT_EQ(host.CursorVisible(), c.closed) << c.name;
    // The refill belongs to the dialog, whatever the answer; where no dialog was shown the grace
    // is not checked.
    if (c.answer.has_value()) {
      EXPECT_EQ(rules.MouseGrace(), 6) << c.name;
    }
  }
}

TEST_F(ExitRulesTest, AcceptedPasswordEffectsBalanceTheCursor) {
  passwords_.library = true;
  passwords_.answers = {true};
  Start();
  rules_.KeyDown();
  // The cursor count goes from -1 after creation to 0 for the dialog, to 1 on closing, and back to
  // 0 with the last hide. Without that hide the system's count would end one too high.
  EXPECT_EQ(host_.log, (Log{"cursor show", "stop thread", "running off", "cursor show",
                            "close window", "cursor hide"}));
  EXPECT_EQ(host_.cursor_count, 0);
}

TEST_F(ExitRulesTest, AfterARefusalSixMoreMovementsPassAndTheNextAsksAgain) {
  passwords_.library = true;
  passwords_.answers = {false, true};
  Start();
  rules_.FormMouseDown();
  // A refusal undoes the show made for the dialog and touches neither thread nor flag.
  EXPECT_EQ(host_.log, (Log{"cursor show", "cursor hide"}));
  for (int i = 0; i < 6; ++i) rules_.FormMouseMove();
  EXPECT_EQ(host_.closes, 0);
  rules_.FormMouseMove();
  EXPECT_EQ(host_.closes, 1);
  EXPECT_TRUE(host_.CursorVisible());
}

TEST_F(ExitRulesTest, InputWhileTheDialogIsOpenOrAfterClosingIsIgnored) {
  passwords_.library = true;
  passwords_.answers = {true};
  // Ten movements are more than the grace of 6, so they would start a second attempt if the rules
  // did not ignore input during the dialog.
  passwords_.during_verify = [&] {
    rules_.KeyDown();
    rules_.FormMouseDown();
    for (int i = 0; i < 10; ++i) rules_.FormMouseMove();
  };
  Start();
  rules_.KeyDown();
  EXPECT_EQ(host_.closes, 1);
  // Input queued behind the first attempt.
  rules_.KeyDown();
  rules_.FormMouseMove();
  rules_.FormMouseDown();
  EXPECT_EQ(host_.closes, 1);
  // One pass through the services in all: neither the nested input nor the queued input asked for
  // the password again.
  EXPECT_EQ(passwords_.log, (Log{"open", "read", "entry", "verify", "close"}));
  EXPECT_EQ(host_.cursor_count, 0);
}

TEST_F(ExitRulesTest, ClosingByOtherMeansRestoresFlagAndCursorOnce) {
  Start();
  rules_.FormClose();
  // No "close window" here, because the window is already closing when FormClose arrives.
  EXPECT_EQ(host_.log, (Log{"stop thread", "running off", "cursor show"}));
  // Flag, thread and cursor were dealt with by FormClose; repeating them would show the cursor
  // twice and leave its count at 1.
  rules_.CloseSaver();  // a later close request only closes again
  rules_.FormClose();
  EXPECT_EQ(host_.log, (Log{"stop thread", "running off", "cursor show", "close window"}));
  rules_.FormShow();  // and nothing starts a thread again
  EXPECT_EQ(host_.log.back(), "close window");
}

TEST(NoPasswordServicesTest, EveryExitAttemptClosesAtOnce) {
  FakeHost host;
  NoPasswordServices none;
  FullScreenRules rules(host, none);
  rules.FormCreate();
  rules.FormShow();
  rules.KeyDown();
  EXPECT_EQ(host.closes, 1);
  EXPECT_TRUE(host.CursorVisible());
  EXPECT_FALSE(host.saver_running);
}

}  // namespace
}  // namespace vorn::saver
