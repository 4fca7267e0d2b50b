/*
 * Creates a render material on an entry's first lookup and returns that same one afterwards.
 */
#include "game/match/MatchMaterials.h"

#include "game/config/Material.h"

engine::MaterialPtr MatchMaterials::Get(const Material* entry) {
  if (!entry) return nullptr;
  engine::MaterialPtr& m = shared_[entry];
  if (!m) m = engine::Material::Create(entry->color);
  m->color = entry->color;
  return m;
}
