// Lazily made single instance of a plain class: the first read of Instance makes it with
// its argument-free constructor and calls Init(). Derive as `class X : public Singletion<X>`.
#pragma once

#include <memory>

namespace TarvoBasic::Common {

template <class T>
class Singletion {
 public:
  virtual ~Singletion() = default;
  virtual void Init() {}

  static T& Instance() {
    if (!m_instance) {
      m_instance = std::make_unique<T>();
      m_instance->Init();
    }
    return *m_instance;
  }

 protected:
  Singletion() = default;
  static inline std::unique_ptr<T> m_instance;
};

}  // namespace TarvoBasic::Common
