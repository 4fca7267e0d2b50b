// The results screen: ranks the player among all skiffs of the match, shows the victory or
// defeat panel with kills, final escort count and the gold earned, records the rank and
// kills for the hall's payout, updates the map's best record and the difficulty, and
// offers a rewarded video that triples the gold. Leaving it switches the game to Over.
#pragma once

#include <array>
#include <string>

#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "engine/render/Material.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"
#include "game/ui/AirUIBase.h"

class UISettle : public AirUIBase {
 public:
  static constexpr const char* kWinSound = "Audio/Win.wav";
  static constexpr const char* kCoinFormat = "<icon name=0 </>+{0}";
  static constexpr int kVideoFactor = 3;
  static constexpr const char* kRankFormat = "排名 {0}";
  static constexpr const char* kContinue = "ResetBtn";
  static constexpr const char* kTriple = "ResetBtnx3";
  static constexpr int kUiLayer = 5;

  engine::SpriteRef vicSprite;
  engine::SpriteRef failSprite;
  engine::SpriteRef vicPSprite;
  engine::SpriteRef failPSprite;
  engine::Ref<engine::Image> continueBtnImg;
  engine::Ref<engine::GameObject> vicPanel;
  engine::Ref<engine::GameObject> failPanel;
  engine::Ref<engine::Text> killTex;
  engine::Ref<engine::Text> rankTex;
  engine::Ref<engine::Text> coinTex;
  engine::Ref<engine::Text> coinTexx3;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Text> FailText;
  engine::Ref<engine::GameObject> FailImage;
  engine::Ref<engine::GameObject> soulPar;
  engine::MaterialPtr modelGray;
  engine::Ref<engine::Transform> failModelParent;
  std::array<std::string, 10> thStrs{"1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th", "9th", "10th"};

  // The rank index found at start; -1 when the match had no player.
  int RankIndex() const { return rank_; }

  void OnEnable() override;
  void Start() override;
  void OnButtonClickCallBack(std::string buttonName, engine::Button* button) override;
  void CreatModel();
  void ChangePressSprite(engine::SpriteRef sprite);

 private:
  void Leave();
  int rank_ = -1;
  bool left_ = false;
};
