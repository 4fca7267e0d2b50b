/*
 * Runs a bot from its first frame to its death. Start builds the radar marker, the steering and
 * the four behaviour states from the cfg copied in Awake and the AICfg stored by InitAICfg, which
 * has to come first because entering Idle reads it. Each fixed step lets the state machine choose
 * a point and then lets the steering act on it. CloseAllComponet takes all of this down again, so
 * the methods that run per step test their pointers first.
 */
#include "game/ai/SkiffAI.h"

#include "engine/core/Random.h"
#include "game/ai/SkiffAIStates.h"
#include "game/config/SkiffConfig.h"
#include "game/core/EventDispatch.h"
#include "game/core/MonoToolEx.h"
#include "game/match/BotTurn.h"
#include "game/match/FactoryMgr.h"
#include "game/match/ShadowBase.h"
#include "game/match/SkiffPlayer.h"
#include "game/match/SkiffRadar.h"
#include "game/shell/AudioConst.h"
#include "game/shell/EventConst.h"

using EventDispatchSync::EventDispatch;
using GameStatus = SBGameStatus::GameStatus;

namespace {
constexpr int kShownLevels = 15;  // the level shown for a bot: 0 .. 14
}

SkiffAI::SkiffAI() = default;
SkiffAI::~SkiffAI() = default;

SkiffAIState SkiffAI::AIState() const {
  if (!stateMachine) return SkiffAIState::Idle;
  if (!stateMachine->CurState()) return SkiffAIState::EatFood;
  return stateMachine->StateId();
}

SkiffAIStateBase* SkiffAI::State(SkiffAIState id) const {
  if (!stateMachine) return nullptr;
  // The downcast holds because Start registers only SkiffAIStateBase objects.
  return static_cast<SkiffAIStateBase*>(stateMachine->Find(id));
}

const SkillProperty* SkiffAI::GetFireSkill() const { return &AICfg.FireSkill; }

void SkiffAI::Awake() {
  SkiffBase::Awake();
  // Only the first entry is used; with no table or an empty one, cfg keeps what it had.
  if (Hooks().SkiffCfg && !Hooks().SkiffCfg->SkiffConfigStructs.empty()) {
    cfg = Hooks().SkiffCfg->SkiffConfigStructs.front();
  }
}

void SkiffAI::InitAICfg(const SkiffAIConfigStruct& aICfg, int aILevelIndex) {
  AICfg = aICfg;
  AILevelIndex = aILevelIndex;
  // Width and length each lose 0.8 and the height is fixed: a RangeSkill of 3 by 5 gives a scale
  // of (2.2, 2, 4.2). The scale is remembered below even when there is no collider to apply it to.
  glm::vec3 scale(aICfg.RangeSkill.value - 0.8f, 2.0f, aICfg.RangeSkill.value2 - 0.8f);
  if (engine::BoxCollider* range = shooterCollider.Get()) range->GetTransform().SetLocalScale(scale);
  shootterColliderScale = scale;
}

void SkiffAI::Start() {
  skiffRadar = std::make_unique<SkiffRadar>(this);
  botTurn_ = std::make_unique<BotTurn>(this, cfg.moveStructs);
  speed = cfg.moveStructs.speed;
  SetRandomNickName();
  Level = engine::Random::Range(0, kShownLevels);
  status = SkiffStatus::Alive;

  stateMachine = std::make_unique<TarvoBasic::Common::StateMachine<SkiffAIState>>();
  states_.push_back(std::make_unique<SkiffAIIdle>(this, SkiffAIState::Idle));
  states_.push_back(std::make_unique<SkiffAIFindFood>(this, SkiffAIState::EatFood));
  states_.push_back(std::make_unique<SkiffAIAttack>(this, SkiffAIState::Attack));
  states_.push_back(std::make_unique<SkiffAIRunAway>(this, SkiffAIState::RunAway));
  // The machine gets plain pointers while states_ keeps ownership, so the states have to live as
  // long as the machine uses them.
  for (auto& s : states_) stateMachine->AddState(s.get());
  stateMachine->GoState(SkiffAIState::Idle);
}

void SkiffAI::SetRandomNickName() { ShowNickName(*this, MonoToolEx::GenerateSurname()); }

void SkiffAI::FixedUpdate() {
  SkiffBase::FixedUpdate();
  // During OverLoading the bot neither decides nor turns, though the base step above still runs.
  if (Hooks().Status == GameStatus::OverLoading) return;
  // Deciding comes before turning, so the steering already follows the point chosen in this step.
  if (stateMachine) stateMachine->OnUpdate();
  if (botTurn_) botTurn_->OnUpdateTurn();
}

void SkiffAI::LateUpdate() {
  SkiffBase::LateUpdate();
  if (skiffRadar) skiffRadar->OnUpdate();
}

void SkiffAI::OnEnable() {
  EventDispatch::RegisterReceiver<GameStatus>(EventConst::UpGameStatus,
                                              engine::Bind(this, &SkiffAI::OnGameStatus));
}

void SkiffAI::OnDisable() {
  EventDispatch::UnRegisterReceiver<GameStatus>(EventConst::UpGameStatus,
                                                engine::Bind(this, &SkiffAI::OnGameStatus));
}

void SkiffAI::OnGameStatus(GameStatus status) {
  if (status == GameStatus::OverLoading) CloseRadar();
}

void SkiffAI::CloseRadar() {
  // Reached from the status event, CloseAllComponet and OnDestroy, so a second call has to be
  // harmless.
  if (!skiffRadar) return;
  skiffRadar->Close();
  skiffRadar.reset();
}

void SkiffAI::OnCirclePercentageReturn() {
  if (stateMachine) stateMachine->GoState(SkiffAIState::Idle);
}

void SkiffAI::OnBeDestroy(SkiffBase* killer, const std::string& killerName) {
  // With escorts left the hit only cost an escort, which is not ours to handle.
  if (childAirPlaneCount() > 0) return;
  SkiffBase::OnBeDestroy(killer, killerName);
  if (killer && killer->IsPlayer) {
    Hooks().Audio(AudioConst::AIDead);
    Hooks().HapticPulse();
  }
  if (shadowBase) {
    shadowBase->Recycle();
    shadowBase = nullptr;
  }
  CloseAllComponet();
  // The factory takes the skiff back when there is one; otherwise the object is just switched off.
  if (FactoryMgr* factory = Factory()) {
    factory->DestroySkiff(this);
  } else {
    GetGameObject().SetActive(false);
  }
}

void SkiffAI::CloseAllComponet() {
  SkiffBase::CloseAllComponet();
  CloseRadar();
  if (botTurn_) {
    botTurn_->Close();
    botTurn_.reset();
  }
  // The machine goes before states_, because it points at the objects that states_ owns.
  if (stateMachine) {
    stateMachine->Clear();
    stateMachine.reset();
  }
  states_.clear();
  TargetTrans.Reset();
}

void SkiffAI::OnDestroy() {
  SkiffBase::OnDestroy();
  CloseRadar();
}
