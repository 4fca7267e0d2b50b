// The player's skiff on the real loop: joystick steering and banking, the bots' shared
// turning model, restyling from the hall, the camera rig, and the end of the match when
// its lead craft is shot down.
#include <gtest/gtest.h>

#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "game/core/Boxed.h"
#include "game/match/PlayerTurn.h"
#include "game/match/SkiffChild.h"
#include "game/match/SkiffPlayer.h"
#include "game/match/SkinBase.h"
#include "game/shell/AudioConst.h"
#include "game/shell/EventConst.h"
#include "tests/game/ai/AIFixture.h"

namespace test {
namespace {

using EventDispatchSync::EventDispatch;

// Drives the player's skiff by dispatching the stick and shell events, then reads yaw, bank and
// speed after a known number of frames.
struct SkiffPlayerTest : AIFixture {
  SkiffMoveCfg skin0;

  void SetUp() override {
    AIFixture::SetUp();
    // A copy taken once the base set-up has run, so a test that puts on another skin can still
    // compare with the first skin's values.
    skin0 = cfg.skiff.SkiffConfigStructs[0].moveStructs;
  }

  // The player's skiff at the origin facing `yaw`, flying, its steering aimed ahead.
  SkiffPlayer* MakePlayer(float yaw, int escorts = 4) {
    // The cast is unchecked: it holds only while MakeSkiff builds a SkiffPlayer when its last
    // argument is true.
    auto* p = static_cast<SkiffPlayer*>(MakeSkiff({0, 0, 0}, yaw, escorts, 0, true));
    p->SetPlayerTurnAngle();
    p->status = SkiffStatus::Alive;
    return p;
  }
  static float Yaw(const SkiffBase& s) { return s.GetTransform().EulerAngles().y; }
  // Yaw sits on the skiff itself, but the bank is read from its first child, so that child must
  // exist. Angles above 180 are folded to negative ones: a roll of 350 reads as -10, which lets
  // the tests check the side by its sign.
  static float Bank(const SkiffBase& s) {
    float roll = engine::math::ToEuler(s.GetTransform().GetChild(0)->LocalRotation()).z;
    return roll > 180.0f ? roll - 360.0f : roll;
  }
};

TEST_F(SkiffPlayerTest, JoystickTurnsAtFullRateThenEasesOntoTheHeading) {
  SkiffPlayer* p = MakePlayer(0);
  EventDispatch::Dispatch<float>(EventConst::UpdateJoySticksAngel, 90.0f);
  Frames(1);
  EXPECT_NEAR(Yaw(*p), skin0.turnSpeed, 1e-3f);  // per physics step, not per second
  EXPECT_LT(Bank(*p), 0.0f);                     // banks into a right turn
  Frames(100);
  EXPECT_NEAR(Yaw(*p), 90.0f, 0.5f);
  // The heading alone could be met while swinging past it; a turn input near zero shows that the
  // turn has died down.
  EXPECT_NEAR(p->playerTurn->turnInputFactor, 0.0f, 0.05f);
}

TEST_F(SkiffPlayerTest, TurnsTheShorterWayAndAHalfTurnTowardsSmallerAngles) {
  // From 10 to 350 the short way is 20 degrees down through 0, and from 350 to 10 it is 20 degrees
  // up through 360. From 0 to 180 both ways are equal, and the turn must go down.
  struct Case {
    float heading, stick;
    float sign;  // of the first step's change
  } cases[] = {{0, 180, -1}, {10, 350, -1}, {350, 10, 1}, {90, 100, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    SkiffPlayer* p = MakePlayer(c.heading);
    EventDispatch::Dispatch<float>(EventConst::UpdateJoySticksAngel, c.stick);
    Frames(1);
    // DeltaAngle keeps the sign right across the 0/360 seam: a first step from 0 to 358 counts as
    // -2, not +358.
    float change = engine::math::DeltaAngle(c.heading, Yaw(*p));
    EXPECT_GT(change * c.sign, 0.0f);
    // Destruction completes at the end of a frame, so one frame runs before the next case;
    // otherwise two players would be present when its stick angle is sent.
    p->CloseAllComponet();
    engine::Destroy(&p->GetGameObject());
    Frames(1);
  }
}

TEST_F(SkiffPlayerTest, ReleasingTheStickFliesStraightOn) {
  SkiffPlayer* p = MakePlayer(0);
  EventDispatch::Dispatch<float>(EventConst::UpdateJoySticksAngel, 90.0f);
  Frames(5);
  EventDispatch::Dispatch<bool>(EventConst::UpdateJoySticksBegin, true);  // a touch start changes nothing
  EXPECT_FLOAT_EQ(p->playerTurn->Angle, 90.0f);
  EventDispatch::Dispatch<bool>(EventConst::UpdateJoySticksBegin, false);
  // Read before another frame runs, so any turning that outlasts the release shows up as a
  // difference.
  const float held = Yaw(*p);
  Frames(50);
  EXPECT_NEAR(Yaw(*p), held, 1e-3f);
  EXPECT_NEAR(Bank(*p), 0.0f, 1.0f);  // the bank has eased back
}

TEST_F(SkiffPlayerTest, SteersOnlyDuringPlay) {
  SkiffPlayer* p = MakePlayer(0);
  // The craft's own status stays Alive; the game status alone has to block the steering.
  Hooks().Status = GameStatus::Hall;
  EventDispatch::Dispatch<float>(EventConst::UpdateJoySticksAngel, 90.0f);
  Frames(5);
  EXPECT_NEAR(Yaw(*p), 0.0f, 1e-3f);
}

TEST_F(SkiffPlayerTest, BankTargetIsLevelForSmallInputs) {
  SkiffPlayer* p = MakePlayer(0);
  const float max = skin0.maxTiltAngle;
  // The band is inclusive and the bank is not proportional: 0.1 stays level, while 0.11 already
  // asks for the full tilt. The sign is opposite to the input, so a right turn rolls negative.
  for (auto [input, bank] :
       {std::pair{0.0f, 0.0f}, {0.1f, 0.0f}, {-0.1f, 0.0f}, {0.11f, -max}, {-0.5f, max}}) {
    EXPECT_FLOAT_EQ(p->playerTurn->BankTarget(input), bank) << input;
  }
}

TEST_F(SkiffPlayerTest, BotsTurnTowardsTheirTarget) {
  for (auto [to, heading] : {std::pair{glm::vec3(0, 0, 5), 0.0f},
                             {glm::vec3(5, 0, 0), 90.0f},
                             {glm::vec3(0, 0, -5), 180.0f},
                             {glm::vec3(-5, 0, 0), 270.0f}}) {
    // fmod folds 360 onto 0 but keeps the sign, so a heading of -90 would not pass for 270.
    EXPECT_NEAR(std::fmod(BotTurn::HeadingTo({0, 0, 0}, to), 360.0f), heading, 1e-3f);
  }
  SkiffAI* bot = MakeBot({0, 0, 0}, 0, 20);
  bot->CloseAllComponet();  // no behaviour: only the steering below
  BotTurn turn(bot, skin0);
  turn.GotoTarget({30, 0, 0});
  // No frame runs between the calls, so only OnUpdateTurn can change the bot's yaw.
  for (int i = 0; i < 60; ++i) turn.OnUpdateTurn();
  EXPECT_NEAR(Yaw(*bot), 90.0f, 0.5f);
}

TEST_F(SkiffPlayerTest, ShotDownWithoutEscortsEndsTheMatch) {
  std::vector<GameStatus> switched;
  // The hook only records the request, which also ends the wait loop below.
  Hooks().SwitchToGameStatus = [&](GameStatus s) { switched.push_back(s); };
  SkiffPlayer* p = MakePlayer(0, 0);
  auto* shooter = static_cast<SkiffAI*>(MakeSkiff({0, 0, -30}, 0, 4, 1));
  shooter->InitAICfg(entry, 0);
  // With no escorts the player's target is the lead itself, so this one bullet is aimed at the
  // craft whose loss ends the match.
  shooter->ShotBullet(p->OnGetTransform(), shooter->GetTransform().Position());
  for (int i = 0; i < 300 && switched.empty(); ++i) Frames(1);
  ASSERT_EQ(switched, std::vector<GameStatus>{GameStatus::OverLoading});
  EXPECT_EQ(Count(AudioConst::PlayerDead), 1);
  EXPECT_GE(haptics, 1);
  EXPECT_FALSE(p->GetGameObject().ActiveSelf());
  EXPECT_EQ(p->shadowBase, nullptr);
  EXPECT_EQ(shooter->KillNum, 1);
}

TEST_F(SkiffPlayerTest, AHitWhileEscortsRemainOnlyCostsAnEscort) {
  std::vector<GameStatus> switched;
  Hooks().SwitchToGameStatus = [&](GameStatus s) { switched.push_back(s); };
  SkiffPlayer* p = MakePlayer(0, 2);
  p->OnBeDestroy(nullptr, "");
  EXPECT_TRUE(switched.empty());
  EXPECT_TRUE(p->GetGameObject().ActiveSelf());
  EXPECT_EQ(Count(AudioConst::PlayerDead), 0);
}

TEST_F(SkiffPlayerTest, HallRestylingKeepsSkinZeroTurning) {
  SkiffPlayer* p = MakePlayer(0, 3);
  EventDispatch::Dispatch<int>(EventConst::UpdateSkinIndex, 2);
  EXPECT_EQ(p->SkinIndex, 2);
  const SkiffConfigStruct& skin2 = cfg.skiff.SkiffConfigStructs[2];
  ASSERT_NE(p->skinBase, nullptr);
  EXPECT_EQ(p->skinBase->ResPath, skin2.skinPath);
  for (SkiffChild* c : p->skiffChildrenList) {
    ASSERT_NE(c->skinBase, nullptr);
    EXPECT_EQ(c->skinBase->ResPath, skin2.skinChildPath);
    ASSERT_NE(c->shadowBase, nullptr);
  }
  // Turning stays with the first skin whatever is worn, unlike the flying speed checked at the
  // end.
  EXPECT_EQ(p->playerTurn->shipMovecfg.turnSpeed, skin0.turnSpeed);
  EXPECT_EQ(p->playerTurn->shipMovecfg.turnSpeedFactor, skin0.turnSpeedFactor);

  EventDispatch::Dispatch<int>(EventConst::UpdateColorIndex, 6);
  EXPECT_EQ(p->MaterialIndex, 6);
  EXPECT_EQ(p->uIColor.LightColor, cfg.main.uiColors[6].LightColor);

  // Flying speed follows the skin worn once play starts.
  EventDispatch::Dispatch<GameStatus>(EventConst::UpGameStatus, GameStatus::Play);
  EXPECT_EQ(p->speed, skin2.moveStructs.speed);
}

TEST_F(SkiffPlayerTest, AttackRangeSkillSizesTheFiringTrigger) {
  SkiffPlayer* p = MakePlayer(0);
  cfg.shopSkill.SetSkillAttackRangeIndex(3);
  // The new size is taken from the configured skill index, so the index has to be set before the
  // event goes out.
  EventDispatch::Dispatch<Boxed>(EventConst::UpdateShopSkill, Boxed(0));
  const SkillProperty& s = cfg.shopSkill.SkillAttackRanges[3];
  // Width and depth come from the skill row less 0.8, and the height is fixed: values of 3 and 8
  // would give (2.2, 2, 7.2).
  const glm::vec3 want(s.value - 0.8f, 2.0f, s.value2 - 0.8f);
  EXPECT_EQ(p->shooterCollider->GetTransform().LocalScale(), want);
  // The stored base must change along with the live trigger, because the lengthening at every
  // tenth escort is added to that base. With four escorts no lengthening applies yet, so the two
  // are equal.
  EXPECT_EQ(p->shootterColliderScale, want);
}

TEST_F(SkiffPlayerTest, CatchSpriteTurnsRedWhileATargetIsInRange) {
  SkiffPlayer* p = MakePlayer(0);
  Hold(*p);
  Hold(*MakeSkiff({0, 0, 4}, 0, 4, 1));
  Frames(2);
  EXPECT_EQ(p->catchColor, glm::vec4(1, 0, 0, 1));
  // Called directly to stand for the range becoming empty, so the other skiff need not move away.
  p->OnShooterEnterOrExit(false);
  EXPECT_EQ(p->catchColor, glm::vec4(1.0f));
}

// The main camera hangs under the rig: the rig carries it with the skiff, while the start-of-match
// move changes only its local position. The radar camera stands apart and is checked by its
// orthographic size.
struct SkiffPlayerCameraTest : SkiffPlayerTest {
  engine::Camera* main = nullptr;
  engine::Camera* radar = nullptr;
  engine::GameObject* rig = nullptr;

  void SetUp() override {
    SkiffPlayerTest::SetUp();
    rig = engine::GameObject::Create("TMCam");
    main = engine::GameObject::Create("MCam", &rig->GetTransform())->AddComponent<engine::Camera>();
    main->GetTransform().SetLocalPosition({0, 0, -20});
    radar = engine::GameObject::Create("Cam")->AddComponent<engine::Camera>();
    radar->orthographic = true;
  }
};

TEST_F(SkiffPlayerCameraTest, RigRisesWithEveryTenthEscort) {
  SkiffPlayer* p = MakePlayer(0, 9);
  Hold(*p);
  p->OnWillPlayCameraPos();
  Frames(110);
  const float at9 = p->cameraYoffset;
  // The starting height counts each of the nine escorts, not just whole tens: a lower limit of 30
  // and a step of 0.5 would give 34.5, and a radar size of 14.5.
  EXPECT_NEAR(at9, cfg.skiff.camYLimit.x + 9 * cfg.skiff.camYoffsetSpeed, 1e-3f);
  EXPECT_NEAR(radar->orthographicSize, at9 - 20.0f, 1e-4f);
  EXPECT_NEAR(rig->GetTransform().Position().y, p->GetTransform().Position().y + at9, 1e-4f);
  // The start-of-match move has brought the camera to its match pose.
  EXPECT_NEAR(glm::distance(main->GetTransform().LocalPosition(), cfg.main.CameraMovePostion), 0.0f, 1e-3f);

  p->AddSkiffChild();  // the 10th
  Frames(50);
  EXPECT_GT(p->cameraYoffset, at9);
  EXPECT_LT(p->cameraYoffset, at9 + cfg.skiff.camYoffsetSpeed);  // still on its way after 1 s
  Frames(60);
  const float at10 = p->cameraYoffset;
  EXPECT_NEAR(at10, at9 + cfg.skiff.camYoffsetSpeed, 1e-3f);
  EXPECT_NEAR(main->fieldOfView, cfg.skiff.camfieldLimit.x + 10 * cfg.skiff.camfieldOfViewSpeed, 1e-3f);

  p->AddSkiffChild();  // the 11th moves nothing
  // As long as the earlier moves were given to finish, so a rise set off by the 11th escort would
  // show.
  Frames(110);
  EXPECT_FLOAT_EQ(p->cameraYoffset, at10);
}

TEST_F(SkiffPlayerCameraTest, HallPoseAndNoFollowAfterTheMatch) {
  SkiffPlayer* p = MakePlayer(0);
  p->GetTransform().SetPosition({10, 0, 5});
  // Moved off its hall value first, so that the later check sees it ease back. The rig and camera
  // positions are checked with no frame in between, so they must jump at once.
  main->fieldOfView = 30.0f;
  p->OnHallCameraPos(*main);
  EXPECT_EQ(rig->GetTransform().Position(), glm::vec3(10, cfg.skiff.camYLimit.x, 5));
  EXPECT_NEAR(glm::distance(main->GetTransform().Position(), p->CameraPos->Position()), 0.0f, 1e-4f);
  Frames(60);
  EXPECT_NEAR(main->fieldOfView, cfg.skiff.camfieldLimit.x, 1e-3f);

  p->OnWillPlayCameraPos();
  p->StopCameraFollow();
  // Sampled after the follow is stopped; the skiff is still set flying, so a rig that kept
  // following would leave this spot.
  const glm::vec3 rigAt = rig->GetTransform().Position();
  Frames(10);
  EXPECT_EQ(rig->GetTransform().Position(), rigAt);
}

}  // namespace
}  // namespace test
