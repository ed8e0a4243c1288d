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

CHashTable::CHashTable() : buckets(0), entries(nullptr), block(nullptr), age(0), clears(0) {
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
      entries = tablaReserva;
      for (CEntradaHash& e : tablaReserva) e.Escribe(0, 0, 0);
      buckets = 1;
      break;
    }
  }
  clears.fetch_add(1, std::memory_order_relaxed);
  age = 0;
  return Megabytes();
}

int CHashTable::Clear() {
  // Zeroing in place has the effect of a new allocation of the same size and cannot fail.
  const size_t n = size_t(buckets) * 4;
  for (size_t i = 0; i < n; i++) entries[i].Escribe(0, 0, 0);
  clears.fetch_add(1, std::memory_order_relaxed);
  age = 0;
  return Megabytes();
}

void CHashTable::NewSearch() {
  const int a = age.load(std::memory_order_relaxed);
  age.store(a + 1 < 7 ? a + 1 : 1, std::memory_order_relaxed);
}

// Finds the entry of key in its bucket, or claims one for it: an entry of an earlier search
// (or an empty one) before any of the current search, and among those the shallowest, the
// lowest slot on a tie. visto receives what the chosen entry holds. Returns null when the
// chosen entry is entry 0 of bucket 0 (which never carries data).
CEntradaHash* CHashTable::Slot(u64 key, CContenidoHash& visto) {
  const uint64_t b = key % uint64_t(buckets);
  CEntradaHash* e = entries + b * 4;
  CContenidoHash c[4];
  for (int i = 0; i < 4; i++) {
    c[i] = e[i].Lee();
    if (c[i].key == key) {
      visto = c[i];
      return (b == 0 && i == 0) ? nullptr : &e[i];
    }
  }
  const u32 actual = u32(age.load(std::memory_order_relaxed));
  int victima = 0;
  u32 peor = ~0u;
  for (int i = 0; i < 4; i++) {
    // Current entries rank above all others; within each group the depth decides.
    const u32 valor = ((c[i].data >> 28) == actual ? 0x100u : 0u) | ((c[i].data >> 20) & 0xFFu);
    if (valor < peor) {
      victima = i;
      peor = valor;
    }
  }
  e[victima].Escribe(key, 0, 0);
  visto = {key, 0, 0};
  if (b == 0 && victima == 0) return nullptr;
  return &e[victima];
}

void CHashTable::Probe(u64 key, u32& data, u32& move) {
  CContenidoHash c;
  if (!Slot(key, c)) return;
  data = c.data & 0x0FFFFFFFu;
  move = c.move;
}

void CHashTable::Store(u64 key, u32 data, u32 move) {
  CContenidoHash c;
  CEntradaHash* e = Slot(key, c);
  if (!e) return;
  const u32 actual = u32(age.load(std::memory_order_relaxed));
  e->Escribe(key, (data & 0x0FFC0000u) >= (c.data & 0x0FFC0000u) ? data | actual << 28 : c.data, move);
}

CKillers::CKillers() : killers(), killerToggle(0), clearsSeen(0) {}

void CKillers::FollowClears(const CHashTable& table) {
  const u32 c = table.clears.load(std::memory_order_relaxed);
  if (c == clearsSeen) return;
  std::memset(killers, 0, sizeof killers);
  clearsSeen = c;
}

void CKillers::StoreKiller(int level, int side, u32 move) {
  QCHECK(level >= 0 && level < KILLER_LEVELS && (side == 0 || side == 1),
         "void CKillers::StoreKiller(int, int, u32)");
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
  const u32 actual = u32(age.load(std::memory_order_relaxed));
  for (int i = 0; i < n; i++) {
    const u32 data = entries[i].Lee().data;
    if (data != 0 && data >> 28 == actual) llenas++;
  }
  return n > 0 ? llenas * 1000 / n : 0;
}
