#include "content/templates/MatchTemplates.h"

#include <algorithm>
#include <unordered_map>

#include "content/ConfigData.h"
#include "engine/assets/Templates.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "game/config/MainConfig.h"
#include "game/config/MapConfig.h"
#include "game/config/SkiffConfig.h"
#include "game/match/ArenaFloor.h"
#include "game/match/BulletBase.h"
#include "game/match/FoodBase.h"
#include "game/match/MatchContext.h"
#include "game/match/MatchLayers.h"
#include "game/match/ParsystemRes.h"
#include "game/match/ShadowBase.h"
#include "game/match/SkiffBase.h"
#include "game/match/SkiffChild.h"
#include "game/match/SkinBase.h"
#include "game/match/Spinners.h"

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
const glm::vec3 kHallCameraPoint(0.0f, 9.0f, -11.0f);
// Crafts fly at y = 0 (escorts a little above and below); the arena floor lies under them,
// so their shadows on it show the height.
constexpr float kGroundY = -0.45f;
constexpr float kShadowHeight = kGroundY + 0.02f;
constexpr float kLeadModelScale = 1.3f;
// Escorts are the lead's craft at half size: the escort's own scale, so its shadow
// (sized from it) is half the lead's too.
constexpr float kEscortScale = 0.5f;
// The coin transform is rescaled to this by the food itself; the model under it undoes that.
const glm::vec3 kCoinTransformScale(0.1f, 0.18f, 0.18f);
constexpr float kCoinSize = 0.8f;

// The floor's outside colour reaches this far (in arena radii): past the far plane at the
// smallest arena, as the view is cleared to a cell colour.
constexpr float kGroundReach = 80.0f;
// The match camera stands about a third as far behind the player's lead as it is high
// above it, so a craft is seen over floor lying further on (towards the top of the
// screen) by about a third of its height above the floor.
constexpr float kSightSlant = 0.35f;
// One look per map: the floor's two cell colours, the glowing edge and what lies beyond.
struct GroundLook {
  glm::vec4 cellA, cellB, rim, outside;
};
const GroundLook kGroundLooks[] = {
    {{0.10f, 0.42f, 0.55f, 1}, {0.12f, 0.47f, 0.60f, 1}, {0.70f, 1.00f, 1.00f, 1}, {0.03f, 0.13f, 0.22f, 1}},
    {{0.85f, 0.70f, 0.48f, 1}, {0.80f, 0.64f, 0.42f, 1}, {1.00f, 0.95f, 0.75f, 1}, {0.05f, 0.36f, 0.45f, 1}},
    {{0.24f, 0.22f, 0.34f, 1}, {0.28f, 0.26f, 0.40f, 1}, {0.80f, 0.60f, 1.00f, 1}, {0.07f, 0.06f, 0.11f, 1}},
};

std::unordered_map<std::string, SkiffComponentMaker>& Makers() {
  static std::unordered_map<std::string, SkiffComponentMaker> makers;
  return makers;
}

engine::MaterialPtr Glowing(glm::vec4 color, glm::vec4 emission, const char* name) {
  auto m = engine::Material::Create(color, name);
  m->emission = emission;
  return m;
}

engine::MaterialPtr Unlit(glm::vec4 color, const char* name) {
  auto m = engine::Material::Create(color, name);
  m->unlit = true;
  return m;
}

// A flat ring in the xz plane, radius 1: a faint fill and a bright band at the edge.
engine::MeshPtr RingMesh() {
  constexpr int kSegments = 40;
  engine::MeshPtr m = engine::Meshes::Disc(kSegments, 0.12f, glm::vec4(1));
  for (int i = 0; i <= kSegments; ++i) m->colors[static_cast<size_t>(i)].w = 0.12f;  // the cap
  m->MarkChanged();
  return m;
}

// Shared looks: one mesh per shape and one material per fixed colour for all instances.
struct Looks {
  std::vector<engine::MeshPtr> crafts;
  engine::MeshPtr coin = engine::Meshes::Coin(8);  // about ten pixels across in the match
  engine::MeshPtr sphere = engine::Meshes::Sphere(0);
  engine::MeshPtr crown = engine::Meshes::Crown(5);
  engine::MeshPtr ring = RingMesh();
  std::vector<engine::MeshPtr> grounds;
  engine::MaterialPtr white = engine::Material::Create(glm::vec4(1.0f), "White");
  engine::MaterialPtr canopy = Glowing({0.85f, 0.95f, 1.0f, 1.0f}, {0.15f, 0.2f, 0.25f, 0}, "Canopy");
  engine::MaterialPtr gold = Glowing({1.0f, 0.8f, 0.2f, 1.0f}, {0.35f, 0.25f, 0.05f, 0}, "Gold");
  engine::MaterialPtr crownGold = Glowing({1.0f, 0.85f, 0.25f, 1.0f}, {0.5f, 0.38f, 0.08f, 0}, "Crown");
  engine::MaterialPtr glow = Unlit({1.0f, 0.9f, 0.4f, 0.6f}, "Glow");
  engine::MaterialPtr spark = Unlit({1.0f, 1.0f, 1.0f, 0.9f}, "Spark");
  engine::MaterialPtr fire = Unlit({1.0f, 0.6f, 0.2f, 0.9f}, "Fire");
  engine::MaterialPtr flash = Unlit({1.0f, 0.95f, 0.8f, 0.8f}, "Flash");
  engine::MaterialPtr ground = Unlit(glm::vec4(1.0f), "Ground");
  engine::MaterialPtr catchRing = Unlit({1.0f, 1.0f, 1.0f, 0.8f}, "CatchRing");
  Looks() {
    for (int s = 0; s < engine::Meshes::kCraftStyles; ++s) crafts.push_back(engine::Meshes::Craft(s));
    for (const GroundLook& g : kGroundLooks)
      grounds.push_back(
          engine::Meshes::ArenaDisc(14, 60, g.cellA, g.cellB, 0.012f, g.rim, 0.08f, g.outside, kGroundReach));
    ground->ground = true;
    catchRing->transparent = true;  // its copies (red while a target is in range) stay blended
  }
};

Looks& L() {
  static Looks looks;
  return looks;
}

// How far past its centre a lead is drawn, in the ground plane: the tip of the longest hull
// on a body at the size it keeps once it has pulsed for a joining escort.
float LeadReach() {
  constexpr float kBodyAfterPulse = 1.1f;
  float reach = 0.0f;
  for (const engine::MeshPtr& m : L().crafts) {
    for (const glm::vec3& p : m->positions) reach = std::max(reach, glm::length(glm::vec2(p.x, p.z)));
  }
  return reach * kLeadModelScale * kBodyAfterPulse;
}

// Keeps the arena floor at the current arena radius (it shrinks during the match). The
// camera clears to the floor's first cell colour, which the floor leaves out, while it is
// there, and to the map's outside colour once it is gone.
//
// A lead is held to the radius by its centre, so the painted disc (`disc`, radius 1 in
// its own plane) reaches `margin` further: a lead pressed against the edge touches the rim
// with its nose, as the player's camera shows it.
class ArenaGround : public engine::Behaviour, public InMatch {
 public:
  glm::vec4 base{0, 0, 0, 1}, outside{0, 0, 0, 1};
  engine::Ref<Transform> disc;
  float margin = 0.0f;
  void Start() override {
    if (shownBy_ == this) Paint(base);  // in case the camera came after the floor
    LateUpdate();
  }
  void OnEnable() override {
    shownBy_ = this;
    Paint(base);
  }
  // A floor that goes after the next one came (a new match's) leaves the camera to it.
  void OnDisable() override {
    if (shownBy_ != this) return;
    shownBy_ = nullptr;
    Paint(outside);
  }
  void LateUpdate() override {
    const MainConfig* cfg = Hooks().mainCfg;
    if (!cfg || cfg->currentRadius <= 0.0f || cfg->currentRadius == shown_) return;
    shown_ = cfg->currentRadius;
    ScaleFloorToRadius(GetTransform(), shown_);
    if (Transform* d = disc.Get()) {
      const float s = (shown_ + margin) / shown_;
      d->SetLocalScale({s, 1.0f, s});
    }
  }

 private:
  static void Paint(const glm::vec4& color) {
    if (engine::Camera* cam = engine::Camera::Main()) cam->backgroundColor = color;
  }
  float shown_ = -1.0f;
  static inline const ArenaGround* shownBy_ = nullptr;  // the floor the camera clears for, if any
};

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
  root->GetTransform().SetLocalScale(glm::vec3(kEscortScale));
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

// A skin model: the skin's craft at `scale`, its renderers listed for the owner's colour.
// The lead's skin also carries a canopy, so the lead stands out in its swarm.
GameObject* BuildSkin(Transform* parent, const char* name, int style, float scale, bool lead) {
  GameObject* root = GameObject::Create(name, parent);
  SkinBase* skin = root->AddComponent<SkinBase>();
  // An escort's skin at its own size carries the mesh itself: one transform fewer under each
  // of thousands of escorts to mark dirty and recompute every step.
  GameObject* model = root;
  if (scale != 1.0f || lead) {
    model = Child("Model", root->GetTransform());
    model->GetTransform().SetLocalScale(glm::vec3(scale));
  }
  const engine::MeshPtr& craft = L().crafts[static_cast<size_t>(style % engine::Meshes::kCraftStyles)];
  skin->renderers.emplace_back(model->AddComponent<engine::MeshRenderer>(craft, L().white));
  if (lead) {
    float spine = 0, spineZ = 0;
    for (const glm::vec3& p : craft->positions) {
      if (p.y > spine) spine = p.y, spineZ = p.z;
    }
    GameObject* canopy = Child("Canopy", model->GetTransform());
    canopy->GetTransform().SetLocalPosition({0.0f, spine * 0.6f, spineZ + 0.08f});
    canopy->GetTransform().SetLocalScale({0.16f, 0.14f, 0.3f});
    canopy->AddComponent<engine::MeshRenderer>(L().sphere, L().canopy);
  }
  return root;
}

// No mesh: a soft blob drawn with every other shadow in one batch.
GameObject* BuildShadow(Transform* parent) {
  GameObject* root = GameObject::Create("Shadow", parent);
  root->AddComponent<ShadowBase>()->Height = kShadowHeight;
  auto* blob = root->AddComponent<engine::BlobShadow>();
  blob->radius = 0.8f;
  blob->groundHeight = kShadowHeight;
  blob->color = {0.0f, 0.0f, 0.0f, 0.4f};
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

// Fading from full to nothing over a particle's life.
engine::Gradient FadeOut() {
  engine::Gradient g;
  g.SetKeys({{glm::vec3(1), 0.0f}, {glm::vec3(1), 1.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
  return g;
}

GameObject* BuildBullet(Transform* parent) {
  GameObject* root = GameObject::Create("Bullet", parent);
  BulletBase* bullet = root->AddComponent<BulletBase>();
  GameObject* model = Child("Model", root->GetTransform());
  model->GetTransform().SetLocalScale(glm::vec3(0.32f));
  bullet->meshRenderer = model->AddComponent<engine::MeshRenderer>(L().sphere, L().white);
  // The trail takes the shooter's bright tint as its start colour.
  auto* trail = Emitter(*root, 50.0f, 0.3f, 0.0f, 0.34f, 25.0f, L().spark);
  trail->endSizeFactor = 0.15f;
  trail->colorOverLifetime = FadeOut();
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
  coin->GetTransform().SetLocalScale(kCoinTransformScale);
  food->Coin = &coin->GetTransform();
  GameObject* model = Child("Model", coin->GetTransform());
  model->GetTransform().SetLocalScale(glm::vec3(kCoinSize) / kCoinTransformScale);
  food->coinRender = model->AddComponent<engine::MeshRenderer>(L().coin, L().gold);
  GameObject* glow = Child("Glow", root->GetTransform());
  auto* sparkle = Emitter(*glow, 3.0f, 0.9f, 0.4f, 0.45f, 30.0f, L().glow);
  sparkle->colorOverLifetime = FadeOut();
  sparkle->GetTransform().SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});  // rising
  food->psRender = sparkle;
  // The coin's light on the floor, batched with the shadows.
  auto* halo = root->AddComponent<engine::BlobShadow>();
  halo->radius = 0.9f;
  halo->groundHeight = kShadowHeight + 0.01f;
  halo->color = {1.0f, 0.85f, 0.3f, 0.35f};
  auto* trail = root->AddComponent<engine::TrailRenderer>();
  trail->time = 0.25f;
  trail->startWidth = 0.25f;
  trail->colorGradient = FadeOut();
  trail->sharedMaterial = L().gold;
  food->trailRender = trail;
  return root;
}

// Pooled effects are shown again by re-activation: every emitter starts over then.
class ReplayOnEnable : public engine::Behaviour {
 public:
  void OnEnable() override {
    for (engine::ParticleSystem* ps : GetGameObject().GetComponentsInChildren<engine::ParticleSystem>()) {
      ps->Clear();
      ps->Play();
    }
  }
};

// A flash, a ball of fire and fast sparks; the pool takes it back after 2 s.
GameObject* BuildBoom(Transform* parent) {
  GameObject* root = GameObject::Create("BoomEff", parent);
  root->AddComponent<ParsystemRes>();
  auto burst = [](GameObject& go, int count, float life, float speed, float size, float end,
                  const engine::MaterialPtr& m) {
    auto* ps = Emitter(go, 0.0f, life, speed, size, 180.0f, m);
    ps->loop = false;
    ps->duration = 0.5f;
    ps->burstCount = count;
    ps->endSizeFactor = end;
    ps->colorOverLifetime = FadeOut();
    return ps;
  };
  burst(*root, 1, 0.25f, 0.0f, 3.0f, 1.6f, L().flash);
  burst(*Child("Fire", root->GetTransform()), 20, 0.6f, 3.0f, 0.8f, 0.2f, L().fire);
  burst(*Child("Sparks", root->GetTransform()), 14, 0.45f, 9.0f, 0.18f, 0.3f, L().spark);
  root->AddComponent<ReplayOnEnable>();
  return root;
}

GameObject* BuildCrown(Transform* parent) {
  GameObject* root = GameObject::Create("Crown", parent);
  GameObject* model = Child("Model", root->GetTransform());
  model->GetTransform().SetLocalPosition({0.0f, 0.9f, 0.0f});  // floats over the champion's lead
  model->GetTransform().SetLocalScale(glm::vec3(0.8f));
  model->AddComponent<Rotate>();
  model->AddComponent<engine::MeshRenderer>(L().crown, L().crownGold);
  return root;
}

// The ground is a disc on its side: its y and z scale are the arena radius, and the root
// turns that plane onto the horizontal (the disc's offset along the root's x is its height).
GameObject* BuildGround(Transform* parent, size_t look) {
  const GroundLook& g = kGroundLooks[look % std::size(kGroundLooks)];
  GameObject* root = GameObject::Create("Ground", parent);
  root->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
  auto* arena = root->AddComponent<ArenaGround>();
  arena->base = g.cellA;
  arena->outside = g.outside;
  GameObject* disc = Child("Disc", root->GetTransform());
  disc->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, -90.0f});
  disc->GetTransform().SetLocalPosition({kGroundY, 0.0f, 0.0f});
  disc->AddComponent<engine::MeshRenderer>(L().grounds[look % L().grounds.size()], L().ground);
  arena->disc = &disc->GetTransform();
  arena->margin = LeadReach() - kGroundY * kSightSlant;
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
  text->characterSize = 0.2f;  // at the game's font size 2.8 a name stands about half a unit tall

  if (player) {
    // A ring on the floor around the player's lead; it turns red while a target is in range.
    GameObject* ring = Child("CatchSprite", rt);
    ring->GetTransform().SetLocalPosition({0.0f, kShadowHeight + 0.01f, 0.0f});
    ring->GetTransform().SetLocalScale(glm::vec3(1.6f));
    ring->AddComponent<engine::MeshRenderer>(L().ring, L().catchRing);
    // The hall shows the lead from behind and above, the swarm around it.
    Child("CameraPos", rt)->GetTransform().SetLocalPosition(kHallCameraPoint);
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
  int style = 0;
  for (const SkiffConfigStruct& skin : skiffs.SkiffConfigStructs) {
    engine::Templates::Register(
        skin.skinPath, [style](Transform* p) { return BuildSkin(p, "Skin", style, kLeadModelScale, true); });
    engine::Templates::Register(
        skin.skinChildPath, [style](Transform* p) { return BuildSkin(p, "SkinChild", style, 1.0f, false); });
    ++style;
    engine::Templates::Register(skin.bulletPath, BuildBullet);
    engine::Templates::Register(skin.shadowPath, BuildShadow);
  }
  engine::Templates::Register("Game/Food/FoodBase", BuildFood);
  engine::Templates::Register("Game/Bullet/BoomEff", BuildBoom);
  engine::Templates::Register("Game/Crown", BuildCrown);
  for (size_t i = 0; i < maps.MapStructs.size(); ++i)
    engine::Templates::Register(maps.MapStructs[i].path, [i](Transform* p) { return BuildGround(p, i); });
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
