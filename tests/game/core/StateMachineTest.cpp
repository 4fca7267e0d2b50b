// The keyed state machine's hooks and errors, and logic blocks with their caches.
#include <gtest/gtest.h>

#include "game/ai/SkiffAIState.h"
#include "game/core/LogicBlock.h"
#include "game/core/StateMachine.h"
#include "game/core/XDebug.h"
#include "tests/game/core/CoreTestSupport.h"

using TarvoBasic::Common::StateBase;
using TarvoBasic::Common::StateMachine;

namespace {

// Two states that write each hook call into one shared journal are driven through a keyed state
// machine, and the journal shows which hooks ran and in what order. Mistakes such as an unknown or
// duplicate key show up only as captured log lines, so the fixture opens all channels and removes
// their names. The last test uses the static logic block manager, which keeps its blocks until its
// machine is cleared.
enum class Mode { Idle, Attack, Run };
// Error lines about a Mode key carry this text, as in "no state:Run".
const char* EnumName(Mode m) { return m == Mode::Idle ? "Idle" : m == Mode::Attack ? "Attack" : "Run"; }

struct Journaled : StateBase<Mode> {
  Journaled(Mode id, std::vector<std::string>& log, std::string name)
      : StateBase<Mode>(id), log(log), name(std::move(name)) {}
  // A reference to the fixture's journal, so the calls of different states appear in one sequence.
  std::vector<std::string>& log;
  std::string name;
  // Lets a test act from inside the update hook, for instance to switch state.
  std::function<void()> onUpdate;
  void OnEnter() override { log.push_back(name + ".enter"); }
  void OnUpdate() override {
    log.push_back(name + ".update");
    if (onUpdate) onUpdate();
  }
  void OnEnd() override { log.push_back(name + ".end"); }
  void OnClear() override { log.push_back(name + ".clear"); }
};

struct Machine : ::testing::Test {
  std::vector<std::string> log;
  // Declared before the machine that holds pointers to them, so they are destroyed after it.
  Journaled idle{Mode::Idle, log, "idle"}, attack{Mode::Attack, log, "attack"};
  StateMachine<Mode> m;
  test::LogCapture logs;
  void SetUp() override {
    // Channels unnamed, whatever earlier tests in this process registered.
    savedNames = std::exchange(XDebug::keyDic, {});
    XDebug::SetLogActive(0xFFFFFFFF);
    m.AddState(&idle);
    m.AddState(&attack);
  }
  void TearDown() override {
    XDebug::SetLogActive(0);
    XDebug::keyDic = std::move(savedNames);
  }
  std::unordered_map<uint32_t, std::string> savedNames;
};

TEST_F(Machine, SwitchingCallsEndThenEnterAndNeverReentersItself) {
  m.GoState(Mode::Idle);
  m.GoState(Mode::Idle);
  m.GoState(Mode::Attack);
  // The second GoState(Idle) added nothing: going to the current state runs neither OnEnd nor
  // OnEnter.
  EXPECT_EQ(log, (std::vector<std::string>{"idle.enter", "idle.end", "attack.enter"}));
  EXPECT_EQ(m.StateId(), Mode::Attack);

  // A switch from inside a hook is complete when the hook returns.
  log.clear();
  attack.onUpdate = [&] { m.GoState(Mode::Idle); };
  m.OnUpdate();
  // The old state's end and the new state's enter both ran during the update, and idle gets no
  // update of its own in that pass.
  EXPECT_EQ(log, (std::vector<std::string>{"attack.update", "attack.end", "idle.enter"}));
  EXPECT_EQ(m.CurState(), &idle);
}

TEST_F(Machine, ErrorsAreLoggedAndChangeNothing) {
  m.GoState(Mode::Idle);
  m.GoState(Mode::Run);
  EXPECT_EQ(m.StateId(), Mode::Idle);
  EXPECT_TRUE(coretest::HasLine(logs, "error:[NoName]StateMachine no state:Run"));

  Journaled dup{Mode::Idle, log, "dup"};
  m.AddState(&dup);
  // The refused state is not linked to the machine, and the first holder of the key keeps its
  // link.
  EXPECT_EQ(dup.Machine, nullptr);
  EXPECT_EQ(idle.Machine, &m);
  EXPECT_TRUE(coretest::HasLine(logs, "error:[NoName]StateMachine Contains State:Idle"));

  // The bots' machine names its states too; a key without names is written as it is.
  StateMachine<SkiffAIState> bots;
  bots.GoState(SkiffAIState::RunAway);
  EXPECT_TRUE(coretest::HasLine(logs, "error:[NoName]StateMachine no state:RunAway"));
  StateMachine<int> numbered;
  numbered.GoState(3);
  EXPECT_TRUE(coretest::HasLine(logs, "error:[NoName]StateMachine no state:3"));
}

TEST_F(Machine, ResetRemoveAndClearLeaveNoStateWithoutEnd) {
  m.GoState(Mode::Attack);
  m.ResetState();
  // Idle is also what an idle machine would report, so only CurState tells that there is no state.
  EXPECT_EQ(m.StateId(), Mode::Idle);  // the key's default value
  EXPECT_EQ(m.CurState(), nullptr);
  m.OnUpdate();
  m.GoState(Mode::Attack);
  // No "attack.end" from the reset and no update without a state. The second enter shows that the
  // reset forgot attack was current.
  EXPECT_EQ(log, (std::vector<std::string>{"attack.enter", "attack.enter"}));

  m.RemoveState(Mode::Attack);
  EXPECT_EQ(m.CurState(), nullptr);
  m.AddState(&attack);
  m.GoState(Mode::Attack);
  log.clear();
  m.Clear();
  // Clear calls OnClear on each state in the order they were added, and the current one gets no
  // OnEnd.
  EXPECT_EQ(log, (std::vector<std::string>{"idle.clear", "attack.clear"}));
  EXPECT_EQ(m.CurState(), nullptr);
  EXPECT_EQ(m.Count(), 0u);
}

using namespace TarvoBasic::Common;

// Its cache holds one wait entry, and entering the block is what starts it.
struct WaitBlock : LogicBlockBase {
  explicit WaitBlock(std::string id) : LogicBlockBase(std::move(id)) {
    cc = std::make_unique<CacheCenter>();
    cc->AddReadyCache(std::make_shared<CacheWait>("w", 2));
  }
  void OnEnter() override { cc->StartDown(); }
};

TEST(LogicBlockMgr, LeavingABlockClearsItsCacheAndEmptiesTheParameter) {
  WaitBlock a("a"), b("b");
  LogicBlockMgr::AddState(&a);
  LogicBlockMgr::AddState(&b);
  EXPECT_EQ(LogicBlockMgr::Goto("a"), &a);
  LogicBlockMgr::Parameter() = Boxed(5);
  EXPECT_EQ(LogicBlockMgr::Goto("a"), &a);  // already there: unchanged
  EXPECT_TRUE(LogicBlockMgr::Parameter().HasValue());
  LogicBlockMgr::OnUpdate();
  LogicBlockMgr::OnUpdate();
  EXPECT_NE(a.GetRes<CacheWait>("w"), nullptr);
  // An entry is found by name and type together, so the right name with the wrong type gives null.
  EXPECT_EQ(a.GetRes<CacheAsset>("w"), nullptr);  // another kind of entry

  EXPECT_EQ(LogicBlockMgr::Goto("b"), &b);
  EXPECT_FALSE(LogicBlockMgr::Parameter().HasValue());
  EXPECT_FALSE(a.HaveCache());
  EXPECT_EQ(a.GetRes<CacheWait>("w"), nullptr);
  LogicBlockMgr::OnUpdate();
  EXPECT_EQ(LogicBlockMgr::LastCloseBlock(), nullptr);
  // The manager is static and points at the local blocks a and b, so it must let go of them before
  // they leave scope.
  LogicBlockMgr::Machine().Clear();
}

}  // namespace
