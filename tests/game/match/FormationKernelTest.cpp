// The four-wide formation step against the one-escort step it stands for.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "game/match/FormationKernel.h"

namespace test {
namespace {

struct Swarm {
  std::vector<float> v[7];  // px py pz qx qy qz qw
  std::vector<float> s[3];
  explicit Swarm(size_t n) {
    for (auto& a : v) a.resize(n);
    for (auto& a : s) a.resize(n);
  }
  formation::Poses Poses() {
    return {v[0].data(), v[1].data(), v[2].data(), v[3].data(), v[4].data(), v[5].data(), v[6].data()};
  }
  formation::Slots Slots() const { return {s[0].data(), s[1].data(), s[2].data()}; }
};

// Escort poses meant to reach every path of the step: the usual small follow-up turn, a
// turn past the largest step (slerp), a still escort, a purely vertical move, a still one
// holding a rotation a little off unit length, steep climbs and dives, and headings all
// round the circle.
TEST(FormationKernel, FourAtOnceMatchesOneAtATimeBitForBit) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  constexpr size_t kN = 4096;
  Swarm a(kN);
  formation::Frame f;
  const glm::quat lead = glm::angleAxis(0.7f, glm::vec3(0, 1, 0));
  f.basis = glm::mat3_cast(lead) * 1.3f;
  f.origin = {3.0f, 0.2f, -4.0f};
  f.upY = {0.0f, 0.5f, 0.0f};
  f.fwdZ = lead * glm::vec3(0, 0, 0.3f);
  f.follow = 0.4f;
  const glm::vec3 side(0.25f, 0.0f, -0.1f);
  std::vector<float> waves(kN);
  for (size_t i = 0; i < kN; ++i) {
    waves[i] = u(rng);
    for (auto& sl : a.s) sl[i] = u(rng) * 10.0f;
    glm::vec3 target = f.origin + side + f.upY * waves[i] - f.fwdZ * waves[i] +
                       f.basis * glm::vec3(a.s[0][i], a.s[1][i], a.s[2][i]);
    glm::vec3 pos = target + glm::vec3(u(rng), u(rng) * 0.2f, u(rng)) * 3.0f;
    glm::quat rot = formation::LookFlat(target - pos, glm::quat(1, 0, 0, 0));
    switch (i % 8) {
      case 0:  // turned well away from where it moves: more than the largest step
        rot = glm::angleAxis(u(rng) * 3.0f, glm::vec3(0, 1, 0));
        break;
      case 1:  // already on its target
        pos = target;
        break;
      case 2:  // straight above its target
        pos = target + glm::vec3(0, 2.0f, 0);
        break;
      case 3:  // still, holding a rotation a little off unit length
        pos = target;
        rot = glm::quat(rot.w * 1.0001f, rot.x * 1.0001f, rot.y * 1.0001f, rot.z * 1.0001f);
        break;
      case 4:  // climbing or diving steeply, so that pitch outweighs heading
        pos = target + glm::vec3(u(rng) * 0.05f, u(rng) > 0 ? 3.0f : -3.0f, u(rng) * 0.05f);
        break;
      default:
        break;
    }
    a.v[0][i] = pos.x, a.v[1][i] = pos.y, a.v[2][i] = pos.z;
    a.v[3][i] = rot.x, a.v[4][i] = rot.y, a.v[5][i] = rot.z, a.v[6][i] = rot.w;
  }
  Swarm b = a;
  const formation::Poses pa = a.Poses(), pb = b.Poses();
  for (int step = 0; step < 3; ++step) {
    for (size_t i = 0; i < kN; i += 4) formation::StepFour(f, a.Slots(), waves.data() + i, side, pa, i);
    for (size_t i = 0; i < kN; ++i) formation::StepOne(f, b.Slots(), waves[i], side, pb, i);
    for (int k = 0; k < 7; ++k) {
      for (size_t i = 0; i < kN; ++i) {
        ASSERT_EQ(std::bit_cast<uint32_t>(a.v[k][i]), std::bit_cast<uint32_t>(b.v[k][i]))
            << "step " << step << " field " << k << " escort " << i;
      }
    }
  }
}

}  // namespace
}  // namespace test
