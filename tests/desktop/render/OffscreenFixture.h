// An app on the offscreen desktop backend (skipped without a GL 3.3 core context), with
// pixel access to the logical 720x1280 frame for render tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/desktop/SdlBackend.h"

namespace test {

struct Rgba {
  int r, g, b, a;
};

// Pixel (x, y) of a frame from ReadPixels, y counted from the top as in the image.
inline Rgba PixelAt(const std::vector<uint8_t>& px, int x, int y) {
  size_t i = (static_cast<size_t>(y) * 720 + x) * 4;
  return {px[i], px[i + 1], px[i + 2], px[i + 3]};
}

class OffscreenFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    auto backend = engine::SdlBackend::CreateOffscreen(&error, 1.0f / 60);
    if (!backend) GTEST_SKIP() << "no OpenGL 3.3 core context: " << error;
    backend_ = backend.get();
    app_ = std::make_unique<engine::App>(std::move(backend));
  }

  // With SKIFFS_KEEP_SHOTS set, leaves the frame in the temp folder for a look.
  void KeepShot(const char* name) const {
    if (std::getenv("SKIFFS_KEEP_SHOTS"))
      backend_->SaveScreenshot((std::filesystem::temp_directory_path() / name).string(), nullptr);
  }

  std::unique_ptr<engine::App> app_;
  engine::SdlBackend* backend_ = nullptr;
};

}  // namespace test
