// Fuzz target: the net file loader and the inference on what it accepts.
//
// Input: a first byte that picks the mode, then bytes. Mode even: the bytes are a net file
// image, which the loader must reject or accept without reading out of bounds. Mode odd: the
// bytes, repeated, become the weights of a net of 16 or 32 hidden units under a header with
// the right sizes and hash, so the loader's bound checks decide; a net it accepts must give a
// colour-flipped position the same score and an incrementally updated accumulator the same
// values as a refresh, without any overflow that the sanitizers see.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/position.h"
#include "eval/nnue.h"
#include "eval/nnue_network.h"

namespace {

uint64_t Fnv1a(const uint8_t* data, size_t size) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 0x100000001b3ull;
  return hash;
}

void Put32(std::vector<uint8_t>& image, uint32_t v) {
  for (int i = 0; i < 4; ++i) image.push_back(uint8_t(v >> (8 * i)));
}

std::vector<uint8_t> ImageOfWeights(const uint8_t* data, size_t size, uint32_t hidden) {
  const size_t weightBytes = (size_t(kNnueInputs) * hidden + 3 * size_t(hidden)) * 2 + 4;
  std::vector<uint8_t> weights(weightBytes);
  for (size_t i = 0; i < weightBytes; ++i) weights[i] = size ? data[i % size] : 0;
  std::vector<uint8_t> image = {'Q', 'V', 'R', 'N', 'N', 'U', 'E', '1'};
  for (uint32_t v : {uint32_t(kNnueInputs), hidden, uint32_t(kNnueActivationClippedRelu),
                     uint32_t(kActivationScale), uint32_t(kOutputWeightScale), uint32_t(kEvalScale),
                     uint32_t(weightBytes), 0u})
    Put32(image, v);
  const uint64_t hash = Fnv1a(weights.data(), weights.size());
  Put32(image, uint32_t(hash));
  Put32(image, uint32_t(hash >> 32));
  image.insert(image.end(), weights.begin(), weights.end());
  return image;
}

[[noreturn]] void Fail(const char* what) {
  fprintf(stderr, "fuzz check failed: %s\n", what);
  abort();
}

void CheckNet(const Network& net) {
  static const char* const kPairs[][2] = {
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
       "r3k2r/pppbbppp/2n2q1P/1P2p3/3pn3/BN2PNP1/P1PPQPB1/R3K2R b KQkq -"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
       "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -"},
  };
  for (const auto& pair : kPairs) {
    Position p, flipped;
    p.SetFen(pair[0]);
    flipped.SetFen(pair[1]);
    if (EvaluateNetwork(net, p) != EvaluateNetwork(net, flipped)) Fail("flipped score");
    p.GenerateLegal();
    for (int i = 0; i < p.moveCount; ++i) {
      AccumulatorPair incremental;
      RefreshAccumulators(net, p, incremental);
      const UndoRecord undo = p.DoMove(p.moves[i]);
      UpdateAccumulators(net, incremental, undo, incremental);
      if (!AccumulatorsMatch(net, p, incremental)) Fail("incremental accumulator");
      p.UndoMove(undo);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Network net;
  std::string error;
  if (data[0] % 2 == 0) {
    if (net.Load(data + 1, size - 1, error)) CheckNet(net);
    return 0;
  }
  const uint32_t hidden = data[0] & 2 ? 32 : 16;
  const std::vector<uint8_t> image = ImageOfWeights(data + 1, size - 1, hidden);
  if (net.Load(image.data(), image.size(), error)) CheckNet(net);
  return 0;
}
