/*
 * Tracks screens by state: m_UIOpening maps GUIDs to open ones, m_UIClose maps resource keys to
 * hidden ones. An open request first asks JudgeCacheAndShow for a reusable screen and otherwise
 * loads the template, synchronously or not; HandleUI then parents the new object on its layer,
 * numbers it and records it as open. Close takes a screen out of the open map, runs its OnClose,
 * then destroys it or adds it to the hidden list. The constructor has to find the canvas, since
 * Usable and the layers depend on it.
 */
#include "game/ui/UIMgr.h"

#include <limits>

#include "engine/input/PointerInput.h"
#include "engine/object/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/XDebug.h"

namespace TarvoBasic::UI {
namespace {
constexpr uint32_t kDevChannel = 1;
}

UIMgr::UIMgr() : alive_(std::make_shared<UIMgr*>(this)) {
  engine::GameObject* root = engine::Scene::HasCurrent() ? engine::Scene::Current().Find("Canvas") : nullptr;
  auto* rect = root ? dynamic_cast<engine::RectTransform*>(&root->GetTransform()) : nullptr;
  auto* canvas = root ? root->GetComponent<engine::Canvas>() : nullptr;
  if (!rect || !canvas) {
    XDebug::LogError("UIRoot not found", kDevChannel);
    return;
  }
  CanvasTrans = rect;
  Canvas = canvas;
  UICamera = engine::Camera::Main();

  if (auto* scaler = root->GetComponent<engine::CanvasScaler>()) {
    float aspect = static_cast<float>(engine::Screen::Width()) / static_cast<float>(engine::Screen::Height());
    // A 2400x1080 screen has aspect 2.22, above 1.78, and gets 1; a 1920x1080 screen is not above
    // it and keeps the authored value.
    if (aspect > 16.0f / 9.0f) scaler->matchWidthOrHeight = 1.0f;
  }

  engine::Transform* main = rect->Find("Main");
  if (!main) {
    XDebug::LogError("UIRoot has no Main; the layers go on the canvas itself", kDevChannel);
    main = rect;
  }
  InitUIType(*main);
}

UIMgr::~UIMgr() {
  // Screens outlive the manager in the scene; they must not call back into it.
  for (auto& [id, ui] : m_UIOpening) {
    if (UIBase* b = ui.Get(); b && b->mgr == this) b->mgr = nullptr;
  }
  for (auto& [key, list] : m_UIClose) {
    for (auto& ui : list) {
      if (UIBase* b = ui.Get(); b && b->mgr == this) b->mgr = nullptr;
    }
  }
}

void UIMgr::InitUIType(engine::Transform& main) {
  for (size_t i = 0; i < kAllUITypes.size(); ++i) {
    UIType type = kAllUITypes[i];
    auto* go = engine::GameObject::CreateWith<engine::RectTransform>(UITypeName(type), &main);
    go->SetLayer(engine::kUiLayer);
    auto& rect = static_cast<engine::RectTransform&>(go->GetTransform());
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta({0.0f, 0.0f});
    rect.SetLocalScale({1.0f, 1.0f, 1.0f});
    // The layers step along z in the order of kAllUITypes: 200 for the first, then 100, 0, -100
    // and so on.
    rect.SetAnchoredPosition3D({0.0f, 0.0f, 200.0f - 100.0f * static_cast<float>(i)});
    int value = static_cast<int>(type);
    // Types with a value below 2 get no canvas of their own. The others sort by their enum value,
    // except SceneUI, which is put at 0.
    if (value >= 2) {
      auto* canvas = go->AddComponent<engine::Canvas>();
      canvas->overrideSorting = true;
      canvas->sortingOrder = type == UIType::SceneUI ? 0 : value;
      go->AddComponent<engine::GraphicRaycaster>();
    }
    m_UIParentCache[type] = go;
  }
}

engine::GameObject* UIMgr::GetUIParent(UIType type) const {
  auto it = m_UIParentCache.find(type);
  return it == m_UIParentCache.end() ? nullptr : it->second.Get();
}

int64_t UIMgr::GetNextGUID() {
  ++m_nextGUID;
  // The first number handed out is 1. The counter goes back to 0 on reaching the maximum, so the
  // increment above cannot overflow.
  if (m_nextGUID == std::numeric_limits<int64_t>::max()) m_nextGUID = 0;
  return m_nextGUID;
}

size_t UIMgr::HiddenCount(const std::string& uiPath) const {
  auto it = m_UIClose.find(uiPath);
  if (it == m_UIClose.end()) return 0;
  size_t n = 0;
  for (auto& ui : it->second) n += ui && !ui->IsDestroying() ? 1 : 0;
  return n;
}

// An object without a UIBase gets a plain one, whose default type puts it on the WindowUI layer.
// Each registration assigns a new GUID, so a screen revived from the hidden list no longer answers
// to the number it had before.
UIBase* UIMgr::HandleUI(engine::GameObject& obj, const engine::AssetHandle<engine::ObjectTemplate>* asset) {
  if (asset) engine::Assets::ReleaseWith(*asset, obj);
  UIBase* ui = obj.GetComponent<UIBase>();
  if (!ui) ui = obj.AddComponent<UIBase>();
  engine::GameObject* layer = GetUIParent(ui->UIType());
  SetUIParent(obj.GetTransform(), layer ? &layer->GetTransform() : nullptr, true);
  ui->GUID = GetNextGUID();
  m_UIOpening[ui->GUID] = ui;
  ui->Init(this);
  return ui;
}

void UIMgr::SetUIParent(engine::Transform& rect, engine::Transform* parent, bool matchParent) {
  if (parent) rect.SetParent(parent, false);
  rect.SetLocalScale({1.0f, 1.0f, 1.0f});
  auto* r = dynamic_cast<engine::RectTransform*>(&rect);
  if (!r) {
    rect.SetLocalPosition({0.0f, 0.0f, 0.0f});
    return;
  }
  if (matchParent) {
    r->SetOffsetMin({0.0f, 0.0f});
    r->SetOffsetMax({0.0f, 0.0f});
  }
  r->SetAnchoredPosition3D({0.0f, 0.0f, 0.0f});
}

// With onlyOne false the search of open screens is skipped, but a hidden screen of the key is
// still reused. The most recently hidden one is taken first.
bool UIMgr::JudgeCacheAndShow(const std::string& uiPath, bool onlyOne, UIBase*& ui) {
  ui = nullptr;
  if (onlyOne) {
    if (UIBase* open = GetUIByPath(uiPath)) {
      open->GetGameObject().SetActive(true);
      ui = open;
      return true;
    }
  }
  auto it = m_UIClose.find(uiPath);
  if (it == m_UIClose.end()) return false;
  auto& list = it->second;
  // Hidden screens destroyed by other means are dropped rather than revived.
  while (!list.empty()) {
    engine::Ref<UIBase> last = list.back();
    list.pop_back();
    UIBase* hidden = last.Get();
    if (!hidden || hidden->IsDestroying()) continue;
    // No asset is passed, because any release was already tied to this object when it was first
    // registered. UIPath is also kept from then.
    HandleUI(hidden->GetGameObject(), nullptr);
    hidden->GetGameObject().SetActive(true);
    ui = hidden;
    return true;
  }
  return false;
}

engine::GameObject* UIMgr::CreateUIByPath(const std::string& uiPath, bool onlyOne) {
  UIBase* cached = nullptr;
  if (JudgeCacheAndShow(uiPath, onlyOne, cached)) return &cached->GetGameObject();
  // Checked after the cache, so a missing canvas stops new instances but not the reuse of existing
  // screens.
  if (!Usable()) return nullptr;
  auto handle = engine::Assets::Load<engine::ObjectTemplate>(uiPath);
  if (!handle) {
    engine::Assets::Release(handle);
    return nullptr;
  }
  engine::GameObject* obj = handle->Instantiate(nullptr);
  if (!obj) {
    engine::Assets::Release(handle);
    return nullptr;
  }
  UIBase* ui = HandleUI(*obj, &handle);
  ui->UIPath = uiPath;
  return obj;
}

void UIMgr::CreateUIByPathAsync(const std::string& uiPath, OpenCallback act, bool onlyOne) {
  CreateUIByPathAsyncEx(uiPath, std::move(act), onlyOne);
}

void UIMgr::AddloadAction(const std::string& uiPath, OpenCallback act) {
  if (!act) return;
  loadActionDic[uiPath] += std::move(act);
}

void UIMgr::CreateUIByPathAsyncEx(const std::string& uiPath, OpenCallback act, bool onlyOne) {
  UIBase* cached = nullptr;
  if (JudgeCacheAndShow(uiPath, onlyOne, cached)) {
    if (act) act(&cached->GetGameObject());
    return;
  }
  // The callback is queued before the check for a running load, so a second request for the same
  // key leaves its callback behind and returns without starting another load. OnLoaded later
  // answers both with the same object.
  AddloadAction(uiPath, std::move(act));
  if (loadStateDic.contains(uiPath)) return;
  loadStateDic[uiPath] = true;
  std::weak_ptr<UIMgr*> weak = alive_;
  engine::Assets::LoadAsync<engine::ObjectTemplate>(
      uiPath, [weak, uiPath](engine::AssetHandle<engine::ObjectTemplate> handle) {
        auto alive = weak.lock();
        if (!alive) {
          engine::Assets::Release(handle);
          return;
        }
        (*alive)->OnLoaded(uiPath, handle);
      });
}

void UIMgr::OnLoaded(const std::string& uiPath, engine::AssetHandle<engine::ObjectTemplate> handle) {
  engine::GameObject* obj = nullptr;
  if (handle && Usable()) obj = handle->Instantiate(nullptr);
  if (obj) {
    UIBase* ui = HandleUI(*obj, &handle);
    ui->UIPath = uiPath;
  } else {
    // A missing template still answers every waiting request, with nothing.
    engine::Assets::Release(handle);
  }
  // Both entries for the key are removed before the callbacks run. A callback that asks for the
  // same key again therefore starts from a clean state and does not change the delegate being
  // called.
  loadStateDic.erase(uiPath);
  auto it = loadActionDic.find(uiPath);
  if (it == loadActionDic.end()) return;
  auto callbacks = std::move(it->second);
  loadActionDic.erase(it);
  engine::Ref<engine::GameObject> ref(obj);
  callbacks(ref.Get());
}

// The map is ordered by GUID, so among several open screens with the same key the one with the
// lowest number is returned.
UIBase* UIMgr::GetUIByPath(std::string_view uiPath) const {
  for (auto& [id, ref] : m_UIOpening) {
    UIBase* ui = ref.Get();
    if (ui && !ui->IsDestroying() && ui->UIPath == uiPath) return ui;
  }
  return nullptr;
}

void UIMgr::Close(int64_t uiGUID, bool force) {
  auto it = m_UIOpening.find(uiGUID);
  if (it == m_UIOpening.end()) return;
  engine::Ref<UIBase> ref = it->second;
  // Dropped before OnClose runs, so a screen closing itself from there is not closed twice.
  m_UIOpening.erase(it);
  UIBase* ui = ref.Get();
  if (!ui || ui->IsDestroying()) return;
  ui->OnClose();
  if (!(ui = ref.Get()) || ui->IsDestroying()) return;  // OnClose destroyed it
  int32_t closeType = ui->CloseType();
  // A forced close destroys even a screen whose type is kCloseHide, so it does not reach the
  // hidden list.
  if (force || closeType == UIBase::kCloseDestroy) {
    engine::Destroy(&ui->GetGameObject());
  } else if (closeType == UIBase::kCloseHide) {
    ui->GetGameObject().SetActive(false);
    m_UIClose[ui->UIPath].push_back(ref);
  }
}

void UIMgr::CloseAll(bool force) {
  // The ids are copied first because Close erases from the map and OnClose may open or close other
  // screens. An id already closed by then is not found and is skipped.
  std::vector<int64_t> ids;
  ids.reserve(m_UIOpening.size());
  for (auto& [id, ui] : m_UIOpening) ids.push_back(id);
  for (int64_t id : ids) Close(id, force);
}

}  // namespace TarvoBasic::UI
