#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "actors/tor.h"

namespace vorn::actors {

// The engine's ordered list of actors. It owns them: an actor lives exactly as long as it is
// in the list, unless someone takes it out with Extract(), which hands the ownership over.
// A list may belong to a scene's game state; an actor without a scene of its own that joins
// it plays in that scene from then on.
//
// Positions are signed like the indices the actors are given; every access outside
// 0 ... Count() - 1 throws std::out_of_range and changes nothing.
class TActorList {
 public:
  explicit TActorList(scene::GameState* world = nullptr) : world_(world) {}
  ~TActorList() { Clear(); }
  TActorList(const TActorList&) = delete;
  TActorList& operator=(const TActorList&) = delete;

  // The game state the list belongs to, or null.
  scene::GameState* World() const { return world_; }

  // Appends at the end. A null actor is refused with std::invalid_argument.
  void Add(std::unique_ptr<TTor> actor);

  std::int32_t Count() const { return static_cast<std::int32_t>(actors_.size()); }
  bool Empty() const { return actors_.empty(); }

  TTor& operator[](std::int32_t index) const { return *actors_[Checked(index)]; }
  TTor& At(std::int32_t index) const { return (*this)[index]; }

  // Removes position `index`; every later actor moves down one place. The caller gets the
  // actor and decides when it dies.
  std::unique_ptr<TTor> Extract(std::int32_t index);

  // Position of `actor`, or -1 when it is not in the list.
  std::int32_t IndexOf(const TTor* actor) const;

  // Destroys every actor, front first, each one after it has left the list (so a
  // destructor never sees itself in the list).
  void Clear();

 private:
  std::size_t Checked(std::int32_t index) const;

  std::vector<std::unique_ptr<TTor>> actors_;
  scene::GameState* world_;
};

}  // namespace vorn::actors
