// Basic codes shared by the whole engine: integer types, colours, piece types, the move word.
#pragma once
#include <cstdint>

typedef uint64_t u64;
typedef uint32_t u32;
typedef uint16_t u16;
typedef uint8_t u8;

enum { blanco = 0, negro = 1, ninguno = 2 };
enum { ninguna = 0, peon = 1, caballo = 2, alfil = 3, torre = 4, dama = 5, rey = 6 };

// Capacity of every move list (board list and picker list), terminating 0 included.
// The bound is argued where the list is filled (search/sort.h).
enum { MAXJUGADAS = 417 };

// A move in one 32-bit word. Two words are the same move when their low 23 bits are equal.
struct CDesglose {
  u32 desde : 6;
  u32 hasta : 6;
  u32 corona : 3;
  u32 alpaso : 1;
  u32 captura : 3;
  u32 jaque : 1;
  u32 Pieza : 3;
  u32 peso : 9;
};

struct CJugada {
  union {
    u32 ms;
    CDesglose desglose;
  };
  CJugada() : ms(0) {}
  CJugada(u32 w) : ms(w) {}
  operator u32() const { return ms; }
};
static_assert(sizeof(CJugada) == 4, "a move is one 32-bit word");
