/*
 * Owns game objects in a dense array and keeps behaviours in a table whose slots other lists refer
 * to by index. Registration fills the table and the per-call lists, the Run steps walk those
 * lists, and enabled behaviours pass through a start queue before they get any loop call.
 * Destruction has two stages: QueueDestroy marks and queues, FlushDestroyed makes the calls and
 * frees the memory. Removal only blanks a table slot, so indices stay valid during a walk;
 * compaction happens in FlushDestroyed when no walk is in progress.
 */
#include "engine/object/Scene.h"

#include <algorithm>
#include <bit>

#include "engine/log/Log.h"
#include "engine/physics/Collider.h"

namespace engine {
namespace {
// New objects join this scene. The Scene constructor, the destructor and CreateGameObject change
// it.
Scene* g_current = nullptr;

// Shared by all scenes, which is why a pass receives the scene as its argument. A function-local
// static is built on first use, so a pass can be added during static initialisation.
std::vector<Scene::FramePass>& LatePasses() {
  static std::vector<Scene::FramePass> passes;
  return passes;
}
}  // namespace

void Scene::AddLatePass(FramePass pass) {
  auto& passes = LatePasses();
  if (std::find(passes.begin(), passes.end(), pass) == passes.end()) passes.push_back(pass);
}

// previous_ takes the old current scene before the body replaces it, so nested scenes unwind like
// a stack.
Scene::Scene() : physics_(std::make_unique<PhysicsWorld>()), previous_(g_current) { g_current = this; }

// Clear must run first: destroying objects still uses the routine runner and the physics world.
Scene::~Scene() {
  Clear();
  routines_.StopEverything();
  physics_.reset();
  if (g_current == this) g_current = previous_;
}

Scene& Scene::Current() {
  if (!g_current) {
    // A program that forgot to make a scene still gets one; it lives for the whole run.
    static Scene* fallback = new Scene();
    return *fallback;
  }
  return *g_current;
}

// Unlike Current, this never creates the fallback scene.
bool Scene::HasCurrent() { return g_current != nullptr; }

// Makes this scene current just for the call, so the object lands here even when another scene is
// current.
GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
  Scene* saved = g_current;
  g_current = this;
  GameObject* go = GameObject::Create(std::move(name), parent);
  g_current = saved;
  return go;
}

GameObject* Scene::Adopt(std::unique_ptr<GameObject> go) {
  GameObject* raw = go.get();
  // The object's slot in objects_; DestroyNow relies on it to remove the object without a search.
  raw->sceneIndex_ = static_cast<int32_t>(objects_.size());
  objects_.push_back(std::move(go));
  if (constructionDepth_ > 0) constructed_.emplace_back(raw);
  return raw;
}

// For "a/b/c" it matches "a" among the scene's objects and passes "b/c" to Transform::Find. When
// that path is missing or its end is inactive, the search goes on with the next object named "a".
GameObject* Scene::Find(std::string_view name) const {
  size_t slash = name.find('/');
  std::string_view first = name.substr(0, slash);
  for (auto& go : objects_) {
    if (go->IsDestroying() || !go->ActiveInHierarchy() || go->Name() != first) continue;
    if (slash == std::string_view::npos) return go.get();
    if (Transform* t = go->GetTransform().Find(name.substr(slash + 1))) {
      if (t->GetGameObject().ActiveInHierarchy()) return &t->GetGameObject();
    }
  }
  return nullptr;
}

std::vector<GameObject*> Scene::Roots() const {
  std::vector<GameObject*> roots;
  for (auto& go : objects_) {
    if (!go->GetTransform().Parent() && !go->IsDestroying()) roots.push_back(go.get());
  }
  // DestroyNow moves the last object into a freed slot, so objects_ loses its creation order and
  // the ids restore it.
  std::sort(roots.begin(), roots.end(),
            [](GameObject* a, GameObject* b) { return a->GetInstanceID() < b->GetInstanceID(); });
  return roots;
}

void Scene::BeginConstruction() { ++constructionDepth_; }

void Scene::EndConstruction() {
  // A close without a matching open is ignored.
  if (constructionDepth_ == 0) return;
  if (--constructionDepth_ > 0) return;
  // Deliver the calls that were held back, parents before children, in creation order.
  std::vector<Ref<GameObject>> made = std::move(constructed_);
  // The calls below may open new construction scopes, which must fill an empty list and not the
  // one being walked.
  constructed_.clear();
  for (auto& ref : made) {
    GameObject* go = ref.Get();
    if (!go || go->IsDestroying() || !go->ActiveInHierarchy()) continue;
    // Collected before any call, because Awake may add or remove components and so disturb the
    // component list.
    std::vector<Ref<Behaviour>> behaviours;
    for (auto& c : go->Components()) {
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) behaviours.emplace_back(b);
    }
    for (auto& bref : behaviours) {
      Behaviour* b = bref.Get();
      if (!b || b->IsDestroying() || !go->ActiveInHierarchy()) continue;
      if (!b->awoken_) {
        b->awoken_ = true;
        b->RefreshLive();
        b->Awake();
      }
      // Checked again after Awake, which may have disabled the behaviour or deactivated its
      // object.
      if (b->enabled_ && !b->enableCalled_ && go->ActiveInHierarchy()) {
        b->enableCalled_ = true;
        b->OnEnable();
        QueueStart(b);
      }
    }
  }
}

namespace {
// Index k here is also the index into wanting_. ForEachBehaviour derives that index from the bit's
// position, so the order must follow the bits.
constexpr uint8_t kLoopCallBits[3] = {Behaviour::kFixedUpdate, Behaviour::kUpdate, Behaviour::kLateUpdate};
}  // namespace

// Appends to both parallel arrays at the same index. New indices are the highest so far, which
// keeps the wanting_ lists in ascending, and so creation, order.
void Scene::RegisterBehaviour(Behaviour* b) {
  const uint32_t index = static_cast<uint32_t>(behaviours_.size());
  b->sceneIndex_ = static_cast<int32_t>(index);
  behaviours_.push_back(b);
  loopCalls_.push_back(b->loopCalls_);
  for (int k = 0; k < 3; ++k) {
    if (b->loopCalls_ & kLoopCallBits[k]) wanting_[k].entries.push_back(index);
  }
}

void Scene::ListWanting() {
  for (int k = 0; k < 3; ++k) {
    wanting_[k].entries.clear();
    wanting_[k].removed = 0;
  }
  for (uint32_t i = 0; i < behaviours_.size(); ++i) {
    for (int k = 0; k < 3; ++k) {
      if (loopCalls_[i] & kLoopCallBits[k]) wanting_[k].entries.push_back(i);
    }
  }
}

void Scene::QueueStart(Behaviour* b) {
  // Toggling a behaviour several times before RunStarts therefore leaves one queue entry.
  if (b->started_ || b->startQueued_) return;
  b->startQueued_ = true;
  startQueue_.emplace_back(b);
}

// Blanks the slot instead of erasing it, since erasing would shift the indices held by other
// behaviours and by walks in progress. A second call does nothing, as sceneIndex_ is then -1.
void Scene::ForgetBehaviour(Behaviour* b) {
  if (b->sceneIndex_ >= 0 && static_cast<size_t>(b->sceneIndex_) < behaviours_.size() &&
      behaviours_[static_cast<size_t>(b->sceneIndex_)] == b) {
    behaviours_[static_cast<size_t>(b->sceneIndex_)] = nullptr;
    uint8_t& calls = loopCalls_[static_cast<size_t>(b->sceneIndex_)];
    // Has to be counted before the bits are cleared below.
    for (int k = 0; k < 3; ++k) wanting_[k].removed += (calls & kLoopCallBits[k]) != 0;
    calls = 0;
    ++removedBehaviours_;
  }
  b->sceneIndex_ = -1;
}

template <class F>
void Scene::ForEachBehaviour(uint8_t call, F&& f) {
  // Behaviours added during the walk have not started yet and are skipped by the callers.
  ++walking_;
  const std::vector<uint32_t>& entries = wanting_[std::countr_zero(call)].entries;
  // Taken once, so entries appended during the walk wait for the next one.
  const size_t count = entries.size();
  for (size_t n = 0; n < count; ++n) {  // by position: a call may add behaviours, and so entries
    const size_t i = entries[n];
    if (!(loopCalls_[i] & call)) continue;  // removed since
    Behaviour* b = behaviours_[i];
    // Read just before each call, because an earlier behaviour's call may have disabled or
    // destroyed this one.
    if (b->started_ && !b->destroying_ && b->enabled_ && b->hostActive_) f(*b);
  }
  --walking_;
}

void Scene::RunStarts() {
  // Behaviours queued by a Start call go into the emptied member queue and wait for the next
  // RunStarts.
  std::vector<Ref<Behaviour>> queue = std::move(startQueue_);
  startQueue_.clear();
  for (auto& ref : queue) {
    Behaviour* b = ref.Get();
    if (!b) continue;
    b->startQueued_ = false;
    if (b->started_ || !b->IsActiveAndEnabled()) continue;  // queued again when next enabled
    // Set before the call, so that QueueStart ignores the behaviour if Start disables and enables
    // it.
    b->started_ = true;
    b->Start();
  }
}

void Scene::RunFixedUpdate() {
  ForEachBehaviour(Behaviour::kFixedUpdate, [](Behaviour& b) { b.FixedUpdate(); });
}

void Scene::RunUpdate() {
  ForEachBehaviour(Behaviour::kUpdate, [](Behaviour& b) { b.Update(); });
}

void Scene::RunLateUpdate() {
  ForEachBehaviour(Behaviour::kLateUpdate, [](Behaviour& b) { b.LateUpdate(); });
  for (FramePass pass : LatePasses()) pass(*this);
}

void Scene::RunEndOfFrame() { routines_.RunEndOfFramePhase(); }

// Tests awoken_ and not enabled_, so disabled behaviours hear it too. Those added during the
// broadcast are left out.
void Scene::BroadcastPause(bool paused) {
  const size_t count = behaviours_.size();
  for (size_t i = 0; i < count; ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->awoken_ && !b->destroying_) b->OnApplicationPause(paused);
  }
}

void Scene::BroadcastQuit() {
  const size_t count = behaviours_.size();
  for (size_t i = 0; i < count; ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->awoken_ && !b->destroying_) b->OnApplicationQuit();
  }
}

// Marks at once but frees nothing; a marked object returns early and so is not queued twice. For a
// game object only the top of the subtree is queued, as DestroyNow gathers the rest itself.
void Scene::QueueDestroy(Object* object) {
  if (object->destroying_) return;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    // The whole subtree counts as destroyed from now on.
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      g->destroying_ = true;
      for (auto& c : g->components_) {
        c->destroying_ = true;
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) b->RefreshLive();
      }
      if (PhysicsWorld* w = g->GetTransform().poseWorld_) w->Destroying(g->GetTransform());
      for (Transform* t : g->GetTransform().Children()) stack.push_back(&t->GetGameObject());
    }
  } else {
    object->destroying_ = true;
    if (auto* b = dynamic_cast<Behaviour*>(object)) b->RefreshLive();
    if (auto* c = dynamic_cast<Collider*>(object)) physics_->Destroying(*c);
  }
  destroyQueue_.emplace_back(object);
}

// Order matters: routines stop, then OnDisable, then OnDestroy, and the table slot is blanked
// before RemoveComponent so that no pointer to the component stays behind.
void Scene::DestroyComponentNow(Component* c) {
  GameObject& go = c->GetGameObject();
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    routines_.StopAll(*b);
    if (b->enableCalled_) {
      // Cleared before the call so that OnDisable cannot be delivered twice.
      b->enableCalled_ = false;
      b->OnDisable();
    }
    if (b->awoken_) b->OnDestroy();
    ForgetBehaviour(b);
  }
  go.RemoveComponent(c);
}

void Scene::DestroyNow(GameObject* root) {
  // Calls first, for the whole subtree (parents before children), then the objects go.
  std::vector<GameObject*> order;
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    order.push_back(g);
    auto& kids = g->GetTransform().Children();
    // Pushed in reverse so the first child is popped first. A root with children A and B, where A
    // has child A1, gives root, A, A1, B.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->GetGameObject());
  }
  // Every OnDisable in the subtree comes before the first OnDestroy, while all its objects still
  // exist.
  for (GameObject* g : order) {
    for (auto& c : g->components_) {
      auto* b = dynamic_cast<Behaviour*>(c.get());
      if (!b) continue;
      routines_.StopAll(*b);
      if (b->enableCalled_) {
        b->enableCalled_ = false;
        b->OnDisable();
      }
    }
  }
  for (GameObject* g : order) {
    for (auto& c : g->components_) {
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->awoken_) b->OnDestroy();
    }
  }
  // Detach from a surviving parent, then delete children first.
  if (Transform* parent = root->GetTransform().Parent()) {
    std::erase(parent->children_, &root->GetTransform());
    parent->HierarchyChanged();
  }
  root->GetTransform().parent_ = nullptr;
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    GameObject* g = *it;
    for (auto& c : g->components_) {
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) ForgetBehaviour(b);
    }
    g->GetTransform().children_.clear();
    g->GetTransform().parent_ = nullptr;
    size_t index = static_cast<size_t>(g->sceneIndex_);
    std::unique_ptr<GameObject> owned = std::move(objects_[index]);
    // Fills the gap with the last object: removing slot 1 of 5 moves the object in slot 4 to slot
    // 1 and updates its index. The last slot itself needs no move.
    if (index + 1 != objects_.size()) {
      objects_[index] = std::move(objects_.back());
      objects_[index]->sceneIndex_ = static_cast<int32_t>(index);
    }
    objects_.pop_back();
    // Deleted only after objects_ is consistent again.
    owned.reset();
  }
}

void Scene::FlushDestroyed() {
  // Destroy calls may destroy more; keep going until nothing is left.
  while (!destroyQueue_.empty()) {
    std::vector<Ref<Object>> queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& ref : queue) {
      Object* o = ref.Get();
      if (!o) continue;
      if (auto* go = dynamic_cast<GameObject*>(o)) {
        DestroyNow(go);
      } else if (auto* c = dynamic_cast<Component*>(o)) {
        // If the object is marked too, its own DestroyNow handles the component, so OnDestroy is
        // not called twice.
        if (!c->GetGameObject().IsDestroying()) DestroyComponentNow(c);
      }
    }
  }
  // Compacts when more than 256 slots and over a quarter of the table are blank: 300 of 1000
  // qualifies (1200 > 1000), 300 of 2000 does not. It moves indices, so no walk may be running.
  if (walking_ == 0 && removedBehaviours_ > 256 && removedBehaviours_ * 4 > behaviours_.size()) {
    std::erase(behaviours_, nullptr);
    loopCalls_.resize(behaviours_.size());
    for (size_t i = 0; i < behaviours_.size(); ++i) {
      behaviours_[i]->sceneIndex_ = static_cast<int32_t>(i);
      loopCalls_[i] = behaviours_[i]->loopCalls_;
    }
    removedBehaviours_ = 0;
    // The lists still hold the old indices and must be rebuilt.
    ListWanting();
  }
  // Stepped behaviours that come and go (pooled ones that want a call) would leave their
  // lists mostly gone long before the whole list is compacted.
  for (Wanting& w : wanting_) {
    // With 70 gone out of 130 entries, 140 > 130 and the list is filtered. Table indices do not
    // move here, so the remaining entries stay correct.
    if (walking_ == 0 && w.removed > 64 && w.removed * 2 > w.entries.size()) {
      std::erase_if(w.entries, [this](uint32_t i) { return loopCalls_[i] == 0; });
      w.removed = 0;
    }
  }
}

void Scene::Clear() {
  for (GameObject* root : Roots()) QueueDestroy(root);
  // Objects already marked (children of marked parents included) are in the queue or under a root.
  FlushDestroyed();
  // Handles what is left, such as objects created by the destroy calls themselves.
  while (!objects_.empty()) {
    GameObject* g = objects_.front().get();
    while (g->GetTransform().Parent()) g = &g->GetTransform().Parent()->GetGameObject();
    // QueueDestroy would return early on an object that is still marked.
    g->destroying_ = false;
    QueueDestroy(g);
    FlushDestroyed();
  }
}

}  // namespace engine
