/*
 * Packs pictures into shared GL textures and tells the caller where each one landed. Add picks a
 * spot on a page's open shelf, asks NewPage for a texture when no page has room, builds a
 * bordered, premultiplied copy in staging_ and uploads it through the frame's stream or straight
 * from memory. Room is not given back picture by picture: Clear drops all pages at once, and a
 * region kept across it names a page that is gone. Each call needs the GL context current.
 */
#include "engine/desktop/render/UiAtlas.h"

#include <algorithm>
#include <string>

#include "engine/log/Log.h"

namespace engine {

UiAtlas::~UiAtlas() { Clear(); }

void UiAtlas::Clear() {
  for (Page& p : pages_) glDeleteTextures(1, &p.texture);
  pages_.clear();
  // White() looks only at this region to decide whether to add its picture, so it is emptied along
  // with the pages.
  white_ = {};
}

// Returns the new page's index, or -1 with pages_ unchanged. The new texture stays bound to
// GL_TEXTURE_2D.
int UiAtlas::NewPage(int size) {
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  if (size > maxSize) {
    Log::Error("ui: a picture of " + std::to_string(size) + " pixels is past the largest texture (" +
               std::to_string(maxSize) + "); it is not drawn");
    return -1;
  }
  Page p;
  p.size = size;
  glGenTextures(1, &p.texture);
  glBindTexture(GL_TEXTURE_2D, p.texture);
  // Errors left by earlier calls are emptied first, so the out-of-memory test below speaks of this
  // allocation alone.
  while (glGetError() != GL_NO_ERROR) {
  }
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Pages are few and made rarely: without memory for one, what it would hold is not drawn.
  if (glGetError() == GL_OUT_OF_MEMORY) {
    glDeleteTextures(1, &p.texture);
    Log::Error("ui: no memory for a " + std::to_string(size) +
               " pixel atlas page; what it would hold is not drawn");
    return -1;
  }
  // The page has one level only; GL's default minifying filter expects mipmaps and would leave the
  // texture incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  pages_.push_back(p);
  return static_cast<int>(pages_.size()) - 1;
}

UiAtlasRegion UiAtlas::Add(const uint8_t* rgba, int width, int height, int stride) {
  UiAtlasRegion r;
  if (width <= 0 || height <= 0 || !rgba) return r;
  const int w = width + 2, h = height + 2;  // one extruded pixel on every side
  int pageIndex = -1;
  int x = 0, y = 0;
  // The border counts: a picture 2046 pixels wide still fits a shared page, one of 2047 gets a
  // page of 2049.
  if (w > kPageSize || h > kPageSize) {
    pageIndex = NewPage(std::max(w, h));
    if (pageIndex < 0) return r;
    pages_.back().cursorX = pages_.back().size;  // nothing else goes on it
    pages_.back().shelfY = pages_.back().size;
  } else {
    // The open shelf of the first page with room, else a new shelf there, else a new page.
    for (size_t i = 0; i < pages_.size() && pageIndex < 0; ++i) {
      Page& p = pages_[i];
      if (p.size != kPageSize) continue;
      // The open shelf may still grow, as nothing lies beyond it yet: at shelfY 100 with height
      // 20, a picture of h 30 needs rows up to 130.
      if (p.cursorX + w <= p.size && p.shelfY + std::max(p.shelfHeight, h) <= p.size) {
        pageIndex = static_cast<int>(i);
      } else if (p.shelfY + p.shelfHeight + h <= p.size) {
        // Closes the shelf for good; what was free at its end stays empty.
        p.shelfY += p.shelfHeight;
        p.shelfHeight = 0;
        p.cursorX = 0;
        pageIndex = static_cast<int>(i);
      }
    }
    if (pageIndex < 0) pageIndex = NewPage(kPageSize);
    if (pageIndex < 0) return r;
    Page& p = pages_[static_cast<size_t>(pageIndex)];
    x = p.cursorX;
    y = p.shelfY;
    p.cursorX += w;
    p.shelfHeight = std::max(p.shelfHeight, h);
  }
  Page& page = pages_[static_cast<size_t>(pageIndex)];

  // Premultiply, and repeat the edge pixels one step outwards.
  staging_.resize(static_cast<size_t>(w) * h * 4);
  for (int sy = 0; sy < h; ++sy) {
    // The clamp makes the border: rows 0 and 1 of the copy both read source row 0, and the last
    // two both read row height - 1. Columns go the same way.
    const uint8_t* src = rgba + static_cast<size_t>(std::clamp(sy - 1, 0, height - 1)) * stride;
    uint8_t* dst = &staging_[static_cast<size_t>(sy) * w * 4];
    for (int sx = 0; sx < w; ++sx) {
      const uint8_t* s = src + std::clamp(sx - 1, 0, width - 1) * 4;
      uint8_t* d = dst + sx * 4;
      const unsigned a = s[3];
      // Adding 127 rounds to the nearest value: 128 at alpha 128 gives 64, as 16511 / 255 is 64.7
      // before the cut.
      for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((s[c] * a + 127) / 255);
      d[3] = static_cast<uint8_t>(a);
    }
  }
  glBindTexture(GL_TEXTURE_2D, page.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  const gl::StreamSlice s = stream_ ? stream_->Push(staging_.data(), staging_.size()) : gl::StreamSlice{};
  if (s) {
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, s.buffer);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, gl::At(s.offset));
    // While a buffer is bound here GL takes the data pointer as an offset into it, so uploads from
    // memory need it unbound.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
  } else {  // no stream, or no room in it this frame: straight from memory
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, staging_.data());
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

  const float inv = 1.0f / static_cast<float>(page.size);
  r.page = pageIndex;
  r.size = {width, height};
  // Steps over the border: a 4 pixel picture placed at x 0 spans 1/2048 to 5/2048.
  r.uv0 = glm::vec2(x + 1, y + 1) * inv;
  r.uv1 = glm::vec2(x + 1 + width, y + 1 + height) * inv;
  return r;
}

const UiAtlasRegion& UiAtlas::White() {
  // When Add fails the region stays invalid, and the next call tries again.
  if (!white_.Valid()) {
    std::vector<uint8_t> px(4 * 4 * 4, 255);
    white_ = Add(px.data(), 4, 4, 16);
    // Sample the middle only, far from any edge.
    glm::vec2 mid = (white_.uv0 + white_.uv1) * 0.5f;
    white_.uv0 = white_.uv1 = mid;
  }
  return white_;
}

}  // namespace engine
