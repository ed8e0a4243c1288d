// The net file: writing it, and reading it with every check before a weight is used.
#include "eval/nnue_network.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "eval/nnue_default.h"

namespace {

const char kMagic[8] = {'Q', 'V', 'R', 'N', 'N', 'U', 'E', '1'};

uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint64_t Get64(const uint8_t* p) { return uint64_t(Get32(p)) | uint64_t(Get32(p + 4)) << 32; }
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, int16_t v) {
  out.push_back(uint8_t(uint16_t(v)));
  out.push_back(uint8_t(uint16_t(v) >> 8));
}
int16_t Get16(const uint8_t* p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }

uint64_t Fnv1a(const uint8_t* data, size_t size) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 0x100000001b3ull;
  return hash;
}

size_t WeightBytes(uint32_t hidden) {
  return (size_t(kNnueInputs) * hidden + hidden + 2 * size_t(hidden)) * 2 + 4;
}

}  // namespace

bool Network::Load(const uint8_t* data, size_t size, std::string& error) {
  if (size < kNnueHeaderBytes) {
    error = "truncated (" + std::to_string(size) + " bytes, the header alone has " +
            std::to_string(int(kNnueHeaderBytes)) + ")";
    return false;
  }
  if (!std::equal(kMagic, kMagic + 8, data)) {
    error = "not a Quorvin net file (no QVRNNUE1 magic)";
    return false;
  }
  const uint32_t inputs = Get32(data + 8), units = Get32(data + 12);
  const uint32_t activation = Get32(data + 16);
  if (inputs != kNnueInputs || units == 0 || units > kNnueMaxHidden ||
      units % kNnueHiddenStep != 0 || activation != kNnueActivationClippedRelu ||
      Get32(data + 20) != kActivationScale || Get32(data + 24) != kOutputWeightScale ||
      Get32(data + 28) != kEvalScale) {
    char text[200];
    snprintf(text, sizeof text,
             "other architecture (inputs %u, hidden %u, activation %u, scales %u/%u/%u; this "
             "build reads 768 inputs, up to 512 hidden in steps of 16, activation 1, scales "
             "%d/%d/%d)",
             inputs, units, activation, Get32(data + 20), Get32(data + 24), Get32(data + 28),
             kActivationScale, kOutputWeightScale, kEvalScale);
    error = text;
    return false;
  }
  const size_t expected = WeightBytes(units);
  if (Get32(data + 32) != expected || Get32(data + 36) != 0) {
    error = "corrupt (the header's weight size does not match its sizes)";
    return false;
  }
  if (size - kNnueHeaderBytes < expected) {
    error = "truncated (" + std::to_string(size) + " bytes of " +
            std::to_string(expected + kNnueHeaderBytes) + ")";
    return false;
  }
  if (size - kNnueHeaderBytes > expected) {
    error = "corrupt (" + std::to_string(size - kNnueHeaderBytes - expected) +
            " bytes after the weights)";
    return false;
  }
  const uint8_t* weights = data + kNnueHeaderBytes;
  if (Fnv1a(weights, expected) != Get64(data + 40)) {
    error = "corrupt (content hash mismatch)";
    return false;
  }
  Network fresh;
  fresh.hidden = int(units);
  fresh.featureWeights.resize(size_t(kNnueInputs) * units);
  fresh.featureBiases.resize(units);
  fresh.outputWeights.resize(2 * size_t(units));
  const uint8_t* p = weights;
  bool inRange = true;
  for (std::vector<int16_t>* table : {&fresh.featureWeights, &fresh.featureBiases})
    for (int16_t& w : *table) {
      w = Get16(p);
      p += 2;
      inRange = inRange && std::abs(w) <= kFeatureWeightLimitQuantized;
    }
  for (int16_t& w : fresh.outputWeights) {
    w = Get16(p);
    p += 2;
    inRange = inRange && std::abs(w) <= kOutputWeightLimitQuantized;
  }
  fresh.outputBias = int32_t(Get32(p));
  inRange = inRange && fresh.outputBias <= kOutputBiasLimitQuantized &&
            fresh.outputBias >= -kOutputBiasLimitQuantized;
  if (!inRange) {
    error = "corrupt (a weight beyond the bounds the sums are proved for)";
    return false;
  }
  *this = std::move(fresh);
  return true;
}

bool Network::LoadFile(const std::string& path, std::string& error) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) {
    error = path + ": missing (cannot open)";
    return false;
  }
  // Only a regular file is read (a folder, a pipe or a device such as /dev/zero could block or
  // never end), and no more of it than the largest net this build reads.
  struct stat status;
  if (fstat(fileno(f), &status) != 0 || !S_ISREG(status.st_mode)) {
    fclose(f);
    error = path + ": not a regular file";
    return false;
  }
  const size_t largest = kNnueHeaderBytes + WeightBytes(kNnueMaxHidden);
  std::vector<uint8_t> image;
  uint8_t buffer[65536];
  for (size_t n; image.size() <= largest && (n = fread(buffer, 1, sizeof buffer, f)) > 0;)
    image.insert(image.end(), buffer, buffer + n);
  const bool failed = ferror(f) != 0;
  fclose(f);
  if (failed) {
    error = path + ": cannot read";
    return false;
  }
  if (image.size() > largest) {
    error = path + ": corrupt (larger than the " + std::to_string(largest) +
            " bytes of the largest net file)";
    return false;
  }
  if (!Load(image.data(), image.size(), error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

std::vector<uint8_t> Network::Serialize() const {
  std::vector<uint8_t> weights;
  for (const std::vector<int16_t>* table : {&featureWeights, &featureBiases, &outputWeights})
    for (int16_t w : *table) Put16(weights, w);
  Put32(weights, uint32_t(outputBias));
  std::vector<uint8_t> out(kMagic, kMagic + 8);
  for (uint32_t v : {uint32_t(kNnueInputs), uint32_t(hidden), uint32_t(kNnueActivationClippedRelu),
                     uint32_t(kActivationScale), uint32_t(kOutputWeightScale), uint32_t(kEvalScale),
                     uint32_t(weights.size()), 0u})
    Put32(out, v);
  const uint64_t hash = Fnv1a(weights.data(), weights.size());
  Put32(out, uint32_t(hash));
  Put32(out, uint32_t(hash >> 32));
  out.insert(out.end(), weights.begin(), weights.end());
  return out;
}

const Network& DefaultNetwork() {
  static const Network* const net = [] {
    Network* n = new Network;
    std::string error;
    if (!n->Load(kDefaultNetData, kDefaultNetSize, error)) {
      fprintf(stderr, "the built-in net is unreadable: %s\n", error.c_str());
      abort();
    }
    return n;
  }();
  return *net;
}
