#include "engine/physics/ContactList.h"

#include <algorithm>
#include <iterator>

#include "engine/core/Prefetch.h"
#include "engine/core/RadixSort.h"

namespace engine {

bool ContactList::Has(uint64_t key) const {
  auto it = std::lower_bound(contacts_.begin(), contacts_.end(), Contact{key, 0, 0});
  return it != contacts_.end() && it->key == key;
}

void ContactList::SortFound() {
  // Keys are unique. Most contacts come trigger by trigger, each trigger's in slot order, which
  // is mostly registration order: a few runs, merged.
  SortRuns(found_, sortScratch_, [](const Contact& k) { return k.key; });
}

void ContactList::PushExit(const ColliderSlots& slots, const Contact& k, std::vector<ContactEvent>& queue) {
  queue.push_back(
      ContactEvent{EventKind::Exit, k.key, k.a, k.b, slots.proxies[k.a].handle, slots.proxies[k.b].handle});
}

void ContactList::Advance(ColliderSlots& slots, std::vector<ContactEvent>& queue) {
  // Old and new contacts are both sorted: one merge gives exits, stays and enters in order.
  std::vector<ColliderSlots::Proxy>& proxies = slots.proxies;
  queue.reserve(queue.size() + contacts_.size() + found_.size());
  auto exit = [&](const Contact& k) {
    --proxies[k.a].contacts;
    --proxies[k.b].contacts;
    PushExit(slots, k, queue);
  };
  auto enter = [&](const Contact& k) {
    ++proxies[k.a].contacts;
    ++proxies[k.b].contacts;
    queue.push_back(ContactEvent{EventKind::Enter, k.key, k.a, k.b, {}, {}});
  };
  const Contact *was = contacts_.data(), *const wasEnd = was + contacts_.size();
  const Contact *now = found_.data(), *const nowEnd = now + found_.size();
  // A contact that begins or ends counts at its slots, all over memory, and the drain reads
  // the slots of every contact: fetched a few contacts ahead.
  constexpr std::ptrdiff_t kAhead = 8;
  auto fetch = [&](const Contact* k, const Contact* end) {
    if (end - k > kAhead) {
      Prefetch(&proxies[k[kAhead].a]);
      Prefetch(&proxies[k[kAhead].b]);
    }
  };
  while (was != wasEnd && now != nowEnd) {
    fetch(now, nowEnd);
    if (was->key == now->key) {  // mostly: contacts last
      queue.push_back(ContactEvent{EventKind::Stay, now->key, now->a, now->b, {}, {}});
      ++was;
      ++now;
    } else if (was->key < now->key) {
      exit(*was++);
    } else {
      enter(*now++);
    }
  }
  for (; was != wasEnd; ++was) {
    fetch(was, wasEnd);
    exit(*was);
  }
  for (; now != nowEnd; ++now) {
    fetch(now, nowEnd);
    enter(*now);
  }
  contacts_.swap(found_);
  found_.clear();
  removals_ = pairEnds_ = 0;
}

void ContactList::RemoveSlot(ColliderSlots& slots, uint32_t slot, std::vector<ContactEvent>& queue) {
  std::vector<ColliderSlots::Proxy>& proxies = slots.proxies;
  if (proxies[slot].contacts == 0) return;
  // Mostly one contact (a coin in a food sensor): the list moves down in one block past
  // the last of the slot's contacts.
  size_t out = 0, i = 0;
  for (; i < contacts_.size() && proxies[slot].contacts > 0; ++i) {
    const Contact k = contacts_[i];
    if (k.a != slot && k.b != slot) {
      contacts_[out++] = k;
      continue;
    }
    --proxies[k.a].contacts;
    --proxies[k.b].contacts;
    PushExit(slots, k, queue);
  }
  const auto rest = contacts_.begin() + static_cast<std::ptrdiff_t>(i);
  const auto kept = std::copy(rest, contacts_.end(), contacts_.begin() + static_cast<std::ptrdiff_t>(out));
  contacts_.erase(kept, contacts_.end());
  ++removals_;
}

bool ContactList::RemovePair(ColliderSlots& slots, uint64_t key, std::vector<ContactEvent>& queue) {
  auto it = std::lower_bound(contacts_.begin(), contacts_.end(), Contact{key, 0, 0});
  if (it == contacts_.end() || it->key != key) return false;
  const Contact k = *it;
  contacts_.erase(it);
  --slots.proxies[k.a].contacts;
  --slots.proxies[k.b].contacts;
  ++removals_;
  ++pairEnds_;
  PushExit(slots, k, queue);
  return true;
}

void ContactList::Rekey(const ColliderSlots& slots) {
  for (Contact& k : contacts_) k.key = PairKey(slots.proxies[k.a].seq, slots.proxies[k.b].seq);
}

}  // namespace engine
