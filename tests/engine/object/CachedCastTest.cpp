// CachedCast and CachedCasts answer as dynamic_cast does, for many more types than its small cache of
// recent types holds (so that they share its slots) and for a T not at the component's start.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/app/App.h"
#include "engine/object/CachedCast.h"
#include "engine/object/GameObject.h"

namespace {

struct Sought {  // a second base: inside a component it sits past the Component part
  virtual ~Sought() = default;
  int mark = 7;
};

template <int N>
struct Plain : engine::Behaviour {};
template <int N>
struct WithSought : engine::Behaviour, Sought {};

template <int... N>
std::vector<engine::Component*> AddMany(engine::GameObject& go, std::integer_sequence<int, N...>) {
  std::vector<engine::Component*> out;
  (out.push_back(go.AddComponent<Plain<N>>()), ...);
  (out.push_back(go.AddComponent<WithSought<N>>()), ...);
  return out;
}

TEST(CachedCast, AgreesWithDynamicCastOverManyTypesAndOffsets) {
  engine::App app{std::make_unique<engine::HeadlessBackend>()};
  engine::GameObject* go = engine::GameObject::Create("many");
  std::vector<engine::Component*> components = AddMany(*go, std::make_integer_sequence<int, 100>{});
  components.push_back(&go->GetTransform());
  components.push_back(nullptr);
  // Twice over, in the reverse order the second time: first answers, then remembered ones
  // after other types have taken their slots.
  for (int round = 0; round < 2; ++round) {
    for (size_t k = 0; k < components.size(); ++k) {
      engine::Component* c = components[round == 0 ? k : components.size() - 1 - k];
      Sought* expected = c ? dynamic_cast<Sought*>(c) : nullptr;
      EXPECT_EQ(engine::CachedCast<Sought>(c), expected);
      EXPECT_EQ(engine::CachedCast<engine::Behaviour>(c), c ? dynamic_cast<engine::Behaviour*>(c) : nullptr);
      const auto [behaviour, sought] = engine::CachedCasts<engine::Behaviour, Sought>(c);
      EXPECT_EQ(behaviour, c ? dynamic_cast<engine::Behaviour*>(c) : nullptr);
      EXPECT_EQ(sought, expected);
      if (expected) {
        EXPECT_EQ(engine::CachedCast<Sought>(c)->mark, 7);
      }
    }
  }
}

}  // namespace
