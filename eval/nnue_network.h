// The learned evaluation's network: its sizes and quantization, the weights in integers, and
// the net file that holds them.
//
// Architecture: 768 inputs per perspective (piece colour relative to that side x piece type x
// square, ranks mirrored for Black), one feature transformer of H hidden units shared by both
// perspectives, clipped ReLU, the side to move's half and then the other half concatenated
// (2H values) into one output.
//
// Quantization: a hidden value of 1.0 is kActivationScale (255), an output weight of 1.0 is
// kOutputWeightScale (1024), and the float output times kEvalScale (400) is centipawns.
//
// Net file (little-endian, 48-byte header, then the weights):
//   0-7   "QVRNNUE1"
//   8-11  inputs (768)          12-15 hidden units H (a multiple of 16, at most 512)
//   16-19 activation (1 = clipped ReLU)
//   20-23 kActivationScale      24-27 kOutputWeightScale      28-31 kEvalScale
//   32-35 weight bytes (what follows the header)    36-39 zero
//   40-47 FNV-1a 64 hash of the weight bytes
//   then int16 feature weights [768][H] (input-major), int16 feature biases [H], int16
//   output weights [2H] (side to move's half first), int32 output bias
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum { kNnueInputs = 768, kNnueMaxHidden = 512, kNnueHiddenStep = 16 };
enum { kNnueHeaderBytes = 48, kNnueActivationClippedRelu = 1 };
constexpr int kActivationScale = 255;
constexpr int kOutputWeightScale = 1024;
constexpr int kEvalScale = 400;

// Weight bounds, in float and quantized; training clips to them and the loader rejects a file
// beyond them, so the integer sums below cannot overflow.
// An accumulator holds a bias and at most 32 pieces' weights, plus one more feature during an
// update that adds before it removes: |value| <= 34 * 893 = 30362 fits int16.
constexpr double kFeatureWeightLimit = 3.5;  // x 255 = 892.5, so at most 893 quantized
constexpr int kFeatureWeightLimitQuantized = 893;
// The output sum: 2H <= 1024 terms of an activation (0..255) times a weight (|w| <= 4096),
// plus the bias: |sum| <= 1024 * 255 * 4096 + 8 * 255 * 1024 = 1,071,628,800 fits int32.
constexpr double kOutputWeightLimit = 4;
constexpr int kOutputWeightLimitQuantized = 4 * kOutputWeightScale;
constexpr double kOutputBiasLimit = 8;
constexpr int32_t kOutputBiasLimitQuantized = 8 * kActivationScale * kOutputWeightScale;

struct Network {
  int hidden = 0;                       // 0 until loaded
  std::vector<int16_t> featureWeights;  // [kNnueInputs * hidden], input-major
  std::vector<int16_t> featureBiases;   // [hidden]
  std::vector<int16_t> outputWeights;   // [2 * hidden], the side to move's half first
  int32_t outputBias = 0;

  // Reads a net file image. The whole image is checked (header, sizes, hash, weight bounds)
  // and read into fresh buffers first: only a good image replaces this network. On a fault
  // answers false and sets error to what is wrong ("truncated ...", "other architecture ...",
  // "corrupt ...").
  bool Load(const uint8_t* data, size_t size, std::string& error);
  // The same from a file; error names the file ("PATH: missing", ...).
  bool LoadFile(const std::string& path, std::string& error);
  // The net file image of this network.
  std::vector<uint8_t> Serialize() const;
};

// The network built into the program (nets/default.nnue at build time), read once, and how
// messages name it.
const Network& DefaultNetwork();
constexpr const char* kBuiltInNetName = "the built-in net";
