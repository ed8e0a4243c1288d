#include "search/hash.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "board/checks.h"

namespace {
// Used only when not even the smallest table can be allocated: one bucket, which keeps
// Probe and Store safe (everything lands in bucket 0 and is hardly cached).
alignas(64) CEntradaHash tablaReserva[4 + 8];

int Clamp(int megabytes) {
  if (megabytes < HASH_MIN_MB) return HASH_MIN_MB;
  if (megabytes > HASH_MAX_MB) return HASH_MAX_MB;
  return megabytes;
}
}  // namespace

int CHashTable::BucketsFor(int megabytes) {
  uint64_t n = uint64_t(Clamp(megabytes)) * 16384;  // megabytes * 2^20 / 64, at most 2^27
  return int(n >= 65536 ? n - 1 : 65535);
}

CHashTable::CHashTable() : buckets(0), entries(nullptr), block(nullptr), killerToggle(0), age(0) {
  Resize(HASH_DEFAULT_MB);
}

int CHashTable::Megabytes() const { return block ? int((uint64_t(buckets) + 1) / 16384) : 0; }

bool CHashTable::Allocate(int nbuckets) {
  uint64_t bytes = (uint64_t(nbuckets) * 4 + 8) * sizeof(CEntradaHash);
  if (bytes > SIZE_MAX) return false;
  void* p = std::calloc(size_t(bytes), 1);  // zeroed
  if (!p) return false;
  block = p;
  uintptr_t a = (reinterpret_cast<uintptr_t>(p) + 63) & ~uintptr_t(63);
  entries = reinterpret_cast<CEntradaHash*>(a);
  buckets = nbuckets;
  return true;
}

int CHashTable::Resize(int megabytes) {
  int mb = Clamp(megabytes);
  int anterior = Megabytes();
  std::free(block);
  block = nullptr;
  for (int m = mb;; m /= 2) {
    if (m < HASH_MIN_MB) m = HASH_MIN_MB;
    if (Allocate(BucketsFor(m))) break;
    if (m == HASH_MIN_MB) {
      if (anterior > HASH_MIN_MB && Allocate(BucketsFor(anterior))) break;
      std::memset(tablaReserva, 0, sizeof tablaReserva);
      entries = tablaReserva;
      buckets = 1;
      break;
    }
  }
  std::memset(killers, 0, sizeof killers);
  age = 0;
  return Megabytes();
}

int CHashTable::Clear() {
  // Zeroing in place has the effect of a new allocation of the same size and cannot fail.
  std::memset(entries, 0, size_t(buckets) * 4 * sizeof(CEntradaHash));
  std::memset(killers, 0, sizeof killers);
  age = 0;
  return Megabytes();
}

void CHashTable::NewSearch() { age = age + 1 < 7 ? age + 1 : 1; }

// Finds the entry of key in its bucket, or claims the oldest entry not written in this
// search. Returns null when the bucket is full of current entries, or when the claimed
// entry is entry 0 of bucket 0 (which never carries data).
CEntradaHash* CHashTable::Slot(u64 key) {
  uint64_t b = key % uint64_t(buckets);
  CEntradaHash* e = entries + b * 4;
  for (int i = 0; i < 4; i++)
    if (e[i].key == key) return (b == 0 && i == 0) ? nullptr : &e[i];
  int victima = -1;
  u32 mejor = 0;
  for (int i = 0; i < 4; i++) {
    u32 a = e[i].data >> 28;
    if (int(a) == age) continue;
    if (victima < 0 || a > mejor) {
      victima = i;
      mejor = a;
    }
  }
  if (victima < 0) return nullptr;
  e[victima].key = key;
  e[victima].data = 0;
  e[victima].move = 0;
  if (b == 0 && victima == 0) return nullptr;
  return &e[victima];
}

void CHashTable::Probe(u64 key, u32& data, u32& move) {
  CEntradaHash* e = Slot(key);
  if (!e) return;
  data = e->data & 0x0FFFFFFFu;
  move = e->move;
}

void CHashTable::Store(u64 key, u32 data, u32 move) {
  CEntradaHash* e = Slot(key);
  if (!e) return;
  e->key = key;
  e->move = move;
  if ((data & 0x0FFC0000u) >= (e->data & 0x0FFC0000u)) e->data = data | (u32(age) << 28);
}

void CHashTable::StoreKiller(int level, int side, u32 move) {
  QCHECK(level >= 0 && level < KILLER_LEVELS && (side == 0 || side == 1),
         "void CHashTable::StoreKiller(int, int, u32)");
  int m = int(move & 0x7FFFFFu);
  int* k = killers[level][side];
  if (m == k[0] || m == k[1]) return;
  killerToggle += 1;
  if (killerToggle < 0 || killerToggle > 1) killerToggle = 0;
  k[killerToggle] = m;
}

int CHashTable::HashFull() const {
  const int n = buckets * 4 < 1000 ? buckets * 4 : 1000;
  int llenas = 0;
  for (int i = 0; i < n; i++)
    if (entries[i].data != 0 && int(entries[i].data >> 28) == age) llenas++;
  return n > 0 ? llenas * 1000 / n : 0;
}
