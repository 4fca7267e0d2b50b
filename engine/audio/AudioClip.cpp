/*
 * Makes clips from raw samples or from encoded bytes, which are kept as they are, and works out
 * their length. FromEncoded relies on ReadWavInfo for that; bytes it cannot read as WAV still make
 * a clip, with the format fields left at their defaults. EncodeWav goes the other way and writes
 * 16-bit samples in a layout ReadWavInfo can read back.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cstring>

namespace engine {
namespace {
uint32_t U32(const uint8_t* p) {
  // The top byte is widened first: shifting a byte of 128 or more by 24 would overflow a signed
  // int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void PutTag(std::vector<uint8_t>& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}
}  // namespace

float WavInfo::Length() const {
  int frameBytes = channels * (bitsPerSample / 8);
  if (frequency <= 0 || frameBytes <= 0) return 0;
  // Integer division drops an incomplete last frame. 176400 bytes of 16-bit stereo at 44100 Hz are
  // 44100 frames, so 1 second.
  return static_cast<float>(dataBytes / static_cast<uint32_t>(frameBytes)) / static_cast<float>(frequency);
}

// Walks the chunks up to "data", which must come after "fmt " for success. On false, `out` may
// already hold format fields, so use it only on true.
bool ReadWavInfo(const std::vector<uint8_t>& bytes, WavInfo& out) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return false;
  bool haveFormat = false;
  size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + pos;
    uint32_t size = U32(chunk + 4);
    size_t body = pos + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16 || body + 16 > bytes.size()) return false;
      out.channels = U16(bytes.data() + body + 2);
      out.frequency = static_cast<int>(U32(bytes.data() + body + 4));
      out.bitsPerSample = U16(bytes.data() + body + 14);
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // A truncated file plays what it holds.
      out.dataBytes = static_cast<uint32_t>(std::min<size_t>(size, bytes.size() - body));
      return haveFormat;
    }
    // Chunks are padded to an even length: a size of 5 advances by 8 + 5 + 1 = 14 bytes.
    pos = body + size + (size & 1);
  }
  return false;
}

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int frequency, int channels) {
  uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> b;
  b.reserve(44 + dataBytes);
  PutTag(b, "RIFF");
  // This size leaves out the first 8 bytes of the 44-byte header: 100 samples give 200 data bytes,
  // 236 here and 244 in total.
  Put32(b, 36 + dataBytes);
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  Put32(b, 16);
  Put16(b, 1);  // PCM
  Put16(b, static_cast<uint16_t>(channels));
  Put32(b, static_cast<uint32_t>(frequency));
  Put32(b, static_cast<uint32_t>(frequency * channels * 2));
  Put16(b, static_cast<uint16_t>(channels * 2));
  Put16(b, 16);
  PutTag(b, "data");
  Put32(b, dataBytes);
  for (int16_t s : samples) Put16(b, static_cast<uint16_t>(s));
  return b;
}

AudioClip AudioClip::FromSamples(std::string name, std::vector<int16_t> samples, int frequency,
                                 int channels) {
  AudioClip c;
  c.name = std::move(name);
  c.frequency = frequency;
  c.channels = channels;
  if (frequency > 0 && channels > 0)
    c.length =
        static_cast<float>(samples.size() / static_cast<size_t>(channels)) / static_cast<float>(frequency);
  // Moved last, since the length above reads samples.size().
  c.samples = std::move(samples);
  return c;
}

AudioClip AudioClip::FromEncoded(std::string name, std::vector<uint8_t> bytes, std::string path) {
  AudioClip c;
  c.name = std::move(name);
  c.path = std::move(path);
  WavInfo info;
  if (ReadWavInfo(bytes, info)) {
    c.frequency = info.frequency;
    c.channels = info.channels;
    c.length = info.Length();
  }
  c.encoded = std::move(bytes);
  return c;
}

}  // namespace engine
