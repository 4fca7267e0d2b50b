// A queue of at most kCapacity values, oldest first, kept in place: the first kInline live
// inside the owner (short trails, the thousands behind escorts, never allocate), more
// grow one heap buffer once. Reads like the std::deque it replaces (size, front, back,
// iteration both ways); changing it never walks the values.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>

namespace engine {

template <class T, size_t kInline, size_t kCapacity>
class PointRing {
  static_assert((kInline & (kInline - 1)) == 0 && (kCapacity & (kCapacity - 1)) == 0, "powers of two");
  static_assert(kInline <= kCapacity);

 public:
  class const_iterator {
   public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;

    const_iterator() = default;
    const_iterator(const PointRing* ring, size_t index) : ring_(ring), index_(index) {}
    reference operator*() const { return (*ring_)[index_]; }
    pointer operator->() const { return &(*ring_)[index_]; }
    const_iterator& operator++() {
      ++index_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++index_;
      return old;
    }
    const_iterator& operator--() {
      --index_;
      return *this;
    }
    const_iterator operator--(int) {
      const_iterator old = *this;
      --index_;
      return old;
    }
    bool operator==(const const_iterator& o) const { return index_ == o.index_; }

   private:
    const PointRing* ring_ = nullptr;
    size_t index_ = 0;
  };
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  PointRing() = default;
  PointRing(const PointRing&) = delete;
  PointRing& operator=(const PointRing&) = delete;

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const T& operator[](size_t i) const { return data_[(first_ + i) & (capacity_ - 1)]; }
  const T& front() const { return (*this)[0]; }
  const T& back() const { return (*this)[size_ - 1]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size_}; }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

  void clear() {
    first_ = 0;
    size_ = 0;
  }
  void pop_front() {
    assert(size_ > 0);
    first_ = (first_ + 1) & (capacity_ - 1);
    --size_;
  }
  // Full at kCapacity: the oldest value makes room.
  void push_back(const T& value) {
    if (size_ == capacity_) {
      if (capacity_ == kCapacity) {
        pop_front();
      } else {
        Grow();
      }
    }
    data_[(first_ + size_) & (capacity_ - 1)] = value;
    ++size_;
  }

 private:
  void Grow() {
    const size_t next = capacity_ * 2;
    auto bigger = std::make_unique<T[]>(next);
    for (size_t i = 0; i < size_; ++i) bigger[i] = (*this)[i];
    heap_ = std::move(bigger);
    data_ = heap_.get();
    capacity_ = static_cast<uint32_t>(next);
    first_ = 0;
  }

  // Where the values are and how many, then the first of them: a reader of a short ring
  // touches one or two cache lines.
  T* data_ = inline_;
  uint32_t first_ = 0;
  uint32_t size_ = 0;
  uint32_t capacity_ = kInline;
  T inline_[kInline];
  std::unique_ptr<T[]> heap_;
};

}  // namespace engine
