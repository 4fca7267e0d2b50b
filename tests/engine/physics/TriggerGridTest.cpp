// The trigger grid on its own: a collider reaching no further than the grid's limit learns
// every trigger it may touch from the one cell under its position, for round triggers, boxes
// turned about the vertical and boxes tilted any way, on grids of 32-bit and 64-bit cells;
// triggers far larger than the rest stay out of the grid, and the layer filter says which
// triggers each layer may touch.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <random>
#include <vector>

#include "engine/physics/TriggerGrid.h"

using engine::ColliderShape;
using engine::TriggerGrid;
using engine::WorldShape;

namespace {

WorldShape Sphere(glm::vec3 center, float radius) {
  WorldShape s;
  s.kind = ColliderShape::Sphere;
  s.center = center;
  s.radius = radius;
  s.aabbMin = center - glm::vec3(radius);
  s.aabbMax = center + glm::vec3(radius);
  return s;
}

WorldShape Box(glm::vec3 center, glm::vec3 half, const glm::quat& rotation) {
  WorldShape s;
  s.kind = ColliderShape::Box;
  s.center = center;
  s.axes = glm::mat3_cast(rotation);
  s.halfExtents = half;
  s.radius = glm::length(half);
  glm::vec3 extent(0.0f);
  for (int i = 0; i < 3; ++i) extent += glm::abs(s.axes[i]) * half[i];
  s.aabbMin = center - extent;
  s.aabbMax = center + extent;
  return s;
}

const uint32_t kAllLayers[32] = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u,
                                 ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u,
                                 ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u};

// The bits of the cell under `p`, or none off the grid.
uint64_t BitsAt(const TriggerGrid& grid, glm::vec3 p) {
  const float fx = (p.x - grid.MinX()) * grid.Inverse(), fz = (p.z - grid.MinZ()) * grid.Inverse();
  if (!(fx >= 0 && fz >= 0 && fx < static_cast<float>(grid.Width()) &&
        fz < static_cast<float>(grid.Height())))
    return 0;
  return grid.Cell(static_cast<size_t>(static_cast<int32_t>(fz) * grid.Width() + static_cast<int32_t>(fx)));
}

TEST(TriggerGrid, TheCellUnderAnySpotNamesEveryTriggerACollidersReachThereMeets) {
  for (const int count : {20, 50}) {  // cells of 32 and of 64 bits
    for (const float cell : {0.4f, 1.5f}) {
      std::mt19937 rng(3);
      std::uniform_real_distribution<float> pos(-15, 15), unit(0, 1), angle(0, 6.2831853f);
      std::vector<WorldShape> shapes;
      TriggerGrid grid;
      grid.SetCellSize(cell);
      grid.Clear();
      for (int i = 0; i < count; ++i) {
        const glm::vec3 at(pos(rng), 0.3f * unit(rng), pos(rng));
        const glm::vec3 half(0.2f + 2 * unit(rng), 0.5f + unit(rng), 0.2f + 2 * unit(rng));
        const glm::quat yaw = glm::angleAxis(i % 4 == 1 ? 0.0f : angle(rng), glm::vec3(0, 1, 0));
        switch (i % 4) {
          case 0:
            shapes.push_back(Sphere(at, 0.3f + 2 * unit(rng)));
            break;
          case 1:  // level edges
          case 2:
            shapes.push_back(Box(at, half, yaw));
            break;
          default:
            shapes.push_back(
                Box(at, half, yaw * glm::angleAxis(angle(rng), glm::normalize(glm::vec3(1, 0, unit(rng))))));
        }
        grid.Add(static_cast<uint32_t>(i), static_cast<uint32_t>(i + 1), 0, false, shapes.back());
      }
      grid.Placed();
      grid.Mark(kAllLayers, false);
      ASSERT_EQ(grid.Narrow(), count <= 32);
      ASSERT_EQ(grid.BigBits(), 0u);
      const float reach = grid.LazyLimit();
      ASSERT_GT(reach, cell * 0.9f);
      // Spots round each trigger a third of a cell apart, jittered, each with the widest
      // collider the cell decides.
      size_t met = 0;
      for (size_t i = 0; i < shapes.size(); ++i) {
        const WorldShape& t = shapes[i];
        const float step = cell / 3;
        for (float x = t.aabbMin.x - reach; x <= t.aabbMax.x + reach; x += step) {
          for (float z = t.aabbMin.z - reach; z <= t.aabbMax.z + reach; z += step) {
            const glm::vec3 p(x + step * unit(rng), t.center.y, z + step * unit(rng));
            if (!engine::ShapesOverlap(Sphere(p, reach), t)) continue;
            ++met;
            ASSERT_NE(BitsAt(grid, p) & (uint64_t{1} << (i % 64)), 0u)
                << count << " triggers, cell " << cell << ", trigger " << i << " at " << p.x << "," << p.z;
            const WorldShape probe = Sphere(p, reach);
            ASSERT_NE(grid.CellsUnder({probe.aabbMin.x, probe.aabbMin.z, probe.aabbMax.x, probe.aabbMax.z}) &
                          (uint64_t{1} << (i % 64)),
                      0u);
          }
        }
      }
      EXPECT_GT(met, 1000u);
    }
  }
}

TEST(TriggerGrid, FarLargerTriggersStayOutAndLayersTouchWhatTheMaskSays) {
  TriggerGrid grid;
  grid.Clear();
  grid.Add(0, 1, 3, false, Sphere({0, 0, 0}, 1));
  grid.Add(1, 2, 4, false, Sphere({5, 0, 0}, 1));
  grid.Add(2, 3, 5, false, Sphere({0, 0, 0}, 500));  // the whole arena
  grid.Placed();
  uint32_t mask[32];
  std::copy(std::begin(kAllLayers), std::end(kAllLayers), mask);
  mask[7] &= ~(1u << 4);  // layer 7 never touches layer 4
  mask[4] &= ~(1u << 7);
  grid.Mark(mask, true);
  EXPECT_EQ(grid.AllBits(), 0b111u);
  EXPECT_EQ(grid.BigBits(), 0b100u);
  EXPECT_EQ(BitsAt(grid, {0, 0, 0}), 0b001u) << "the big one is tried by all instead";
  EXPECT_EQ(BitsAt(grid, {5, 0, 0}), 0b010u);
  EXPECT_EQ(grid.Touches(7), 0b101u);
  EXPECT_EQ(grid.Touches(4), 0b111u);
  EXPECT_LT(grid.CellSize(), 10.0f) << "the grid follows the small ones";

  // A new grid forgets the last one's marks: the two small ones swap places.
  grid.Clear();
  grid.Add(0, 1, 3, false, Sphere({5, 0, 0}, 1));
  grid.Add(1, 2, 4, false, Sphere({0, 0, 0}, 1));
  grid.Placed();
  grid.Mark(kAllLayers, false);
  EXPECT_EQ(BitsAt(grid, {0, 0, 0}), 0b10u);
  EXPECT_EQ(BitsAt(grid, {5, 0, 0}), 0b01u);
}

}  // namespace
