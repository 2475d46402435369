/*
 * Holds the actors in a vector of owning pointers, where an actor's position is the index it is
 * stepped and hit with. Indexed access and removal both pass through Checked, and Clear empties
 * the list through Extract.
 */
#include "actors/actor_list.h"

#include <stdexcept>
#include <utility>

namespace vorn::actors {

void TActorList::Add(std::unique_ptr<TTor> actor) {
  if (!actor) throw std::invalid_argument("TActorList::Add: no actor");
  if (actor->World == nullptr) actor->World = world_;
  actors_.push_back(std::move(actor));
}

std::size_t TActorList::Checked(std::int32_t index) const {
  if (index < 0 || index >= Count()) throw std::out_of_range("TActorList: index out of range");
  return static_cast<std::size_t>(index);
}

std::unique_ptr<TTor> TActorList::Extract(std::int32_t index) {
  auto position = actors_.begin() + static_cast<std::ptrdiff_t>(Checked(index));
  // Moved out first, so erase destroys only an empty pointer and the actor survives for the
  // caller.
  std::unique_ptr<TTor> actor = std::move(*position);
  actors_.erase(position);
  return actor;
}

std::int32_t TActorList::IndexOf(const TTor* actor) const {
  for (std::size_t i = 0; i < actors_.size(); ++i) {
    if (actors_[i].get() == actor) return static_cast<std::int32_t>(i);
  }
  return -1;
}

void TActorList::Clear() {
  while (!actors_.empty()) Extract(0);
}

}  // namespace vorn::actors
