// A stored doubly linked list of stored values. The order lives in the store as a
// chain of keys (see the layout below), independent of element numbers; the count is
// not stored. For a list with key K:
//   K_Origin   string  key of the first element (absent when empty)
//   K_MaxId    int     next element number to hand out
//   K_<n>      ...     data of the element created with number n
//   E_n / E_p  string  key of the element after / before element E (absent at the ends)
// The list owns its nodes and elements; pointers it hands out die with Remove/Delete/Read.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "game/config/storage/SBase.h"

namespace TarvoBasic::Common {

void ReportBrokenChain(const std::string& listKey, const std::string& at);

template <class T>
class SLinkList : public SBase {
  static_assert(std::is_base_of_v<SBase, T> && std::is_default_constructible_v<T>);

 public:
  static constexpr const char* OriginStrFormat = "{0}_Origin";
  static constexpr const char* NextFormat = "{0}_n";
  static constexpr const char* PreviousFormat = "{0}_p";
  static constexpr const char* KeyFormat = "{0}_{1}";
  static constexpr const char* MaxIdFormat = "{0}_MaxId";

  class Node {
   public:
    Node(StorageBase* store, std::unique_ptr<T> data) : sb(store), Data(std::move(data)) {}
    const std::string& Key() const { return Data->Key(); }
    Node* Next() const { return _Next; }
    Node* Previous() const { return _Previous; }
    void SetNext(Node* n) { SetLink(_Next, n, Key() + "_n"); }
    void SetPrevious(Node* n) { SetLink(_Previous, n, Key() + "_p"); }
    // In memory only (while reading the chain back).
    void InitNext(Node* n) { _Next = n; }
    void InitPrevious(Node* n) { _Previous = n; }
    void Delete() {
      Data->Delete();
      sb->Delete(Key() + "_n");
      sb->Delete(Key() + "_p");
    }

    StorageBase* sb;
    Node* _Next = nullptr;
    Node* _Previous = nullptr;
    std::unique_ptr<T> Data;

   private:
    void SetLink(Node*& slot, Node* n, const std::string& linkKey) {
      if (slot == n) return;
      slot = n;
      if (n)
        sb->SetSrting(linkKey, n->Key());
      else
        sb->Delete(linkKey);
    }
  };

  Node* First() const { return first; }
  Node* Last() const { return last; }

  void Read() override {
    Drop();
    originkey = key + "_Origin";
    m_origin = sb->GetSrting(originkey, "");
    MaxIDKey = key + "_MaxId";
    maxid = sb->GetInt(MaxIDKey, 0);
    std::set<std::string> seen;
    Node* prev = nullptr;
    for (std::string k = m_origin; !k.empty(); k = sb->GetSrting(k + "_n", "")) {
      // A damaged store could link back into the chain; stop instead of looping forever.
      if (!seen.insert(k).second) {
        ReportBrokenChain(key, k);
        break;
      }
      auto data = std::make_unique<T>();
      data->Init(sb, k);
      Node* node = Adopt(std::move(data));
      if (prev) {
        prev->InitNext(node);
        node->InitPrevious(prev);
      } else {
        first = node;
      }
      prev = node;
      ++Count;
    }
    last = prev;
  }
  void Write() override {}

  int MaxID() {
    int id = maxid;
    ++maxid;
    sb->SetInt(MaxIDKey, maxid);
    return id;
  }

  std::unique_ptr<T> CeartNew() {
    auto data = std::make_unique<T>();
    data->Init(sb, key + "_" + std::to_string(MaxID()));
    return data;
  }

  T& AddLast() {
    Node* node = Adopt(CeartNew());
    if (last) {
      last->SetNext(node);
      node->SetPrevious(last);
    } else {
      SetFirst(node);
    }
    last = node;
    ++Count;
    return *node->Data;
  }

  T& AddFirst() {
    Node* node = Adopt(CeartNew());
    if (first) {
      first->SetPrevious(node);
      node->SetNext(first);
    } else {
      last = node;
    }
    SetFirst(node);
    ++Count;
    return *node->Data;
  }

  // An element not in the list changes nothing.
  void Remove(const T& d) {
    Node* node = FindNode(d);
    if (!node) return;
    Node* prev = node->Previous();
    Node* next = node->Next();
    if (prev) prev->SetNext(next);
    if (next) next->SetPrevious(prev);
    if (node == first) SetFirst(next);
    if (node == last) last = prev;
    --Count;
    node->Delete();
    Forget(node);
  }

  void Delete() override {
    for (Node* n = first; n; n = n->Next()) n->Delete();
    SetFirst(nullptr);
    last = nullptr;
    Count = 0;
    sb->Delete(MaxIDKey);
    nodes_.clear();
  }

  // Places `d` before the element now at `index`; nothing when `index` >= Count or `d`
  // is missing. Moving an element before itself or before its own successor changes nothing.
  void MoveTo(const T& d, int index) {
    Node* node = FindNode(d);
    Node* target = GetNode(index);
    if (!node || !target || node == target) return;
    std::vector<Node*> order = Nodes();
    order.erase(std::find(order.begin(), order.end(), node));
    order.insert(std::find(order.begin(), order.end(), target), node);
    Relink(order);
  }

  // Exchanges the places of two elements; nothing when either is missing.
  void Switch(const T& d1, const T& d2) {
    Node* a = FindNode(d1);
    Node* b = FindNode(d2);
    if (!a || !b || a == b) return;
    std::vector<Node*> order = Nodes();
    std::iter_swap(std::find(order.begin(), order.end(), a), std::find(order.begin(), order.end(), b));
    Relink(order);
  }

  std::vector<T*> ToList() const {
    std::vector<T*> out;
    for (Node* n = first; n; n = n->Next()) out.push_back(n->Data.get());
    return out;
  }
  T* Find(const std::function<bool(T&)>& match) const {
    for (Node* n = first; n; n = n->Next())
      if (match(*n->Data)) return n->Data.get();
    return nullptr;
  }
  // Calls `action` on each element in order until it answers false.
  void ForEach(const std::function<bool(T&)>& action) const {
    for (Node* n = first; n; n = n->Next())
      if (!action(*n->Data)) return;
  }
  Node* FindNode(const T& d) const {
    for (Node* n = first; n; n = n->Next())
      if (n->Key() == d.Key()) return n;
    return nullptr;
  }
  Node* GetNode(int index) const {
    if (index < 0 || index >= Count) return nullptr;
    Node* n = first;
    for (int i = 0; i < index && n; ++i) n = n->Next();
    return n;
  }

  int Count = 0;

 private:
  Node* Adopt(std::unique_ptr<T> data) {
    nodes_.push_back(std::make_unique<Node>(sb, std::move(data)));
    return nodes_.back().get();
  }
  void Forget(Node* node) {
    std::erase_if(nodes_, [node](const std::unique_ptr<Node>& n) { return n.get() == node; });
  }
  void Drop() {
    nodes_.clear();
    first = last = nullptr;
    Count = 0;
  }
  void SetFirst(Node* node) {
    first = node;
    if (node)
      sb->SetSrting(originkey, node->Key());
    else
      sb->Delete(originkey);
  }
  std::vector<Node*> Nodes() const {
    std::vector<Node*> out;
    for (Node* n = first; n; n = n->Next()) out.push_back(n);
    return out;
  }
  // Rewrites the chain to `order`; links that keep their value are not written again.
  void Relink(const std::vector<Node*>& order) {
    for (size_t i = 0; i < order.size(); ++i) {
      order[i]->SetPrevious(i > 0 ? order[i - 1] : nullptr);
      order[i]->SetNext(i + 1 < order.size() ? order[i + 1] : nullptr);
    }
    if (order.front() != first) SetFirst(order.front());
    last = order.back();
  }

  Node* first = nullptr;
  Node* last = nullptr;
  std::string originkey;
  std::string m_origin;
  int maxid = 0;
  std::string MaxIDKey;
  std::vector<std::unique_ptr<Node>> nodes_;
};

}  // namespace TarvoBasic::Common
