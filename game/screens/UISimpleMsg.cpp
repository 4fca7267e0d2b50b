/*
 * Shows short floating messages in pooled boxes and limits how many stand at once under one key.
 * The Show methods take a box through SpawnObject, start its animation and append it to a queue in
 * simpleMsgDic; when the animation or a wait ends, RemoveSimpleBox sends the front box back
 * through RecycleObject. Removal goes by key and not by box, so it counts on boxes finishing in
 * the order they were added. Plain messages use their text as the key, while the milestone
 * messages share one.
 */
#include "game/screens/UISimpleMsg.h"

#include "engine/assets/Templates.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/MonoToolEx.h"
#include "game/core/TweenManager.h"

namespace {

engine::Text* TextOf(engine::GameObject* box) { return box->GetComponentInChildren<engine::Text>(); }
engine::Image* ImageOf(engine::GameObject* box) { return box->GetComponent<engine::Image>(); }

// Boxes are moved in the layer's own coordinates, so y is a local position.
void SetLocalXY(engine::GameObject* box, float x, float y) {
  engine::Transform& t = box->GetTransform();
  glm::vec3 p = t.LocalPosition();
  t.SetLocalPosition({x, y, p.z});
}

}  // namespace

UISimpleMsg::UISimpleMsg()
    : objectPools(
          [this](TarvoBasic::Common::ObjectPool<BoxRef>::Callback done) {
            // preSimpleMsg is read when a box is made, not when the pool is built, so it may be
            // set after construction.
            done(BoxRef(engine::Templates::Instantiate(preSimpleMsg, &GetTransform())));
          },
          [](BoxRef box) {
            if (engine::GameObject* go = box.Get()) engine::Destroy(go);
          }) {}

std::deque<UISimpleMsg::BoxRef>& UISimpleMsg::Queue(const std::string& msg) { return simpleMsgDic[msg]; }

size_t UISimpleMsg::Showing(const std::string& msg) const {
  // Uses find, because Queue would add an empty entry for a message that was never shown.
  auto it = simpleMsgDic.find(msg);
  return it == simpleMsgDic.end() ? 0 : it->second.size();
}

engine::GameObject* UISimpleMsg::SpawnObject(engine::Transform* parent) {
  // A pooled box may have gone with its parent; skip those.
  BoxRef ref;
  // Ends with a live box or an empty pool; if making a new box fails as well, the caller gets
  // null.
  do {
    ref = objectPools.Get();
  } while (!ref && objectPools.Count() > 0);
  engine::GameObject* box = ref.Get();
  if (!box) return nullptr;
  engine::Transform& t = box->GetTransform();
  t.SetParent(parent, false);
  t.SetLocalPosition({0.0f, 0.0f, 0.0f});
  t.SetLocalScale({1.0f, 1.0f, 1.0f});
  // ShowSimpleMsgAinmainThree switches the image off, and a reused box would otherwise come back
  // without it.
  if (engine::Image* image = ImageOf(box)) image->SetEnabled(true);
  box->SetActive(true);
  return box;
}

void UISimpleMsg::RecycleObject(engine::GameObject* box) {
  if (!box) return;
  // A tween left running could still move the box after its next use has begun.
  engine::Tweens::Kill(TweenManager::IdOf(box->GetTransform()));
  objectPools.Add(BoxRef(box));
  box->SetActive(false);
}

void UISimpleMsg::RemoveSimpleBox(const std::string& msg) {
  auto it = simpleMsgDic.find(msg);
  if (it == simpleMsgDic.end()) return;
  // Drops references to destroyed boxes until one live box is recycled. With a destroyed box, then
  // A and B in the queue, the first is dropped, A is recycled and B stays.
  while (!it->second.empty()) {
    BoxRef box = it->second.front();
    it->second.pop_front();
    if (box) {
      RecycleObject(box.Get());
      return;
    }
  }
}

void UISimpleMsg::RemoveSimpleBoxTimer(float delaytime, const std::string& msg) {
  MonoToolEx::Wait(*this, delaytime, [this, msg] { RemoveSimpleBox(msg); });
}

void UISimpleMsg::ShowSimpleMsg(const std::string& msg, int fontSize, float YOffset, float time, int count) {
  auto& queue = Queue(msg);
  // With count 1 a text is refused while it is still showing; another text has its own queue and
  // is not held back.
  if (static_cast<int>(queue.size()) >= count) return;
  engine::GameObject* box = SpawnObject(&GetTransform());
  if (!box) return;
  if (engine::Text* text = TextOf(box)) {
    text->SetText(msg);
    text->fontSize = fontSize;
  }
  queue.push_back(BoxRef(box));
  engine::Ref<UISimpleMsg> self(this);
  // The id comes from the box's transform, which lets RecycleObject find and kill this tween.
  engine::DOLocalMoveY(box->GetTransform(), YOffset, time)
      .SetId(TweenManager::IdOf(box->GetTransform()))
      .OnComplete([self, msg] {
        if (UISimpleMsg* s = self.Get()) s->RemoveSimpleBox(msg);
      });
}

void UISimpleMsg::ShowSimpleMsgAinmainThree(const std::string& msg, int fontSize, glm::vec4 fontColor,
                                            float YOffset, int count) {
  auto& queue = Queue(msg);
  if (static_cast<int>(queue.size()) >= count) return;
  engine::GameObject* box = SpawnObject(&GetTransform());
  if (!box) return;
  if (engine::Image* image = ImageOf(box)) image->SetEnabled(false);
  if (engine::Text* text = TextOf(box)) {
    text->fontSize = fontSize;
    text->color = fontColor;
    text->SetText(msg);
  }
  engine::DOLocalMoveY(box->GetTransform(), YOffset, 0.5f).SetId(TweenManager::IdOf(box->GetTransform()));
  queue.push_back(BoxRef(box));
  // The two waits follow each other, so the box goes after 2.5 + 0.8 = 3.3 seconds, long after its
  // half-second move.
  MonoToolEx::Wait(*this, 2.5f, [this, msg] { RemoveSimpleBoxTimer(0.8f, msg); });
}

void UISimpleMsg::ShowSimpleMsgSkiffChild(const std::string& msg, int fontSize, glm::vec4 imageColor,
                                          float XOffset, float YOffset, int count) {
  // With count 3 and three boxes up, one is recycled and the new one becomes the third. Each pass
  // removes at least one entry, and the empty check ends the loop even for a count of 0.
  auto& queue = Queue(kSkiffChildKey);
  // The newest milestone always shows: the oldest gives way.
  while (!queue.empty() && static_cast<int>(queue.size()) >= count) RemoveSimpleBox(kSkiffChildKey);
  engine::GameObject* box = SpawnObject(&GetTransform());
  if (!box) return;
  engine::Transform& t = box->GetTransform();
  engine::Tweens::Kill(TweenManager::IdOf(t));
  if (engine::Text* text = TextOf(box)) {
    text->SetText(msg);
    text->fontSize = fontSize;
  }
  if (engine::Image* image = ImageOf(box)) image->color = imageColor;
  // SpawnObject has put the box at the origin, so the offset is set after it and before the
  // animation starts.
  SetLocalXY(box, XOffset, YOffset);
  Queue(kSkiffChildKey).push_back(BoxRef(box));
  engine::Ref<UISimpleMsg> self(this);
  TweenManager::PlayTipTextAnimTwo(t, [self] {
    // The box stays half a second longer once its animation has ended.
    if (UISimpleMsg* s = self.Get()) s->RemoveSimpleBoxTimer(0.5f, kSkiffChildKey);
  }).SetId(TweenManager::IdOf(t));
}
