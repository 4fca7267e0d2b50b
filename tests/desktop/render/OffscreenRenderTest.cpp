// Renders small scenes through the desktop backend (offscreen driver when there is
// no display) and checks the pixels that come out.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/desktop/SdlBackend.h"
#include "engine/object/GameObject.h"
#include "engine/object/Scene.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "tests/desktop/render/OffscreenFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using engine::GameObject;

using test::Rgba;

// A rectangle on the UI layer under `parent`, `pos` from its parent's centre.
GameObject* UiRect(GameObject* parent, glm::vec2 size, glm::vec2 pos) {
  auto* go = GameObject::CreateWith<engine::RectTransform>("R", &parent->GetTransform());
  go->SetLayer(engine::kUiLayer);
  auto& rt = static_cast<engine::RectTransform&>(go->GetTransform());
  rt.SetSizeDelta(size);
  rt.SetAnchoredPosition(pos);
  return go;
}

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

  // Particles that all leave at once and live `lifetime` seconds.
  // A new object leaving a trail of one colour, for the test to move.
  GameObject* Trailed(float time, float startWidth, float endWidth, glm::vec4 color) {
    GameObject* mover = GameObject::Create("Mover");
    auto* trail = mover->AddComponent<engine::TrailRenderer>();
    trail->time = time;
    trail->startWidth = startWidth;
    trail->endWidth = endWidth;
    trail->colorGradient = engine::Gradient::Solid(color);
    return mover;
  }
  engine::ParticleSystem* Burst(glm::vec3 pos, int count, float size, float lifetime) {
    GameObject* fx = GameObject::Create("Fx");
    fx->GetTransform().SetPosition(pos);
    auto* ps = fx->AddComponent<engine::ParticleSystem>();
    ps->burstCount = count;
    ps->emissionRate = 0;
    ps->startSize = size;
    ps->startLifetime = lifetime;
    return ps;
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

// An escort's mesh sits under transforms at rest below the object that moves every step;
// the mesh follows each move, and a transform with a pose of its own in the chain counts.
TEST_F(OffscreenRender, MeshesFollowTheirObjectsThroughTransformsAtRest) {
  TopCamera({0, 0, 0, 1});
  auto red = engine::Material::Create({1, 0, 0, 1});
  auto green = engine::Material::Create({0, 1, 0, 1});
  GameObject* craft = GameObject::Create("Craft");
  craft->GetTransform().SetLocalScale(glm::vec3(0.6f));
  GameObject* model = GameObject::Create("Model", &craft->GetTransform());
  GameObject::Create("Skin", &model->GetTransform())
      ->AddComponent<engine::MeshRenderer>(engine::Meshes::Box(), red);
  GameObject* holder = GameObject::Create("Holder");
  holder->GetTransform().SetPosition({0, 0, -2});
  holder->GetTransform().SetLocalScale(glm::vec3(2));
  GameObject* offset = GameObject::Create("Offset", &holder->GetTransform());
  offset->GetTransform().SetLocalPosition({1.5f, 0, 0});
  offset->GetTransform().SetLocalScale(glm::vec3(0.3f));
  GameObject::Create("Mesh", &offset->GetTransform())
      ->AddComponent<engine::MeshRenderer>(engine::Meshes::Box(), green);

  constexpr int kPx = 110;  // pixels per unit on the ground
  struct Step {
    glm::vec3 at;
    float yaw;
  };
  glm::ivec2 last(-1);
  for (const Step& step : {Step{{2, 0, 0}, 0}, Step{{-2, 0, 1}, 45}, Step{{-1, 0, -1}, 90}}) {
    craft->GetTransform().SetLocalPositionAndRotation(step.at,
                                                      glm::quat(glm::radians(glm::vec3(0, step.yaw, 0))));
    app_->Frame();
    const auto pixels = backend_->ReadPixels();
    const glm::ivec2 px(360 + int(step.at.x * kPx), 640 - int(step.at.z * kPx));
    EXPECT_GT(At(pixels, px.x, px.y).r, 150) << "craft at " << step.at.x << ", " << step.at.z;
    if (last.x >= 0) {
      EXPECT_LT(At(pixels, last.x, last.y).r, 60) << "left behind";
    }
    last = px;
    EXPECT_GT(At(pixels, 360 + 3 * kPx, 640 + 2 * kPx).g, 150);  // holder + its scale x the offset
  }
}

TEST_F(OffscreenRender, ThousandsOfInstancesGoOutInOneDrawPerMeshAndState) {
  TopCamera();
  auto mesh = engine::Meshes::Craft();
  auto mat = engine::Material::Create({1, 1, 1, 1});
  auto unlit = engine::Material::Create({1, 0.5f, 0, 1});
  unlit->unlit = true;
  for (int i = 0; i < 2000; ++i)
    Place(mesh, i % 2 ? mat : unlit, {(i % 50) * 0.12f - 3, 0, (i / 50) * 0.2f - 4}, 0.15f);
  Place(mesh, mat, {0, 0, 0})->SetEnabled(false);
  app_->Frame();
  const auto& s = backend_->Renderer().LastStats();
  EXPECT_EQ(s.meshInstances, 2000);
  EXPECT_EQ(s.drawCalls, 1);  // flattened, both states go out together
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
  // An instanced batch drawn after the flattened ones must still read its own instance data.
  Place(engine::Meshes::Sphere(), engine::Material::Create({1, 0, 0, 1}), {0, 1, 0}, 2.5f);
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

// Flattened batches leave out the triangles facing away, and crafts a few pixels long go
// out as their outline; what is sent to GL is what software GL pays for.
TEST_F(OffscreenRender, FlattenedMeshesSendOnlyTheFacesTowardsTheCameraAndSmallCraftsTheirOutline) {
  engine::Camera* cam = TopCamera({0, 0, 0, 1});
  auto disc = engine::Meshes::Disc(8);  // one-sided, facing up
  auto mat = engine::Material::Create({1, 1, 1, 1});
  for (int i = 0; i < 100; ++i) Place(disc, mat, {(i % 10) * 0.5f - 2.5f, 0, (i / 10) * 0.5f - 2.5f}, 0.2f);
  app_->Frame();
  EXPECT_EQ(backend_->Renderer().LastStats().triangles, 100 * 8);
  EXPECT_GT(At(backend_->ReadPixels(), 360, 640).r, 100);
  // From below every disc faces away: nothing is sent, nothing shows.
  cam->GetTransform().SetPosition({0, -10, 0});
  cam->GetTransform().LookAt(glm::vec3(0), glm::vec3(0, 0, 1));
  app_->Frame();
  EXPECT_EQ(backend_->Renderer().LastStats().meshInstances, 100);
  EXPECT_EQ(backend_->Renderer().LastStats().triangles, 0);
  EXPECT_LT(At(backend_->ReadPixels(), 360, 640).r, 30);

  const std::vector<GameObject*> roots(engine::Scene::Current().Roots());
  for (GameObject* go : roots)
    if (go->GetComponent<engine::MeshRenderer>()) engine::DestroyImmediate(go);
  cam->GetTransform().SetPosition({0, 10, 0});
  cam->GetTransform().LookAt(glm::vec3(0), glm::vec3(0, 0, 1));
  auto craft = engine::Meshes::Craft();
  ASSERT_TRUE(craft->simpler);
  std::vector<engine::MeshRenderer*> crafts;
  for (int i = 0; i < 100; ++i)
    crafts.push_back(Place(craft, mat, {(i % 10) * 0.6f - 3, 0, (i / 10) * 0.6f - 3}, 0.1f));
  app_->Frame();
  // The dart's outline is two triangles a side, and only the top faces the camera.
  EXPECT_EQ(backend_->Renderer().LastStats().triangles, 100 * 2);
  EXPECT_GT(At(backend_->ReadPixels(), 360, 640).r, 100);  // the craft at the centre
  for (auto* r : crafts) r->GetTransform().SetLocalScale(glm::vec3(0.5f));
  app_->Frame();
  EXPECT_GT(backend_->Renderer().LastStats().triangles, 100 * 2);  // the full hull, close up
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
  GameObject* mover = Trailed(1.0f, 0.5f, 0.0f, {0, 1, 1, 1});
  Burst({2, 0, -3}, 30, 0.4f, 5)->coneAngle = 180;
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
  EXPECT_GE(s.trailVertices, 4);  // a straight trail needs only its two ends
  EXPECT_EQ(s.particles, 30);
  EXPECT_EQ(s.texts, 1);
  // The trail's middle, behind the head, is cyan.
  Rgba mid = At(backend_->ReadPixels(), 360 - 20, 640);
  EXPECT_GT(mid.g, 100);
  EXPECT_GT(mid.b, 100);
  EXPECT_LT(mid.r, 60);
}

// A 3D text too wide for any texture (a name of 262,144 characters) is measured, not
// rasterised, and not drawn, with one line in the log; the text beside it still draws.
TEST_F(OffscreenRender, ATextTooWideForATextureIsSkippedAndItsNeighboursDraw) {
  TopCamera({0, 0, 0, 1});
  test::LogCapture log;
  for (const auto& [name, z] :
       {std::pair{std::string(262144, 'W'), -4.0f}, std::pair{std::string("Skiffs"), 4.0f}}) {
    GameObject* label = GameObject::Create("Label");
    label->GetTransform().SetPosition({0, 0, z});
    label->AddComponent<engine::TextMesh>(name)->fontSize = 8;
  }
  app_->Frame();
  app_->Frame();
  EXPECT_EQ(backend_->Renderer().LastStats().texts, 1);
  EXPECT_EQ(log.Matching("past the largest texture").size(), 1u);
}

// Points on a straight stretch are dropped, the one where the trail turns stays.
TEST_F(OffscreenRender, TrailsKeepTheirEndsAndThePointsWhereTheyBend) {
  TopCamera({0, 0, 0, 1});
  GameObject* mover = Trailed(2.0f, 0.4f, 0.4f, {0, 1, 0, 1});
  for (int i = 0; i <= 20; ++i) {
    mover->GetTransform().SetPosition(i <= 10 ? glm::vec3(-3 + i * 0.3f, 0, 0)
                                              : glm::vec3(0, 0, (i - 10) * 0.3f));
    app_->Frame();
  }
  EXPECT_EQ(backend_->Renderer().LastStats().trailVertices, 3 * 2);  // head, corner, tail
  auto px = backend_->ReadPixels();
  // Both legs and the corner between them are drawn (+z is up on screen, 1 unit ~ 110 px).
  EXPECT_GT(At(px, 360 - 165, 640).g, 150);
  EXPECT_GT(At(px, 360, 640 - 165).g, 150);
  EXPECT_GT(At(px, 360, 640).g, 150);
  EXPECT_LT(At(px, 360 - 165, 640 - 165).g, 30);
}

TEST_F(OffscreenRender, BlobShadowsDarkenTheGroundUnderTheirObjectsInOneDraw) {
  TopCamera({0, 0, 0, 1});
  Place(engine::Meshes::Disc(32, 0.02f), engine::Material::Create({0.8f, 0.8f, 0.8f, 1}), {0, -0.05f, 0}, 12);
  std::vector<engine::BlobShadow*> shadows;
  for (int i = 0; i < 300; ++i) {
    GameObject* go = GameObject::Create("Caster");
    go->GetTransform().SetPosition({(i % 20) * 0.3f - 3, 1, (i / 20) * 0.3f - 5});  // all in view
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

// A ground is drawn first with no depth: what lies below it is clipped away instead, in
// every program (instanced, flattened, blobs), and what stands on it covers its shadow.
// Seen from below, it hides nothing.
TEST_F(OffscreenRender, AGroundHidesWhatLiesBelowItAndCraftsCoverTheirShadowsOnIt) {
  engine::Camera* cam = TopCamera({0, 0, 0, 1});
  auto floor = engine::Material::Create({0.5f, 0.5f, 0.5f, 1}, "Floor");
  floor->unlit = true;
  floor->ground = true;
  // Off the origin and turned, so its plane comes out of rounded sums.
  Place(engine::Meshes::Disc(32), floor, {0, -0.45f, 0}, 12)->GetTransform().SetLocalEulerAngles({0, 37, 0});
  Place(engine::Meshes::Box(), engine::Material::Create({1, 0, 0, 1}), {0, -1, 0});  // under the middle
  for (int i = 0; i < 10; ++i)  // a flattened batch, under the floor too
    Place(engine::Meshes::Box(), engine::Material::Create({1, 0, 0, 1}), {i * 0.4f - 2, -1, -3}, 0.3f);
  Place(engine::Meshes::Box(), engine::Material::Create({0, 0, 1, 1}), {-2, 0, 3});  // half out of it
  engine::MeshRenderer* craft =
      Place(engine::Meshes::Box(), engine::Material::Create({0, 1, 0, 1}), {2, 1, 0});
  auto* shadow = craft->GetGameObject().AddComponent<engine::BlobShadow>();
  shadow->radius = 2;
  shadow->groundHeight = 0.02f;
  shadow->color = {0, 0, 0, 0.6f};
  GameObject* sunk = GameObject::Create("Sunk");
  sunk->GetTransform().SetPosition({-2, 1, -1});
  auto* sunkShadow = sunk->AddComponent<engine::BlobShadow>();
  sunkShadow->radius = 1;
  sunkShadow->groundHeight = -0.5f;
  sunkShadow->color = {0, 0, 0, 0.9f};
  app_->Frame();
  KeepShot("skiffs_ground.png");
  auto px = backend_->ReadPixels();
  const Rgba ground = At(px, 360, 1100);
  EXPECT_NEAR(ground.r, 128, 3);
  struct Spot {
    const char* what;
    int x, y;
  };
  for (const Spot& s : {Spot{"box below", 360, 640}, Spot{"flattened boxes below", 360, 976},
                        Spot{"shadow below", 147, 747}}) {
    SCOPED_TRACE(s.what);
    const Rgba p = At(px, s.x, s.y);
    EXPECT_NEAR(p.r, ground.r, 2);
    EXPECT_NEAR(p.g, ground.g, 2);
  }
  EXPECT_GT(At(px, 124, 286).b, 150);  // the top of the box through the floor
  const Rgba onCraft = At(px, 623, 640), besideCraft = At(px, 584, 550);
  EXPECT_GT(onCraft.g, 150);
  EXPECT_LT(besideCraft.r, ground.r * 0.7);

  // From below the floor is only a face turned away.
  cam->GetTransform().SetPosition({0, -10, 0});
  cam->GetTransform().LookAt(glm::vec3(0), glm::vec3(0, 0, 1));
  app_->Frame();
  KeepShot("skiffs_ground_below.png");
  const Rgba middle = At(backend_->ReadPixels(), 360, 640);  // the box's unlit underside
  EXPECT_GT(middle.r, 100);
  EXPECT_LT(middle.g, 30);
}

TEST_F(OffscreenRender, WhatLiesOutsideTheViewIsSkippedAndWhatReachesIntoItIsNot) {
  TopCamera({0, 0, 0, 1});  // sees about x in -3.2..3.2 and z in -5.7..5.7 at the ground
  auto mat = engine::Material::Create({1, 1, 1, 1});
  Place(engine::Meshes::Box(), mat, {0, 0, 0}, 0.5f);
  Place(engine::Meshes::Box(), mat, {30, 0, 0}, 0.5f);  // far off to the right
  Place(engine::Meshes::Box(), mat, {0, 20, 0}, 0.5f);  // behind the camera
  Place(engine::Meshes::Box(), mat, {5, 0, 0}, 5.0f);   // centre outside, but it reaches in
  for (float x : {0.0f, 40.0f}) {
    GameObject* go = GameObject::Create("Caster");
    go->GetTransform().SetPosition({x, 0, 2});
    go->AddComponent<engine::BlobShadow>();
    Burst({x, 0, -2}, 5, 0.3f, 5)->startSpeed = 0;
  }
  app_->Frame();
  const auto& s = backend_->Renderer().LastStats();
  EXPECT_EQ(s.meshInstances, 2);
  EXPECT_EQ(s.shadows, 1);
  EXPECT_EQ(s.particles, 5);
  Rgba edge = At(backend_->ReadPixels(), 715, 640);  // the big box's left part
  EXPECT_GT(edge.r, 100);
}

// Two translucent layers over black: red (alpha 0.5) nearer the camera than blue. Drawn
// back to front the pixel is red over blue, (0.5, 0, 0.25); the other way round it would be
// (0.25, 0, 0.5). Each case lists the near one first and then last, and mixes the kinds.
TEST_F(OffscreenRender, TranslucentThingsBlendBackToFrontWhateverOrderTheyWereMadeIn) {
  TopCamera({0, 0, 0, 1});
  enum Kind { kMesh, kParticle };
  auto make = [&](Kind kind, glm::vec4 color, float height) -> GameObject* {
    if (kind == kMesh) {
      auto mat = engine::Material::Create(color);
      mat->unlit = true;
      return &Place(engine::Meshes::Disc(24, 0.02f), mat, {0, height, 0}, 3)->GetGameObject();
    }
    auto* ps = Burst({0, height, 0}, 1, 3, 100);
    ps->startSpeed = 0;
    ps->startColor = color;
    return &ps->GetGameObject();
  };
  const glm::vec4 red{1, 0, 0, 0.5f}, blue{0, 0, 1, 0.5f};
  struct Case {
    Kind nearKind, farKind;
  };
  for (Case c :
       {Case{kMesh, kMesh}, Case{kParticle, kMesh}, Case{kMesh, kParticle}, Case{kParticle, kParticle}}) {
    for (bool nearFirst : {true, false}) {
      GameObject *a = nullptr, *b = nullptr;
      if (nearFirst) {
        a = make(c.nearKind, red, 2), b = make(c.farKind, blue, 0);
      } else {
        b = make(c.farKind, blue, 0), a = make(c.nearKind, red, 2);
      }
      app_->Frame();
      Rgba p = At(backend_->ReadPixels(), 360, 640);
      EXPECT_NEAR(p.r, 128, 12) << c.nearKind << c.farKind << nearFirst;
      EXPECT_NEAR(p.b, 64, 12) << c.nearKind << c.farKind << nearFirst;
      engine::DestroyImmediate(a);
      engine::DestroyImmediate(b);
    }
  }
}

// A model in a screen: a grey craft under a canvas on the UI layer, over the canvas's dark
// backdrop, at its rectangle's place, whether the canvas is an overlay in screen pixels or
// is seen through a UI camera as the game's screens are. World cameras do not draw it.
TEST_F(OffscreenRender, ModelsUnderACanvasOnTheUiLayerShowOverTheirScreen) {
  for (bool cameraCanvas : {false, true}) {
    engine::Camera* world = TopCamera({0, 0, 0, 1});
    GameObject* uiCamGo = GameObject::Create("UICam");
    uiCamGo->GetTransform().SetPosition({0, -1000, 0});
    auto* uiCam = uiCamGo->AddComponent<engine::Camera>();
    uiCam->orthographic = true;
    uiCam->clearColor = false;
    uiCam->depth = 10;
    uiCam->cullingMask = 1u << engine::kUiLayer;

    auto* canvasGo = GameObject::CreateWith<engine::RectTransform>("Canvas");
    canvasGo->SetLayer(engine::kUiLayer);
    auto* canvas = canvasGo->AddComponent<engine::Canvas>();
    if (cameraCanvas) {
      canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
      canvas->worldCamera = uiCam;
    }
    canvasGo->AddComponent<engine::CanvasScaler>()->referenceResolution = {720, 1280};
    UiRect(canvasGo, {720, 1280}, {0, 0})->AddComponent<engine::Image>()->color = {0.1f, 0.1f, 0.3f, 1};
    GameObject* holder = UiRect(canvasGo, {140, 140}, {0, 300});  // 300 canvas units above the middle
    holder->GetTransform().SetLocalScale(glm::vec3(100));
    holder->GetTransform().SetLocalEulerAngles({-60, 0, 0});  // seen from above and behind
    GameObject* model = GameObject::Create("Model", &holder->GetTransform());
    model->SetLayer(engine::kUiLayer);
    model->AddComponent<engine::MeshRenderer>(engine::Meshes::Craft(),
                                              engine::Material::Create({0.55f, 0.55f, 0.55f, 1}));
    for (int i = 0; i < 2; ++i) app_->Frame();
    KeepShot(cameraCanvas ? "skiffs_ui_model_camera.png" : "skiffs_ui_model_overlay.png");
    auto px = backend_->ReadPixels();
    int grey = 0;
    for (int y = 340 - 60; y < 340 + 60; ++y)
      for (int x = 360 - 60; x < 360 + 60; ++x) {
        Rgba p = At(px, x, y);
        grey += p.r > 60 && std::abs(p.r - p.g) < 12 && std::abs(p.r - p.b) < 12;
      }
    EXPECT_GT(grey, 800) << "camera canvas " << cameraCanvas;
    Rgba backdrop = At(px, 100, 1100);
    EXPECT_GT(backdrop.b, 60) << "camera canvas " << cameraCanvas;
    EXPECT_LT(backdrop.r, 40);
    EXPECT_EQ(backend_->Renderer().LastStats().meshInstances, 0) << "a world camera drew the model";
    EXPECT_EQ(backend_->Renderer().LastStats().uiMeshInstances, 1);
    engine::DestroyImmediate(&world->GetGameObject());
    engine::DestroyImmediate(uiCamGo);
    engine::DestroyImmediate(canvasGo);
  }
}

// A model takes its canvas's place among the canvases: a panel on a canvas sorted above it
// covers it, one sorted below stays under it.
TEST_F(OffscreenRender, CanvasModelsTakeTheirCanvasPlaceInTheSortingOrder) {
  TopCamera({0, 0, 0, 1});
  auto canvasAt = [](int order) {
    auto* go = GameObject::CreateWith<engine::RectTransform>("Canvas");
    go->SetLayer(engine::kUiLayer);
    go->AddComponent<engine::Canvas>()->sortingOrder = order;
    go->AddComponent<engine::CanvasScaler>()->referenceResolution = {720, 1280};
    return go;
  };
  GameObject* below = canvasAt(-1);
  UiRect(below, {720, 1280}, {0, 0})->AddComponent<engine::Image>()->color = {0, 0, 1, 1};
  GameObject* models = canvasAt(0);
  for (float x : {-200.0f, 200.0f}) {
    GameObject* holder = UiRect(models, {140, 140}, {x, 0});
    holder->GetTransform().SetLocalScale(glm::vec3(100));
    holder->GetTransform().SetLocalEulerAngles({-60, 0, 0});
    GameObject* model = GameObject::Create("Model", &holder->GetTransform());
    model->SetLayer(engine::kUiLayer);
    model->AddComponent<engine::MeshRenderer>(engine::Meshes::Craft(),
                                              engine::Material::Create({0.55f, 0.55f, 0.55f, 1}));
  }
  GameObject* above = canvasAt(1);
  UiRect(above, {300, 300}, {200, 0})->AddComponent<engine::Image>()->color = {1, 0, 0,
                                                                               1};  // over the right model
  for (int i = 0; i < 2; ++i) app_->Frame();
  KeepShot("skiffs_ui_model_order.png");
  auto px = backend_->ReadPixels();
  int grey = 0, red = 0;
  for (int y = 640 - 50; y < 640 + 50; ++y)
    for (int dx = -50; dx < 50; ++dx) {
      Rgba l = At(px, 160 + dx, y), r = At(px, 560 + dx, y);
      grey += l.r > 60 && std::abs(l.r - l.g) < 12 && std::abs(l.r - l.b) < 12;
      red += r.r > 200 && r.g < 30 && r.b < 30;
    }
  EXPECT_GT(grey, 500) << "the model under the left edge is hidden";
  EXPECT_EQ(red, 100 * 100) << "the model shows through the panel above it";
  EXPECT_EQ(backend_->Renderer().LastStats().uiMeshInstances, 2);
}

}  // namespace
