// "Game/UI/UIPlay": leader board top left, kills and players left top right, the big
// last-seconds number in the middle, a floating joystick over the whole screen.
#include "content/SpriteKeys.h"
#include "content/screens/MatchScreens.h"
#include "content/screens/TextLooks.h"
#include "engine/assets/Templates.h"
#include "engine/ui/CanvasGroup.h"
#include "game/screens/UIPlay.h"
#include "game/shell/GameMain.h"
#include "game/ui/Empty4Raycast.h"

namespace content {

namespace {

using engine::GameObject;
using namespace screen_kit;

constexpr int kLeaderRows = 3;
// Compact rows, so four of them (the leaders and the player) end above the "60s" and "30s"
// marks that rise over the middle of the screen.
constexpr glm::vec2 kRowSize{220.0f, 44.0f};
constexpr float kRowPitch = 50.0f;
constexpr float kHead = 34.0f;
constexpr glm::vec2 kTopLeft{0.0f, 1.0f};
constexpr glm::vec2 kTopRight{1.0f, 1.0f};
// The radar's markers of off-screen bots sit in an 80-unit band along the screen's edges;
// the HUD keeps inside it so the two never overlap.
constexpr float kRadarBand = 84.0f;

RankItem BuildRow(const std::string& name, GameObject* parent, int place) {
  GameObject* row = Node(name, parent, kRowSize, {0.0f, -kRowPitch * static_cast<float>(place)}, kTopLeft);
  RankItem item;
  item.bg = AddImage(row, sprite_keys::RankRow, {1.0f, 1.0f, 1.0f, 0.5f});
  GameObject* head = Node("Head", row, {kHead, kHead}, {6.0f, 0.0f}, {0.0f, 0.5f});
  item.headimg = AddImage(head, sprite_keys::RankHead);
  // A long name is cut at the row's end rather than running over the screen.
  GameObject* clip =
      Node("Clip", row, {kRowSize.x - kHead - 20.0f, kRowSize.y}, {kHead + 12.0f, 0.0f}, {0.0f, 0.5f});
  clip->AddComponent<engine::RectMask2D>();
  GameObject* text = Node("Text", clip, {0.0f, 0.0f});
  Stretch(text);
  item.text = text_looks::Rim(AddText(text, "", 22, engine::TextAnchor::MiddleLeft));
  return item;
}

GameObject* BuildPlay(engine::Transform* parent) {
  GameObject* root = Root("UIPlay", parent);
  auto* group = root->AddComponent<engine::CanvasGroup>();
  auto* play = root->AddComponent<UIPlay>();
  play->canvasGroup = group;

  // The joystick follows the finger anywhere on the screen, so the panel catches every touch.
  GameObject* panel = Node("JoystickPanel", root, {0.0f, 0.0f});
  Stretch(panel);
  panel->AddComponent<TarvoBasic::UI::Empty4Raycast>();
  GameObject* base = Node("Joystick", panel, {260.0f, 260.0f}, {0.0f, -420.0f});
  AddImage(base, sprite_keys::JoystickBase, {1.0f, 1.0f, 1.0f, 0.8f});
  GameObject* tracker = Node("Tracker", base, {0.0f, 0.0f});
  GameObject* knob = Node("Knob", base, {120.0f, 120.0f});
  AddImage(knob, sprite_keys::JoystickKnob);
  auto* stick = base->AddComponent<JoysticksPanel>();
  stick->isMove = true;
  stick->handlerbarRect = Rect(tracker);
  stick->barRect = Rect(knob);
  play->joysticksPanel = stick;

  GameObject* board =
      Node("RankList", root, {kRowSize.x, 4 * kRowPitch}, {kRadarBand, -kRadarBand}, kTopLeft);
  for (int i = 0; i < kLeaderRows; ++i)
    play->rankItems.push_back(BuildRow("Rank" + std::to_string(i), board, i));
  play->playerRankItem = BuildRow("PlayerRank", board, kLeaderRows);
  play->playerRankItem.SetActive(false);

  GameObject* kills = Node("KillNum", root, {200.0f, 56.0f}, {-kRadarBand, -kRadarBand}, kTopRight);
  play->killNumTex = text_looks::Rim(AddText(kills, "击杀:0", 36, engine::TextAnchor::MiddleRight));
  GameObject* left = Node("Left", root, {200.0f, 56.0f}, {-kRadarBand, -kRadarBand - 60.0f}, kTopRight);
  play->leftTex = text_looks::Rim(AddText(left, "10 玩家", 36, engine::TextAnchor::MiddleRight));

  GameObject* count = Node("Count", root, {320.0f, 220.0f}, {0.0f, 180.0f});
  play->countTex = text_looks::Rim(AddText(count, "15", 160), 4.0f);
  count->SetActive(false);

  GameObject* feed = Node("KillInfo", root, {420.0f, 56.0f}, {0.0f, -300.0f}, {0.5f, 1.0f});
  AddImage(feed, sprite_keys::MsgBox, {1.0f, 1.0f, 1.0f, 0.6f});
  feed->SetActive(false);
  play->uIKillInfo = feed;
  return root;
}

}  // namespace

void RegisterPlayScreen() { engine::Templates::Register(GameMain::UIPlayPath, BuildPlay); }

}  // namespace content
