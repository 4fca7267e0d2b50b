#include "game/match/MatchContext.h"

#include <utility>
#include <vector>

#include "engine/assets/Templates.h"
#include "engine/object/Scene.h"
#include "game/match/FactoryMgr.h"

MatchContext::MatchContext(MatchHooks h) : hooks(std::move(h)) {}

MatchContext::~MatchContext() {
  // A factory outliving its match must not reach it.
  if (factory_) factory_->match_ = nullptr;
}

engine::GameObject* MatchContext::Instantiate(std::string_view key, engine::Transform* parent) {
  // One construction scope around the template's own: its creation calls wait for ours.
  engine::Scene& scene = parent ? parent->GetScene() : engine::Scene::Current();
  scene.BeginConstruction();
  engine::GameObject* root = engine::Templates::Instantiate(key, parent);
  if (root) {
    std::vector<engine::Transform*> stack{&root->GetTransform()};
    while (!stack.empty()) {
      engine::Transform* t = stack.back();
      stack.pop_back();
      for (const auto& c : t->GetGameObject().Components()) {
        if (auto* object = dynamic_cast<InMatch*>(c.get())) object->match_ = this;
      }
      for (engine::Transform* child : t->Children()) stack.push_back(child);
    }
  }
  scene.EndConstruction();
  return root;
}
