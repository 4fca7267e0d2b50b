// The pop-up message layer: short texts that rise or pop and vanish, drawn from a pool of
// boxes built from the box template `preSimpleMsg` (a picture with a text inside). The
// shell keeps two of these for the whole run: the general one and the escort milestones.
#pragma once

#include <deque>
#include <glm/vec4.hpp>
#include <map>
#include <string>

#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "game/core/ObjectPool.h"
#include "game/shell/ShellScreens.h"
#include "game/ui/UIBase.h"

class UISimpleMsg : public TarvoBasic::UI::UIBase, public ISimpleMsg {
 public:
  using BoxRef = engine::Ref<engine::GameObject>;
  static constexpr const char* kSkiffChildKey = "skiffChild";
  static constexpr const char* kBoxTemplate = "Game/UI/UISimpleMsgBox";

  std::string preSimpleMsg = kBoxTemplate;  // template key of one box
  std::map<std::string, std::deque<BoxRef>> simpleMsgDic;
  TarvoBasic::Common::ObjectPool<BoxRef> objectPools;

  UISimpleMsg();

  TarvoBasic::UI::UIType UIType() const override { return TarvoBasic::UI::UIType::TopUI; }

  void ShowSimpleMsg(const std::string& msg, int fontSize, float YOffset, float time, int count) override;
  void ShowSimpleMsgAinmainThree(const std::string& msg, int fontSize, glm::vec4 fontColor, float YOffset,
                                 int count);
  void ShowSimpleMsgSkiffChild(const std::string& msg, int fontSize, glm::vec4 imageColor, float XOffset,
                               float YOffset, int count);
  void RemoveSimpleBox(const std::string& msg);
  void RemoveSimpleBoxTimer(float delaytime, const std::string& msg);
  engine::GameObject* SpawnObject(engine::Transform* parent);
  void RecycleObject(engine::GameObject* box);

  // Boxes on show under `msg`.
  size_t Showing(const std::string& msg) const;

 private:
  std::deque<BoxRef>& Queue(const std::string& msg);
};
