/*
 * Small engine helpers and a seeded name generator. The generator joins consonant and vowel pieces
 * from weighted lists until a length or syllable rule stops it, then may add an ending or a
 * prefix. Each choice is a draw on one NameRng, so thresholds, list contents and the order of
 * draws together decide which name a seed gives.
 */
#include "game/core/MonoToolEx.h"

#include <array>
#include <cctype>
#include <random>
#include <string_view>
#include <vector>

#include "engine/core/Random.h"

engine::RoutineId MonoToolEx::Wait(engine::Behaviour& component, float delayTime,
                                   std::function<void()> callback) {
  return component.Invoke(delayTime, [cb = std::move(callback)] {
    // An empty std::function throws when called, so a wait without a callback simply ends.
    if (cb) cb();
  });
}

std::string MonoToolEx::ConvertIntToTime(int countTime) {
  int minutes = countTime / 60;
  int seconds = countTime % 60;
  std::string m = countTime >= 600 ? std::to_string(minutes) : "0" + std::to_string(minutes);
  std::string s = seconds > 9 ? std::to_string(seconds) : "0" + std::to_string(seconds);
  return m + ":" + s;
}

glm::vec3 MonoToolEx::RandomXZ(float radius) {
  glm::vec2 p = engine::Random::InsideUnitCircle() * radius;
  return {p.x, 0.0f, p.y};
}

glm::mat4 MonoToolEx::GetYZeroMatrix4x4() {
  glm::mat4 m(0.0f);
  m[0][0] = 1.0f;
  m[2][2] = 1.0f;
  return m;
}

float MonoToolEx::GetTurnFactorForInput(float playerRotationY, float targetRotation, float turnSpeedFactor) {
  // `a` is the way round with increasing angles, `b` the way with decreasing ones, both wrapped at
  // 360. From 350 to 10, a = 370 - 350 = 20 and b = 340, so the turn is positive; with
  // turnSpeedFactor 5 the window is 50 degrees and the result 20 / 50 = 0.4.
  float a = (playerRotationY <= targetRotation ? targetRotation : targetRotation + 360.0f) - playerRotationY;
  float b = playerRotationY >= targetRotation ? playerRotationY - targetRotation
                                              : playerRotationY - targetRotation + 360.0f;
  float m = a < b ? a : b;
  float sign = a < b ? 1.0f : -1.0f;
  float w = turnSpeedFactor * 10.0f;
  if ((m < 0 ? -m : m) <= w) return m / (w * sign);
  return sign;
}

namespace {

std::vector<std::string_view> Split(std::string_view list) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    size_t comma = list.find(',', start);
    // Pieces are views into `list`, so its text must outlive them, as the literals below do.
    out.push_back(list.substr(start, comma - start));
    if (comma == std::string_view::npos) return out;
    start = comma + 1;
  }
}

// Entries repeat to weight them.
struct NameLists {
  std::vector<std::string_view> vowels =
      Split("a,a,a,a,a,e,e,e,e,e,e,e,e,e,e,e,i,i,i,o,o,o,u,y,ee,ee,ea,ea,ey,eau,eigh,oa,oo,ou,ough,ay");
  std::vector<std::string_view> common = Split("s,s,s,s,t,t,t,t,t,n,n,r,l,d,sm,sl,sh,sh,th,th,th");
  std::vector<std::string_view> opening = Split("sh,sh,st,st,b,c,f,g,h,k,l,m,p,p,ph,wh");
  std::vector<std::string_view> inner =
      Split("x,ss,ss,ch,ch,ck,ck,dd,kn,rt,gh,mm,nd,nd,nn,pp,ps,tt,ff,rr,rk,mp,ll");
  std::vector<std::string_view> rare = Split("j,j,j,v,v,w,w,w,z,qu,qu");
};

const NameLists& Lists() {
  static const NameLists lists;
  return lists;
}

// Uniform draws on a generator whose output the language fixes, so names repeat on any platform.
class NameRng {
 public:
  explicit NameRng(uint32_t seed) : g_(seed) {}
  // Uniform in [0, n), without modulo bias.
  uint32_t Below(uint32_t n) {
    // Cuts the range to a multiple of n: for 1000 the limit is 4294967000, and the 296 values from
    // there up are drawn again. n must not be 0.
    uint32_t limit = UINT32_MAX - UINT32_MAX % n;
    for (;;) {
      uint32_t x = static_cast<uint32_t>(g_());
      if (x < limit) return x % n;
    }
  }
  int Roll() { return static_cast<int>(Below(1000)); }
  std::string_view Pick(const std::vector<std::string_view>& list) {
    return list[Below(static_cast<uint32_t>(list.size()))];
  }

 private:
  std::mt19937 g_;
};

bool EndsWithVowelSound(const std::string& name) {
  for (std::string_view end : {"ay", "e", "ee", "ea", "oo"}) {
    if (name.size() > end.size() && std::string_view(name).substr(name.size() - end.size()) == end)
      return true;
  }
  return false;
}

std::string Capitalised(std::string s) {
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}

}  // namespace

std::string MonoToolEx::GenerateSurname() { return GenerateSurname(engine::Random::NextSeed()); }

std::string MonoToolEx::GenerateSurname(uint32_t seed) {
  NameRng rng(seed);
  static constexpr std::array<int, 10> kSyllables{2, 2, 2, 2, 2, 2, 3, 3, 3, 4};
  int n = kSyllables[rng.Below(kSyllables.size())];

  const NameLists& L = Lists();
  std::string name;
  for (int k = 0;; ++k) {
    int r = rng.Roll();
    const std::vector<std::string_view>* consonants;
    // Inner pieces such as "ck" need k > 0, so no name starts with one from that list: rolls 775
    // to 874 take an opening piece in the first syllable and an inner one later.
    if (r < 775) {
      consonants = &L.common;
    } else if (k == 0 || r >= 875) {
      consonants = r < 985 ? &L.opening : &L.rare;
    } else {
      consonants = &L.inner;
    }
    name += rng.Pick(*consonants);
    name += rng.Pick(L.vowels);

    // A roll is drawn only when its length test passes, so reordering these tests shifts the later
    // draws of a seed.
    if (name.size() > 4 && rng.Roll() < 800) break;
    if (name.size() > 6 && rng.Roll() < 950) break;
    if (name.size() >= 8) break;
    if (k + 1 == n) break;
  }

  int r = rng.Roll();
  int len = static_cast<int>(name.size());
  // Long names get an ending less often: four letters stay bare for r below 360, eight for r below
  // 600. From seven letters on v is at most 824, so "ski" and the cases after it are out of reach.
  int v = len <= 6 ? r + 10 * len : r - 25 * len;
  if (v < 400) {
  } else if (v < 775) {
    name += rng.Pick(L.common);
  } else if (v < 825) {
    name += rng.Pick(L.opening);
  } else if (v < 840) {
    name += "ski";
  } else if (v < 860) {
    name += "son";
  } else if (EndsWithVowelSound(name) || name.size() <= 4) {
    return "Mc" + Capitalised(name);
  } else {
    name += "ez";
  }
  return Capitalised(name);
}
