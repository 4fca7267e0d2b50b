#include "match/SkinBase.h"

#include "match/FactoryMgr.h"

void SkinBase::SetMaterial(const Material* /*material*/) {}

void SkinBase::Recycle() {
  GetTransform().SetParent(nullptr, true);
  if (FactoryMgr* factory = FactoryMgr::Current()) factory->SkinResFactory.Recycle(ResPath, this);
}
