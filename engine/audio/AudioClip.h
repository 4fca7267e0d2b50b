// A sound clip as the asset loader hands it out: its length, and either interleaved
// 16-bit samples (generated sounds) or the encoded file bytes (WAV, MP3, ...) that a
// device backend decodes. Immutable once loaded; shared by the sources that play it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
  std::string name;
  float length = 0;  // seconds; 0 when the format's length is not known without decoding
  int frequency = 0;
  int channels = 0;
  std::vector<int16_t> samples;  // interleaved, when the clip was made in code
  std::vector<uint8_t> encoded;  // the file's bytes, when it came from a file
  std::string path;              // where it came from, for messages

  // A clip from samples (length follows from them).
  static AudioClip FromSamples(std::string name, std::vector<int16_t> samples, int frequency, int channels);
  // A clip from a file's bytes; WAV headers give the length, other formats leave it 0.
  static AudioClip FromEncoded(std::string name, std::vector<uint8_t> bytes, std::string path = {});
};

// PCM WAV: what the header says, and a writer for generated sounds.
struct WavInfo {
  int frequency = 0;
  int channels = 0;
  int bitsPerSample = 0;
  uint32_t dataBytes = 0;
  float Length() const;
};
// False when the bytes are not a RIFF/WAVE file with a format and a data chunk.
bool ReadWavInfo(const std::vector<uint8_t>& bytes, WavInfo& out);
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int frequency, int channels);

}  // namespace engine
