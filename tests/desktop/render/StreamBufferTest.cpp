// The per-frame stream both renderers draw from: what a frame writes stays intact while the
// frames after it write theirs, also when a frame outgrows its region, and the pictures
// drawn from the mapped ring are those drawn from plain uploads.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/desktop/render/GlUpload.h"
#include "engine/object/GameObject.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "tests/desktop/render/OffscreenFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using engine::gl::StreamBuffer;
using engine::gl::StreamSlice;

struct Piece {
  int frame;
  StreamSlice slice;
  std::vector<uint8_t> bytes;
};

std::vector<uint8_t> Pattern(int frame, int piece, size_t size) {
  std::vector<uint8_t> v(size);
  for (size_t i = 0; i < size; ++i) v[i] = static_cast<uint8_t>(frame * 31 + piece * 7 + i);
  return v;
}

std::vector<uint8_t> ReadBack(const StreamSlice& s, size_t size) {
  std::vector<uint8_t> v(size);
  glBindBuffer(GL_COPY_READ_BUFFER, s.buffer);
  glGetBufferSubData(GL_COPY_READ_BUFFER, static_cast<GLintptr>(s.offset), static_cast<GLsizeiptr>(size),
                     v.data());
  glBindBuffer(GL_COPY_READ_BUFFER, 0);
  return v;
}

class Stream : public test::OffscreenFixture {};

TEST_F(Stream, AFrameDataStaysIntactWhileTheFramesAfterItWriteAndWhenItOutgrowsItsRegion) {
  struct Case {
    StreamBuffer::Mode mode;
    int framesPerFence;
  };
  const Case cases[] = {{StreamBuffer::Mode::Persistent, 1},
                        {StreamBuffer::Mode::Persistent, 3},
                        {StreamBuffer::Mode::Uploads, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("frames per fence " + std::to_string(c.framesPerFence));
    StreamBuffer stream;
    constexpr size_t kRegion = 256;
    if (stream.Init(c.mode, c.framesPerFence, kRegion) != c.mode) {
      ADD_FAILURE() << "the context maps no buffer persistently";
      continue;
    }
    std::vector<Piece> pieces;
    constexpr int kFrames = 12;
    for (int f = 1; f <= kFrames; ++f) {
      stream.BeginFrame();
      // Frame 2 needs four times its region: it moves on to a larger ring half way.
      const std::vector<size_t> sizes =
          f == 2 ? std::vector<size_t>{200, 300, 500} : std::vector<size_t>{100, 60};
      const size_t first = pieces.size();
      for (size_t i = 0; i < sizes.size(); ++i) {
        std::vector<uint8_t> bytes = Pattern(f, static_cast<int>(i), sizes[i]);
        pieces.push_back({f, stream.Push(bytes.data(), bytes.size()), std::move(bytes)});
      }
      for (size_t i = first; i < pieces.size(); ++i)
        EXPECT_EQ(ReadBack(pieces[i].slice, pieces[i].bytes.size()), pieces[i].bytes) << "frame " << f;
    }
    if (c.mode == StreamBuffer::Mode::Persistent) {
      EXPECT_GT(stream.RegionBytes(), kRegion);
      // Uploads give each piece fresh storage (the driver keeps the old for the draws that
      // use it); the ring must not write over any frame the driver may still be reading.
      glFinish();
      for (const Piece& p : pieces) {
        if (p.frame > kFrames - 2 * c.framesPerFence) {
          EXPECT_EQ(ReadBack(p.slice, p.bytes.size()), p.bytes) << "frame " << p.frame;
        }
      }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

TEST_F(Stream, FramesOutgrowingATinyRegionDrawWhatUploadsDraw) {
  engine::GameObject* camGo = engine::GameObject::Create("Cam");
  camGo->GetTransform().SetPosition({0, 10, 0});
  camGo->GetTransform().LookAt(glm::vec3(0), glm::vec3(0, 0, 1));
  auto* cam = camGo->AddComponent<engine::Camera>();
  cam->backgroundColor = {0.3f, 0.3f, 0.35f, 1};
  cam->SetMain();
  auto craft = engine::Meshes::Craft();
  auto lit = engine::Material::Create({0.9f, 0.6f, 0.2f, 1});
  for (int i = 0; i < 900; ++i) {  // flattened
    engine::GameObject* go = engine::GameObject::Create("Craft");
    go->GetTransform().SetPosition({(i % 30) * 0.35f - 5, 0, (i / 30) * 0.35f - 5});
    go->GetTransform().SetLocalScale(glm::vec3(0.3f));
    go->GetTransform().SetLocalEulerAngles({0, i * 17.0f, 0});
    go->AddComponent<engine::MeshRenderer>(craft, lit);
    if (i % 4 == 0) go->AddComponent<engine::BlobShadow>()->radius = 0.6f;
  }
  engine::GameObject* ball = engine::GameObject::Create("Ball");  // instanced, drawn after the flattened ones
  ball->GetTransform().SetPosition({0, 1, 0});
  ball->GetTransform().SetLocalScale(glm::vec3(2.5f));
  ball->AddComponent<engine::MeshRenderer>(engine::Meshes::Sphere(), engine::Material::Create({1, 0, 0, 1}));

  StreamBuffer& stream = backend_->Stream();
  ASSERT_EQ(stream.Init(StreamBuffer::Mode::Uploads), StreamBuffer::Mode::Uploads);
  app_->Frame();
  const std::vector<uint8_t> uploaded = backend_->ReadPixels();

  constexpr size_t kTiny = 4096;
  if (stream.Init(StreamBuffer::Mode::Persistent, 2, kTiny) != StreamBuffer::Mode::Persistent)
    GTEST_SKIP() << "the context maps no buffer persistently";
  for (int i = 0; i < 6; ++i) app_->Frame();  // past the first reuse of a region
  EXPECT_GT(stream.RegionBytes(), kTiny);
  const std::vector<uint8_t> mapped = backend_->ReadPixels();
  ASSERT_EQ(mapped.size(), uploaded.size());
  size_t differing = 0, drawn = 0;
  for (size_t i = 0; i < mapped.size(); i += 4) {
    if (mapped[i] != uploaded[i] || mapped[i + 1] != uploaded[i + 1] || mapped[i + 2] != uploaded[i + 2])
      ++differing;
    if (mapped[i] > 120) ++drawn;  // a craft or the ball, not the grey ground
  }
  EXPECT_GT(drawn, 20000u);
  EXPECT_EQ(differing, 0u);
}

}  // namespace

// A frame that would stream past its limit (or more than the driver can give) gets empty
// slices: nothing is written, the draw is skipped, one line is logged, and the next frame
// streams as before. Both modes; the default limit refuses a gigabyte outright.
TEST_F(Stream, AFramePastItsLimitGetsNoRoomLogsOnceAndTheNextFrameStreams) {
  for (StreamBuffer::Mode mode : {StreamBuffer::Mode::Persistent, StreamBuffer::Mode::Uploads}) {
    SCOPED_TRACE(mode == StreamBuffer::Mode::Persistent ? "persistent" : "uploads");
    test::LogCapture log;
    StreamBuffer stream;
    stream.Init(mode, 1, 256, 1024);
    for (int f = 1; f <= 2; ++f) {
      stream.BeginFrame();
      const std::vector<uint8_t> bytes = Pattern(f, 0, 600);
      const StreamSlice fits = stream.Push(bytes.data(), bytes.size());
      ASSERT_TRUE(fits);
      EXPECT_FALSE(stream.Push(bytes.data(), bytes.size()));  // 1200 bytes would pass 1024
      const auto noVertices = [](size_t) { ADD_FAILURE() << "attributes set for a skipped draw"; };
      EXPECT_FALSE(engine::gl::StreamVertices(stream, bytes.data(), bytes.size(), noVertices));
      EXPECT_EQ(ReadBack(fits, bytes.size()), bytes);
    }
    EXPECT_EQ(log.Matching("of a frame's data would pass the frame's limit").size(), 1u);

    StreamBuffer plain;
    plain.Init(mode);
    plain.BeginFrame();
    EXPECT_FALSE(plain.Allocate(size_t{1} << 30));
    const std::vector<uint8_t> small = Pattern(3, 0, 64);
    EXPECT_EQ(ReadBack(plain.Push(small.data(), small.size()), small.size()), small);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}
