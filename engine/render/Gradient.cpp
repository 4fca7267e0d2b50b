/*
 * Builds gradients and chooses where their keys are stored; evaluation reads whichever store is in
 * use.
 */
#include "engine/render/Gradient.h"

#include <algorithm>

namespace engine {

Gradient Gradient::Solid(const glm::vec4& c) { return Between(c, c); }

Gradient Gradient::Between(const glm::vec4& a, const glm::vec4& b) {
  Gradient g;
  g.SetKeys({{glm::vec3(a), 0}, {glm::vec3(b), 1}}, {{a.w, 0}, {b.w, 1}});
  return g;
}

// The stable sort keeps keys with equal times in the order given, which makes a hard step
// possible. More than two keys of either kind moves both lists to the shared block.
void Gradient::SetKeys(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas) {
  auto byTime = [](const auto& x, const auto& y) { return x.time < y.time; };
  std::stable_sort(colors.begin(), colors.end(), byTime);
  std::stable_sort(alphas.begin(), alphas.end(), byTime);
  if (colors.size() > kInline || alphas.size() > kInline) {
    more_ = std::make_shared<const More>(More{std::move(colors), std::move(alphas)});
    return;
  }
  // A leftover block would hide the inline keys.
  more_.reset();
  std::copy(colors.begin(), colors.end(), colors_);
  std::copy(alphas.begin(), alphas.end(), alphas_);
  colorCount_ = static_cast<uint8_t>(colors.size());
  alphaCount_ = static_cast<uint8_t>(alphas.size());
}

}  // namespace engine
