#include "content/templates/MatchTemplates.h"

#include <unordered_map>

#include "config/MapConfig.h"
#include "config/SkiffConfig.h"
#include "content/ConfigData.h"
#include "engine/assets/Templates.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "match/BulletBase.h"
#include "match/FoodBase.h"
#include "match/MatchLayers.h"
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

// Shared looks: one mesh per shape and one material per fixed colour for all instances.
struct Looks {
  engine::MeshPtr craft = engine::Meshes::Craft();
  engine::MeshPtr coin = engine::Meshes::Coin();
  engine::MeshPtr disc = engine::Meshes::Disc(48, 0.03f, glm::vec4(0.85f, 0.95f, 1.0f, 1.0f));
  engine::MeshPtr sphere = engine::Meshes::Sphere(0);
  engine::MeshPtr cylinder = engine::Meshes::Cylinder(10);
  engine::MaterialPtr white = engine::Material::Create(glm::vec4(1.0f), "White");
  engine::MaterialPtr shadow = engine::Material::Create(glm::vec4(0.0f, 0.0f, 0.0f, 0.35f), "Shadow");
  engine::MaterialPtr gold = engine::Material::Create(glm::vec4(1.0f, 0.82f, 0.2f, 1.0f), "Gold");
  engine::MaterialPtr glow = engine::Material::Create(glm::vec4(1.0f, 0.9f, 0.4f, 0.6f), "Glow");
  engine::MaterialPtr fire = engine::Material::Create(glm::vec4(1.0f, 0.6f, 0.2f, 0.9f), "Fire");
  engine::MaterialPtr sea = engine::Material::Create(glm::vec4(0.12f, 0.36f, 0.55f, 1.0f), "Sea");
  Looks() {
    gold->emission = glm::vec4(0.3f, 0.22f, 0.05f, 0.0f);
    glow->unlit = fire->unlit = true;
  }
};

Looks& L() {
  static Looks looks;
  return looks;
}

SkiffBase* DefaultMaker(GameObject& root) { return root.AddComponent<SkiffBase>(); }

GameObject* Child(const char* name, Transform& parent) { return GameObject::Create(name, &parent); }

void RegisterSkiff(const std::string& key, bool player) {
  engine::Templates::Register(key, [key, player](Transform* parent) {
    auto it = Makers().find(key);
    const SkiffComponentMaker& maker =
        it != Makers().end() && it->second ? it->second : SkiffComponentMaker(DefaultMaker);
    return BuildSkiff(player ? "SkiffPlayer" : "SkiffAI", parent, maker, player);
  });
}

GameObject* BuildEscort(Transform* parent) {
  GameObject* root = GameObject::Create("SkiffChild", parent);
  SkiffChild* child = root->AddComponent<SkiffChild>();
  root->AddComponent<engine::SphereCollider>(kEscortRadius);
  auto* trail = root->AddComponent<engine::TrailRenderer>();
  trail->time = 0.0f;  // shown 0.5 s after joining
  trail->startWidth = 0.12f;
  trail->sharedMaterial = L().white;
  child->trail = trail;
  Child("Model", root->GetTransform());
  return root;
}

// A skin model: the craft mesh at `scale`, its renderer listed for the owner's colour.
GameObject* BuildSkin(Transform* parent, const char* name, float scale) {
  GameObject* root = GameObject::Create(name, parent);
  SkinBase* skin = root->AddComponent<SkinBase>();
  GameObject* model = Child("Model", root->GetTransform());
  model->GetTransform().SetLocalScale(glm::vec3(scale));
  skin->renderers.emplace_back(model->AddComponent<engine::MeshRenderer>(L().craft, L().white));
  return root;
}

GameObject* BuildShadow(Transform* parent) {
  GameObject* root = GameObject::Create("Shadow", parent);
  root->AddComponent<ShadowBase>()->Height = kShadowHeight;
  GameObject* model = Child("Model", root->GetTransform());
  model->GetTransform().SetLocalScale(glm::vec3(0.5f, 1.0f, 0.6f));
  model->AddComponent<engine::MeshRenderer>(L().disc, L().shadow);
  return root;
}

// A particle emitter on `go`: `rate` per second (0: bursts only), each living `lifetime`
// seconds, leaving at `speed` within `cone` degrees, `size` across.
engine::ParticleSystem* Emitter(GameObject& go, float rate, float lifetime, float speed, float size,
                                float cone, const engine::MaterialPtr& material) {
  auto* ps = go.AddComponent<engine::ParticleSystem>();
  ps->emissionRate = rate;
  ps->startLifetime = lifetime;
  ps->startSpeed = speed;
  ps->startSize = size;
  ps->coneAngle = cone;
  ps->sharedMaterial = material;
  return ps;
}

GameObject* BuildBullet(Transform* parent) {
  GameObject* root = GameObject::Create("Bullet", parent);
  BulletBase* bullet = root->AddComponent<BulletBase>();
  GameObject* model = Child("Model", root->GetTransform());
  model->GetTransform().SetLocalScale(glm::vec3(0.25f));
  bullet->meshRenderer = model->AddComponent<engine::MeshRenderer>(L().sphere, L().white);
  auto* trail = Emitter(*root, 40.0f, 0.25f, 0.0f, 0.15f, 25.0f, L().fire);
  trail->endSizeFactor = 0.2f;
  bullet->trailPs = trail;
  bullet->psRenderer = trail;
  return root;
}

GameObject* BuildFood(Transform* parent) {
  // Skiffs recognise food by this name.
  GameObject* root = GameObject::Create("Food", parent);
  root->SetLayer(MatchLayers::Food);
  FoodBase* food = root->AddComponent<FoodBase>();
  root->AddComponent<engine::SphereCollider>(kFoodRadius);
  GameObject* coin = Child("Coin", root->GetTransform());  // first child: it spins on the ground
  food->Coin = &coin->GetTransform();
  food->coinRender = coin->AddComponent<engine::MeshRenderer>(L().coin, L().gold);
  GameObject* glow = Child("Glow", root->GetTransform());
  food->psRender = Emitter(*glow, 4.0f, 0.8f, 0.3f, 0.35f, 180.0f, L().glow);
  auto* trail = root->AddComponent<engine::TrailRenderer>();
  trail->time = 0.15f;
  trail->startWidth = 0.1f;
  trail->sharedMaterial = L().gold;
  food->trailRender = trail;
  return root;
}

GameObject* BuildBoom(Transform* parent) {
  GameObject* root = GameObject::Create("BoomEff", parent);
  root->AddComponent<ParsystemRes>();
  auto* ps = Emitter(*root, 0.0f, 0.6f, 4.0f, 0.35f, 180.0f, L().fire);
  ps->loop = false;
  ps->duration = 0.5f;
  ps->burstCount = 24;
  ps->endSizeFactor = 0.1f;
  return root;
}

GameObject* BuildCrown(Transform* parent) {
  GameObject* root = GameObject::Create("Crown", parent);
  GameObject* model = Child("Model", root->GetTransform());
  model->AddComponent<Rotate>();
  model->GetTransform().SetLocalScale({0.5f, 0.3f, 0.5f});
  model->AddComponent<engine::MeshRenderer>(L().cylinder, L().gold);
  return root;
}

// The ground is a disc on its side: its y and z scale are the arena radius, and the root
// turns that plane onto the horizontal.
GameObject* BuildGround(Transform* parent) {
  GameObject* root = GameObject::Create("Ground", parent);
  root->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
  GameObject* disc = Child("Disc", root->GetTransform());
  disc->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, -90.0f});
  disc->AddComponent<engine::MeshRenderer>(L().disc, L().sea);
  return root;
}

}  // namespace

void SetSkiffComponentMaker(const std::string& key, SkiffComponentMaker maker) {
  Makers()[key] = std::move(maker);
}

GameObject* BuildSkiff(const std::string& name, Transform* parent, const SkiffComponentMaker& maker,
                       bool player) {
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
  auto* text = label->AddComponent<engine::TextMesh>();

  if (player) {
    Child("CatchSprite", rt)->GetTransform().SetLocalPosition({0.0f, 0.05f, 0.0f});
    Child("CameraPos", rt)->GetTransform().SetLocalPosition({0.0f, 6.0f, -9.0f});
  }

  if (lead) {
    lead->FoodCollider = foodCollider;
    lead->shooterCollider = rangeCollider;
    lead->texNickName = text;
  }
  return root;
}

void RegisterMatchTemplates(const SkiffConfig& skiffs, const MapConfig& maps) {
  RegisterSkiff(skiffs.PlayerPath, true);
  RegisterSkiff(skiffs.AIPath, false);
  engine::Templates::Register(skiffs.ChildPath, BuildEscort);
  for (const SkiffConfigStruct& skin : skiffs.SkiffConfigStructs) {
    engine::Templates::Register(skin.skinPath, [](Transform* p) { return BuildSkin(p, "Skin", 1.0f); });
    engine::Templates::Register(skin.skinChildPath,
                                [](Transform* p) { return BuildSkin(p, "SkinChild", 0.4f); });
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
