#include "content/templates/MatchTemplates.h"

#include <unordered_map>

#include "config/MapConfig.h"
#include "config/SkiffConfig.h"
#include "content/ConfigData.h"
#include "engine/assets/Templates.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "match/BulletBase.h"
#include "match/FoodBase.h"
#include "match/ParsystemRes.h"
#include "match/ShadowBase.h"
#include "match/SkiffBase.h"
#include "match/SkiffChild.h"
#include "match/SkinBase.h"
#include "match/Spinners.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Transform;

constexpr float kLeadRadius = 0.5f;
constexpr float kEscortRadius = 0.3f;
constexpr float kFoodRadius = 0.4f;
// The firing range starts at the lead and reaches forward along +z by its z scale.
const glm::vec3 kRangeCenter(0.0f, 0.0f, 0.5f);
const glm::vec3 kRangeScale(2.2f, 2.0f, 7.2f);
constexpr float kShadowHeight = 0.02f;

std::unordered_map<std::string, SkiffComponentMaker>& Makers() {
  static std::unordered_map<std::string, SkiffComponentMaker> makers;
  return makers;
}

SkiffBase* DefaultMaker(GameObject& root) { return root.AddComponent<SkiffBase>(); }

GameObject* Child(const char* name, Transform& parent) { return GameObject::Create(name, &parent); }

void RegisterSkiff(const std::string& key, bool player) {
  engine::Templates::Register(key, [key, player](Transform* parent) {
    auto it = Makers().find(key);
    const SkiffComponentMaker& maker = it != Makers().end() && it->second ? it->second : SkiffComponentMaker(DefaultMaker);
    return BuildSkiff(player ? "SkiffPlayer" : "SkiffAI", parent, maker, player);
  });
}

GameObject* BuildEscort(Transform* parent) {
  GameObject* root = GameObject::Create("SkiffChild", parent);
  root->AddComponent<SkiffChild>();
  root->AddComponent<engine::SphereCollider>(kEscortRadius);
  Child("Model", root->GetTransform());
  return root;
}

GameObject* BuildSkin(Transform* parent, const char* name) {
  GameObject* root = GameObject::Create(name, parent);
  root->AddComponent<SkinBase>();
  return root;
}

GameObject* BuildShadow(Transform* parent) {
  GameObject* root = GameObject::Create("Shadow", parent);
  root->AddComponent<ShadowBase>()->Height = kShadowHeight;
  return root;
}

GameObject* BuildBullet(Transform* parent) {
  GameObject* root = GameObject::Create("Bullet", parent);
  root->AddComponent<BulletBase>();
  return root;
}

GameObject* BuildFood(Transform* parent) {
  // Skiffs recognise food by this name.
  GameObject* root = GameObject::Create("Food", parent);
  FoodBase* food = root->AddComponent<FoodBase>();
  root->AddComponent<engine::SphereCollider>(kFoodRadius);
  GameObject* coin = Child("Coin", root->GetTransform());
  food->Coin = &coin->GetTransform();
  Child("Glow", root->GetTransform());
  return root;
}

GameObject* BuildBoom(Transform* parent) {
  GameObject* root = GameObject::Create("BoomEff", parent);
  root->AddComponent<ParsystemRes>();
  return root;
}

GameObject* BuildCrown(Transform* parent) {
  GameObject* root = GameObject::Create("Crown", parent);
  Child("Model", root->GetTransform())->AddComponent<Rotate>();
  return root;
}

// The ground is a disc on its side: its y and z scale are the arena radius, and the root
// turns that plane onto the horizontal.
GameObject* BuildGround(Transform* parent) {
  GameObject* root = GameObject::Create("Ground", parent);
  root->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
  GameObject* disc = Child("Disc", root->GetTransform());
  disc->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, -90.0f});
  return root;
}

}  // namespace

void SetSkiffComponentMaker(const std::string& key, SkiffComponentMaker maker) { Makers()[key] = std::move(maker); }

GameObject* BuildSkiff(const std::string& name, Transform* parent, const SkiffComponentMaker& maker, bool player) {
  GameObject* root = GameObject::Create(name, parent);
  SkiffBase* lead = maker ? maker(*root) : DefaultMaker(*root);
  Transform& rt = root->GetTransform();

  GameObject* body = Child("Body", rt);  // first child: the skin goes under it
  body->AddComponent<engine::SphereCollider>(kLeadRadius);

  GameObject* food = Child("FoodTrigger", rt);
  auto* foodCollider = food->AddComponent<engine::SphereCollider>(1.5f, true);

  GameObject* range = Child("ShooterTrigger", rt);
  range->GetTransform().SetLocalScale(kRangeScale);
  auto* rangeCollider = range->AddComponent<engine::BoxCollider>(glm::vec3(1.0f), true);
  rangeCollider->center = kRangeCenter;

  GameObject* label = Child("NickName", rt);
  label->GetTransform().SetLocalPosition({0.0f, 1.6f, 0.0f});

  if (player) {
    Child("CatchSprite", rt)->GetTransform().SetLocalPosition({0.0f, 0.05f, 0.0f});
    Child("CameraPos", rt)->GetTransform().SetLocalPosition({0.0f, 6.0f, -9.0f});
  }

  if (lead) {
    lead->FoodCollider = foodCollider;
    lead->shooterCollider = rangeCollider;
  }
  return root;
}

void RegisterMatchTemplates(const SkiffConfig& skiffs, const MapConfig& maps) {
  RegisterSkiff(skiffs.PlayerPath, true);
  RegisterSkiff(skiffs.AIPath, false);
  engine::Templates::Register(skiffs.ChildPath, BuildEscort);
  for (const SkiffConfigStruct& skin : skiffs.SkiffConfigStructs) {
    engine::Templates::Register(skin.skinPath, [](Transform* p) { return BuildSkin(p, "Skin"); });
    engine::Templates::Register(skin.skinChildPath, [](Transform* p) { return BuildSkin(p, "SkinChild"); });
    engine::Templates::Register(skin.bulletPath, BuildBullet);
    engine::Templates::Register(skin.shadowPath, BuildShadow);
  }
  engine::Templates::Register("Game/Food/FoodBase", BuildFood);
  engine::Templates::Register("Game/Bullet/BoomEff", BuildBoom);
  engine::Templates::Register("Game/Crown", BuildCrown);
  for (const MapStruct& map : maps.MapStructs) engine::Templates::Register(map.path, BuildGround);
}

void RegisterMatchTemplates() {
  static ConfigData data;  // only the keys are read; the shell loads its own copy
  static bool loaded = false;
  if (!loaded) {
    if (std::string error = LoadConfigData(DataDir(), data); !error.empty()) {
      engine::Log::Error("match templates: " + error);
      return;
    }
    loaded = true;
  }
  RegisterMatchTemplates(data.skiff, data.map);
}

}  // namespace content
