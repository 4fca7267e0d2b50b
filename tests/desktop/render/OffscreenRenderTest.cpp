// Renders small scenes through the desktop backend (offscreen driver when there is
// no display) and checks the pixels that come out.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "desktop/render/OffscreenFixture.h"
#include "engine/app/App.h"
#include "engine/desktop/SdlBackend.h"
#include "engine/object/GameObject.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"

namespace {

using engine::GameObject;

using test::Rgba;

class OffscreenRender : public test::OffscreenFixture {
 protected:
  // A camera 10 units above the origin looking down, +z towards the top of the screen.
  engine::Camera* TopCamera(glm::vec4 background = {0.1f, 0.1f, 0.15f, 1}) {
    GameObject* go = GameObject::Create("Cam");
    go->GetTransform().SetPosition({0, 10, 0});
    go->GetTransform().LookAt(glm::vec3(0), glm::vec3(0, 0, 1));
    auto* cam = go->AddComponent<engine::Camera>();
    cam->backgroundColor = background;
    cam->SetMain();
    return cam;
  }

  engine::MeshRenderer* Place(engine::MeshPtr mesh, engine::MaterialPtr mat, glm::vec3 pos, float scale = 1) {
    GameObject* go = GameObject::Create(mesh->name);
    go->GetTransform().SetPosition(pos);
    go->GetTransform().SetLocalScale(glm::vec3(scale));
    return go->AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(mat));
  }

  // Pixel in logical coordinates with y from the top, as in the image.
  Rgba At(const std::vector<uint8_t>& px, int x, int y) const { return test::PixelAt(px, x, y); }
};

TEST_F(OffscreenRender, ScreenshotOfASmallSceneIsAPortraitPngWithTheMeshesInPlace) {
  TopCamera();
  auto red = engine::Material::Create({1, 0, 0, 1});
  Place(engine::Meshes::Box(), red, {0, 0, 0}, 2);
  Place(engine::Meshes::Sphere(), engine::Material::Create({0, 1, 0, 1}), {0, 0, 3}, 1.5f);
  Place(engine::Meshes::Disc(24, 0.1f), engine::Material::Create({0.2f, 0.3f, 1, 1}), {0, -1, 0}, 4);
  Place(engine::Meshes::Box(), engine::Material::Create({1, 1, 1, 1}), {2.5f, 0, 0}, 0.6f);
  for (int i = 0; i < 3; ++i) app_->Frame();

  // Per process: other checkouts may run this test at the same time.
  auto path =
      std::filesystem::temp_directory_path() / ("skiffs_offscreen_" + std::to_string(getpid()) + ".png");
  std::string error;
  ASSERT_TRUE(backend_->SaveScreenshot(path.string(), &error)) << error;
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(path.string().c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w, 720);
  EXPECT_EQ(h, 1280);
  std::vector<uint8_t> png(data, data + static_cast<size_t>(w) * h * 4);
  stbi_image_free(data);

  Rgba centre = At(png, 360, 640);  // the box
  EXPECT_GT(centre.r, 150);
  EXPECT_LT(centre.g, 60);
  Rgba above = At(png, 360, 640 - 330);  // the sphere lies at +z, towards the top
  EXPECT_GT(above.g, 150);
  EXPECT_LT(above.r, 60);
  // World +x is screen right (headings turn clockwise seen from above), and front faces survive culling.
  Rgba right = At(png, 360 + 275, 640);
  EXPECT_GT(right.r + right.g + right.b, 600);
  Rgba left = At(png, 360 - 275, 640);
  EXPECT_GT(left.b, 150);
  EXPECT_LT(left.r, 150);
  Rgba corner = At(png, 5, 5);  // background
  EXPECT_LT(corner.r + corner.g + corner.b, 120);
  EXPECT_EQ(corner.a, 255);

  // A shared material is one change for everyone that holds it.
  red->color = {1, 1, 0, 1};
  app_->Frame();
  Rgba recoloured = At(backend_->ReadPixels(), 360, 640);
  EXPECT_GT(recoloured.g, 150);
  if (!std::getenv("SKIFFS_KEEP_SHOTS")) std::filesystem::remove(path);
}

TEST_F(OffscreenRender, ThousandsOfInstancesGoOutInOneDrawPerMeshAndState) {
  TopCamera();
  auto mesh = engine::Meshes::Craft();
  auto mat = engine::Material::Create({1, 1, 1, 1});
  auto unlit = engine::Material::Create({1, 0.5f, 0, 1});
  unlit->unlit = true;
  for (int i = 0; i < 2000; ++i)
    Place(mesh, i % 2 ? mat : unlit, {(i % 50) * 0.2f - 5, 0, (i / 50) * 0.2f - 4}, 0.15f);
  Place(mesh, mat, {0, 0, 0})->SetEnabled(false);
  app_->Frame();
  const auto& s = backend_->Renderer().LastStats();
  EXPECT_EQ(s.meshInstances, 2000);
  EXPECT_EQ(s.drawCalls, 2);
}

TEST_F(OffscreenRender, FlattenedAndInstancedBatchesDrawTheSamePicture) {
  TopCamera();
  auto mesh = engine::Meshes::Craft();
  auto lit = engine::Material::Create({0.9f, 0.6f, 0.2f, 1});
  auto glow = engine::Material::Create({0.2f, 0.2f, 0.8f, 1});
  glow->emission = {0.3f, 0.1f, 0, 0};
  for (int i = 0; i < 900; ++i) {  // both batches big enough to be flattened
    auto* r = Place(mesh, i % 3 ? lit : glow, {(i % 30) * 0.35f - 5, 0, (i / 30) * 0.35f - 5}, 0.3f);
    r->GetTransform().SetLocalEulerAngles({0, i * 17.0f, i % 2 ? 20.0f : 0});
  }
  backend_->Renderer().SetFlattenSmallBatches(false);
  app_->Frame();
  auto instanced = backend_->ReadPixels();
  backend_->Renderer().SetFlattenSmallBatches(true);
  app_->Frame();
  auto flat = backend_->ReadPixels();
  ASSERT_EQ(instanced.size(), flat.size());
  size_t differing = 0, lit_pixels = 0;
  for (size_t i = 0; i < flat.size(); i += 4) {
    int d = 0;
    for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(flat[i + c]) - int(instanced[i + c])));
    if (d > 4) ++differing;
    if (flat[i] > 100) ++lit_pixels;
  }
  EXPECT_GT(lit_pixels, 20000u);
  EXPECT_LT(differing, flat.size() / 4 / 500);  // edge pixels at most
}

TEST_F(OffscreenRender, CullingMaskAndInactiveObjectsHideRenderers) {
  engine::Camera* cam = TopCamera({0, 0, 0, 1});
  cam->cullingMask = ~(1u << 5);
  auto* hiddenByLayer = Place(engine::Meshes::Box(), engine::Material::Create({1, 1, 1, 1}), {0, 0, 0}, 3);
  hiddenByLayer->GetGameObject().SetLayer(5);
  auto* inactive = Place(engine::Meshes::Box(), engine::Material::Create({1, 1, 1, 1}), {0, 0, 0}, 3);
  inactive->GetGameObject().SetActive(false);
  app_->Frame();
  Rgba c = At(backend_->ReadPixels(), 360, 640);
  EXPECT_LT(c.r + c.g + c.b, 30);
  EXPECT_EQ(backend_->Renderer().LastStats().meshInstances, 0);
}

TEST_F(OffscreenRender, CamerasDrawByDepthIntoTheirViewportsWhileEnabled) {
  TopCamera({1, 0, 0, 1});
  engine::Camera* inset = TopCamera({0, 1, 0, 1});
  inset->depth = 1;
  inset->viewportRect = {0, 0, 0.5f, 0.5f};
  app_->Frame();
  auto px = backend_->ReadPixels();
  EXPECT_GT(At(px, 100, 1200).g, 200);  // bottom left: the inset, drawn last
  EXPECT_GT(At(px, 600, 100).r, 200);
  EXPECT_EQ(backend_->Renderer().LastStats().cameras, 2);

  inset->SetEnabled(false);
  app_->Frame();
  EXPECT_GT(At(backend_->ReadPixels(), 100, 1200).r, 200);
  inset->SetEnabled(true);
  inset->GetGameObject().SetActive(false);
  app_->Frame();
  EXPECT_EQ(backend_->Renderer().LastStats().cameras, 1);
}

TEST_F(OffscreenRender, TrailsParticlesAndTextsDraw) {
  TopCamera({0, 0, 0, 1});
  GameObject* mover = GameObject::Create("Mover");
  auto* trail = mover->AddComponent<engine::TrailRenderer>();
  trail->time = 1.0f;
  trail->startWidth = 0.5f;
  trail->colorGradient = engine::Gradient::Solid({0, 1, 1, 1});
  GameObject* fx = GameObject::Create("Fx");
  fx->GetTransform().SetPosition({2, 0, -3});
  auto* ps = fx->AddComponent<engine::ParticleSystem>();
  ps->burstCount = 30;
  ps->emissionRate = 0;
  ps->coneAngle = 180;
  ps->startSize = 0.4f;
  ps->startLifetime = 5;
  GameObject* label = GameObject::Create("Label");
  label->GetTransform().SetPosition({0, 0, 4});
  auto* text = label->AddComponent<engine::TextMesh>("Skiffs");
  text->fontSize = 8;
  for (int i = 0; i < 20; ++i) {
    mover->GetTransform().SetPosition({-3 + i * 0.3f, 0, 0});
    app_->Frame();
  }
  KeepShot("skiffs_effects.png");
  const auto& s = backend_->Renderer().LastStats();
  EXPECT_GT(s.trailVertices, 6);
  EXPECT_EQ(s.particles, 30);
  EXPECT_EQ(s.texts, 1);
  // The trail's middle, behind the head, is cyan.
  Rgba mid = At(backend_->ReadPixels(), 360 - 20, 640);
  EXPECT_GT(mid.g, 100);
  EXPECT_GT(mid.b, 100);
  EXPECT_LT(mid.r, 60);
}

TEST_F(OffscreenRender, BlobShadowsDarkenTheGroundUnderTheirObjectsInOneDraw) {
  TopCamera({0, 0, 0, 1});
  Place(engine::Meshes::Disc(32, 0.02f), engine::Material::Create({0.8f, 0.8f, 0.8f, 1}), {0, -0.05f, 0}, 12);
  std::vector<engine::BlobShadow*> shadows;
  for (int i = 0; i < 300; ++i) {
    GameObject* go = GameObject::Create("Caster");
    go->GetTransform().SetPosition({(i % 20) * 0.4f - 4, 1, (i / 20) * 0.4f - 8});
    auto* s = go->AddComponent<engine::BlobShadow>();
    s->radius = 0.15f;
    s->color = {0, 0, 0, 0.5f};
    shadows.push_back(s);
  }
  // One big one at the centre, from an object scaled up three times.
  GameObject* big = GameObject::Create("Big");
  big->GetTransform().SetPosition({2, 3, 3});
  big->GetTransform().SetLocalScale(glm::vec3(3));
  auto* bigShadow = big->AddComponent<engine::BlobShadow>();
  bigShadow->radius = 0.5f;
  bigShadow->offset = {-2, -3};  // lands on the origin
  bigShadow->color = {0, 0, 0, 0.6f};
  app_->Frame();
  KeepShot("skiffs_shadows.png");
  const auto& s = backend_->Renderer().LastStats();
  EXPECT_EQ(s.shadows, 301);
  EXPECT_EQ(s.drawCalls, 2);  // the ground and every shadow
  auto px = backend_->ReadPixels();
  Rgba centre = At(px, 360, 640), rim = At(px, 360 + 100, 640), outside = At(px, 360 + 170, 640);
  EXPECT_LT(centre.r, rim.r);  // soft: darkest in the middle
  EXPECT_LT(rim.r, outside.r);
  EXPECT_NEAR(centre.r, outside.r * 0.4, 12);

  bigShadow->SetEnabled(false);
  for (auto* sh : shadows) sh->GetGameObject().SetActive(false);
  app_->Frame();
  EXPECT_EQ(backend_->Renderer().LastStats().shadows, 0);
  EXPECT_NEAR(At(backend_->ReadPixels(), 360, 640).r, outside.r, 2);
}

}  // namespace
