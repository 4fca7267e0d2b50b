// The screen manager: opens screens from object templates by resource key, parents them
// on the layer of their UIType under the root canvas's "Main" object, numbers them, and
// closes them by destroying them or hiding them for the next open of the same key.
// Asynchronous opens of one key that overlap share a single load and a single instance.
//
// A screen template's root rectangle stretches over its parent (anchors 0 to 1): the
// manager zeroes its offsets, so it covers its layer.
//
// Needs the scene object "Canvas" (see UIRoot.h) when it is made; without it the error
// "UIRoot not found" is logged and every open fails. The manager owns its maps only: the
// screens are scene objects, destroyed through the engine.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Delegate.h"
#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UIBase.h"
#include "game/ui/UIType.h"

namespace engine {
class Camera;
}  // namespace engine

namespace TarvoBasic::UI {

class UIMgr {
 public:
  using OpenCallback = engine::Delegate<void(engine::GameObject*)>;

  // Opens with the engine's asset loader (engine::Assets).
  UIMgr();
  ~UIMgr();
  UIMgr(const UIMgr&) = delete;
  UIMgr& operator=(const UIMgr&) = delete;

  engine::Ref<engine::Camera> UICamera;
  engine::Ref<engine::RectTransform> CanvasTrans;
  engine::Ref<engine::Canvas> Canvas;

  bool Usable() const { return static_cast<bool>(CanvasTrans); }

  engine::GameObject* GetUIParent(UIType type) const;
  int64_t GetNextGUID();

  // The screen's object (an open or cached one when `onlyOne` finds it), or null when the
  // template is missing.
  engine::GameObject* CreateUIByPath(const std::string& uiPath, bool onlyOne = true);
  // The screen's component as a T, or null.
  template <class T>
  T* CreateUIByPath(const std::string& uiPath, bool onlyOne = true) {
    engine::GameObject* go = CreateUIByPath(uiPath, onlyOne);
    return go ? dynamic_cast<T*>(go->GetComponent<UIBase>()) : nullptr;
  }

  // `act` runs with the screen once it exists: at once when one is open or cached, else
  // when the load completes (with null when the template is missing).
  void CreateUIByPathAsync(const std::string& uiPath, OpenCallback act, bool onlyOne = true);
  void CreateUIByPathAsyncEx(const std::string& uiPath, OpenCallback act, bool onlyOne = true);
  template <class T>
  void CreateUIByPathAsync(const std::string& uiPath, engine::Delegate<void(T*)> act = {},
                           bool onlyOne = true) {
    auto once = std::make_shared<engine::Delegate<void(T*)>>(std::move(act));
    CreateUIByPathAsyncEx(
        uiPath,
        [once](engine::GameObject* go) {
          engine::Delegate<void(T*)> call = std::move(*once);
          *once = nullptr;
          T* ui = go ? dynamic_cast<T*>(go->GetComponent<UIBase>()) : nullptr;
          if (call) call(ui);
        },
        onlyOne);
  }

  // The first open screen opened under this key, or null. Hidden screens are not searched.
  UIBase* GetUIByPath(std::string_view uiPath) const;

  void Close(int64_t uiGUID, bool force = false);
  void CloseAll(bool force = false);

  // Registers `obj` as an open screen; a loaded asset's release is tied to the object.
  UIBase* HandleUI(engine::GameObject& obj, const engine::AssetHandle<engine::ObjectTemplate>* asset);
  void SetUIParent(engine::Transform& rect, engine::Transform* parent, bool matchParent = true);

  // Inspection for the shell's developer tools and tests.
  size_t OpenCount() const { return m_UIOpening.size(); }
  size_t HiddenCount(const std::string& uiPath) const;
  bool Loading(const std::string& uiPath) const { return loadStateDic.contains(uiPath); }

 private:
  void InitUIType(engine::Transform& main);
  bool JudgeCacheAndShow(const std::string& uiPath, bool onlyOne, UIBase*& ui);
  void AddloadAction(const std::string& uiPath, OpenCallback act);
  void OnLoaded(const std::string& uiPath, engine::AssetHandle<engine::ObjectTemplate> handle);

  std::map<UIType, engine::Ref<engine::GameObject>> m_UIParentCache;
  std::map<int64_t, engine::Ref<UIBase>> m_UIOpening;
  std::unordered_map<std::string, std::vector<engine::Ref<UIBase>>> m_UIClose;
  int64_t m_nextGUID = 0;
  std::unordered_map<std::string, engine::Multicast<void(engine::GameObject*)>> loadActionDic;
  std::unordered_map<std::string, bool> loadStateDic;
  // Loads in flight hold this weakly, so a completion after the manager is gone does nothing.
  std::shared_ptr<UIMgr*> alive_;
};

}  // namespace TarvoBasic::UI
