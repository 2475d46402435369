/*
 * Renders the state of the scene after a frame as one line of JSON, and computes the hashes that
 * stand for a whole run. TraceLine reads the form without changing it and feeds a Line, which
 * places the commas from a single flag. PixelHash carries its lanes and pixel count from frame to
 * frame, and its Hex() folds the lanes through Fnv1a64. Key order, number format and byte order
 * are all fixed, since one changed byte changes a digest.
 */
#include "trace.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "actors/actor_list.h"
#include "actors/game_message.h"
#include "actors/rocket.h"
#include "actors/tor.h"
#include "scene/animate.h"
#include "scene/game_state.h"
#include "scene/scene_host.h"

namespace vorn::render {

namespace {

// A small JSON writer for one flat line: it tracks whether a comma is due.
class Line {
 public:
  // The bracket is itself a value, so it may need a comma before it, while the first item inside
  // must not get one.
  void Open(char bracket) {
    Comma();
    text_ += bracket;
    first_ = true;
  }
  // Clearing first_ matters for empty lists: after "[]" the next key still gets its comma.
  void Close(char bracket) {
    text_ += bracket;
    first_ = false;
  }
  void Key(const char* key) {
    Comma();
    text_ += '"';
    text_ += key;  // every key is a plain identifier: nothing to escape
    text_ += "\":";
    first_ = true;  // the value follows without a comma
  }
  // The longest 64-bit number takes 20 characters, so the buffer suffices. to_chars writes no
  // terminating zero, hence the append up to result.ptr.
  void Int(std::int64_t v) {
    Comma();
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    text_.append(buffer, result.ptr);
  }
  // to_chars without a precision gives the shortest text that reads back to the same double, at
  // most 24 characters, and ignores the locale: 0.1 prints as 0.1.
  void Real(double v) {
    Comma();
    if (!std::isfinite(v)) {  // JSON has no infinities; the game makes none either
      text_ += "null";
      return;
    }
    if (v == 0.0) v = 0.0;  // -0 and 0 read the same to a player; print both as 0
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    text_.append(buffer, result.ptr);
  }
  void Bool(bool v) {
    Comma();
    text_ += v ? "true" : "false";
  }
  void Null() {
    Comma();
    text_ += "null";
  }
  void String(const char* s) {  // class names only: plain identifiers
    Comma();
    text_ += '"';
    text_ += s;
    text_ += '"';
  }

  std::string& text() { return text_; }

 private:
  // Called before each key and value. It writes a comma unless the item is the first in its
  // bracket or follows its key, then marks the next one as due.
  void Comma() {
    if (!first_) text_ += ',';
    first_ = false;
  }

  std::string text_;
  bool first_ = true;
};

}  // namespace

// The result depends only on the sequence of pixels, not on how it is split into calls. If 6
// pixels came before, the next two go to lanes 2 and 3, and the block loop starts at pixel 8 with
// lane 0.
void PixelHash::Add(std::span<const std::uint32_t> pixels) {
  constexpr std::uint64_t kPrime = 0x100000001b3ull;
  std::size_t i = 0;
  // Bring the lanes in step with the pixel count first, then four at a time.
  for (; i < pixels.size() && count_ % 4 != 0; ++i, ++count_) {
    std::uint64_t& lane = lanes_[count_ % 4];
    lane = (lane ^ pixels[i]) * kPrime;
  }
  std::uint64_t a = lanes_[0], b = lanes_[1], c = lanes_[2], d = lanes_[3];
  for (; i + 4 <= pixels.size(); i += 4, count_ += 4) {
    a = (a ^ pixels[i]) * kPrime;
    b = (b ^ pixels[i + 1]) * kPrime;
    c = (c ^ pixels[i + 2]) * kPrime;
    d = (d ^ pixels[i + 3]) * kPrime;
  }
  // The lanes must be written back before the last loop, which updates lanes_ directly for the up
  // to three pixels left over.
  lanes_[0] = a;
  lanes_[1] = b;
  lanes_[2] = c;
  lanes_[3] = d;
  for (; i < pixels.size(); ++i, ++count_) {
    std::uint64_t& lane = lanes_[count_ % 4];
    lane = (lane ^ pixels[i]) * kPrime;
  }
}

std::string PixelHash::Hex() const {
  Fnv1a64 fold;
  for (const std::uint64_t lane : lanes_) {
    char bytes[8];
    // Shifting takes the lowest byte first on any machine; copying the memory of the lane would
    // make the digest depend on the byte order.
    for (int k = 0; k < 8; ++k) bytes[k] = static_cast<char>(lane >> (8 * k));
    fold.Bytes(std::string_view(bytes, 8));
  }
  return fold.Hex();
}

std::string Fnv1a64::Hex() const {
  char buffer[17];
  // Padded to 16 digits, so leading zeros are kept; the 17th byte is the terminator.
  std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(hash_));
  return buffer;
}

std::string TraceLine(std::int64_t frame, const scene::TDlg_Vorn& form,
                      const std::vector<int>& sounds) {
  const scene::GameState& game = form.Game;
  const scene::TAnimate& engine = *form.Engine;
  Line j;
  j.Open('{');
  j.Key("frame");
  j.Int(frame);
  j.Key("wave");
  j.Int(engine.Wave);
  j.Key("lastWave");
  j.Int(engine.LastWave);
  j.Key("lives");
  j.Int(engine.Lives);
  j.Key("score");
  j.Int(game.Score);
  j.Key("shipHealth");
  j.Int(game.ShipHealth);
  j.Key("shipHealthMax");
  j.Int(game.ShipHealthMax);
  j.Key("messageShowing");
  j.Bool(game.MessageShowing);
  j.Key("waveStarted");
  j.Bool(game.WaveStarted);
  j.Key("shipInPlay");
  j.Bool(game.ShipInPlay);
  j.Key("fieldClear");
  j.Bool(game.FieldClear);

  j.Key("sounds");
  j.Open('[');
  for (const int item : sounds) j.Int(item);
  j.Close(']');

  j.Key("ship");
  // Without a ship the key stays and its value is null, so every line has the same top-level keys.
  const actors::TRocket* ship = engine.Ship;
  if (ship == nullptr) {
    j.Null();
  } else {
    j.Open('{');
    j.Key("index");
    // The ship's position in the engine's actor list, which is written in the same order under
    // "actors" below.
    j.Int(engine.Actors.IndexOf(ship));
    j.Key("x");
    j.Int(ship->X);
    j.Key("y");
    j.Int(ship->Y);
    j.Key("frame");
    j.Int(ship->Frame);
    j.Key("health");
    j.Int(ship->Health);
    j.Key("energy");
    j.Int(ship->Energy);
    j.Key("speed");
    j.Real(ship->Speed);
    j.Key("shieldTime");
    j.Int(ship->ShieldTime);
    j.Key("fireRequest");
    j.Int(ship->FireRequest);
    j.Key("shotCooldown");
    j.Int(ship->ShotCooldown);
    j.Close('}');
  }

  j.Key("actors");
  j.Open('[');
  for (std::int32_t i = 0; i < engine.Actors.Count(); ++i) {
    const actors::TTor& a = engine.Actors[i];
    j.Open('{');
    j.Key("kind");
    j.String(actors::ClassName(a.Class()));
    j.Key("x");
    j.Int(a.X);
    j.Key("y");
    j.Int(a.Y);
    j.Key("frame");
    j.Int(a.Frame);
    j.Key("dx");
    j.Real(a.DX);
    j.Key("dy");
    j.Real(a.DY);
    j.Key("exploding");
    j.Bool(a.Exploding);
    j.Key("active");
    j.Bool(a.Active);
    // Only this class has the extra key; the check on Class() is what makes the static_cast valid.
    if (a.Class() == actors::ActorClass::TGameMessage) {
      j.Key("kind2");
      j.Int(static_cast<const actors::TGameMessage&>(a).Kind);
    }
    j.Close('}');
  }
  j.Close(']');
  j.Close('}');
  // text() returns a reference, so without the move the whole line would be copied; j is not used
  // afterwards.
  return std::move(j.text());
}

}  // namespace vorn::render
