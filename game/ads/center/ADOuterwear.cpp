/*
 * Supplies the behaviour that differs by kind: banner and native ads can be closed, and a native
 * ad takes its parent from the center when played.
 */
#include "game/ads/center/ADOuterwear.h"

#include "game/ads/center/ADCenter.h"

namespace TarvoBasic::AD {

void ADOuterwear_Banner::Close() { ADPlayer->OnClose(); }

void ADOuterwear_Native::Play() {
  if (auto* native = dynamic_cast<ADNative*>(ADPlayer.get()); native && adcenter)
    native->windowParent = adcenter->Data_Transform;
  ADPlayer->Play();
}

void ADOuterwear_Native::Close() { ADPlayer->OnClose(); }

}  // namespace TarvoBasic::AD
