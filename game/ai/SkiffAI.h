// A bot: a skiff steered by a BotTurn towards the point its behaviour state machine picks,
// with an off-screen radar marker and a random name. Its difficulty entry (thresholds,
// bullet and attack-zone skills) is chosen by the match from the player's level.
// Made by the factory, configured with InitAICfg, started on its first frame; after
// CloseAllComponet it has no behaviour until it is made anew.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/ai/SkiffAIConfig.h"
#include "game/ai/SkiffAIState.h"
#include "game/core/StateMachine.h"
#include "game/match/SkiffBase.h"
#include "game/shell/SBGameStatus.h"

class BotTurn;
class SkiffRadar;
class SkiffAIStateBase;

class SkiffAI : public SkiffBase {
 public:
  SkiffAI();
  ~SkiffAI() override;

  std::unique_ptr<SkiffRadar> skiffRadar;
  std::unique_ptr<TarvoBasic::Common::StateMachine<SkiffAIState>> stateMachine;
  SkiffAIConfigStruct AICfg;
  engine::Ref<engine::GameObject> TargetTrans;  // the food or skiff the bot goes for
  int32_t AILevelIndex = 0;

  BotTurn* botTurn() const { return botTurn_.get(); }
  // Idle without a machine (before the start, after death); EatFood with a machine in no state.
  SkiffAIState AIState() const;
  // The state object of `id`, or null (tests and the developer panel read them).
  SkiffAIStateBase* State(SkiffAIState id) const;

  void InitAICfg(const SkiffAIConfigStruct& aICfg, int aILevelIndex);
  void SetRandomNickName();

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnCirclePercentageReturn() override;
  const SkillProperty* GetFireSkill() const override;
  void OnBeDestroy(SkiffBase* killer, const std::string& killerName) override;
  void CloseAllComponet() override;

  void OnGameStatus(SBGameStatus::GameStatus status);

 private:
  void CloseRadar();
  std::unique_ptr<BotTurn> botTurn_;
  std::vector<std::unique_ptr<SkiffAIStateBase>> states_;
};
