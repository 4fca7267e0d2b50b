// The game's sound keys: resource keys of the sound clips, with their file extension.
#pragma once

// Gathers the resource keys of the sound clips as compile-time strings, so code can name a clip
// without spelling out its path.
class AudioConst {
 public:
  static constexpr const char* SkillRwardSuccess = "Audio/SkillRwardSuccess.wav";
  static constexpr const char* EatFood = "Audio/EatFood.wav";
  static constexpr const char* PlayerFire = "Audio/PlayerFire.wav";
  static constexpr const char* PlayerDead = "Audio/PlayerDead.wav";
  static constexpr const char* AirDead = "Audio/AirDead.wav";
  // The constant and its file need not share a name: this key loads UIClick.wav, and GameWin loads
  // Win.wav.
  static constexpr const char* BtnClick = "Audio/UIClick.wav";
  static constexpr const char* GameWin = "Audio/Win.wav";
  static constexpr const char* FlyGold = "Audio/FlyGold.wav";
  static constexpr const char* BGMHall = "Audio/bg_HALL.mp3";
  static constexpr const char* BGMPlay = "Audio/bg_play.mp3";
  static constexpr const char* GameStart = "Audio/GameStart.wav";
  static constexpr const char* AIDead = "Audio/AIDead.wav";
  // All below is written out by hand and holds these 13 keys; a new key must be added there too,
  // or registration and checks will not see it.
  static constexpr const char* ChildCountTip = "Audio/ChildCountTip.wav";

  // Every key above, for asset registration and checks.
  static constexpr const char* All[] = {SkillRwardSuccess, EatFood, PlayerFire,   PlayerDead, AirDead,
                                        BtnClick,          GameWin, FlyGold,      BGMHall,    BGMPlay,
                                        GameStart,         AIDead,  ChildCountTip};
};
