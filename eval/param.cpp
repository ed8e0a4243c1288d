// The table of the parameters' names and values, in list order.
#include "eval/param.h"

const Param kParams[kParamCount] = {
#define EVAL_PARAM(name, value) {#name, value},
#include "eval/param_list.h"
#undef EVAL_PARAM
};

namespace {

// A family of the list, read as its first member plus an offset: its members stand together,
// in order.
constexpr bool IsFamily(int first, int last, int size) { return last - first == size - 1; }

static_assert(IsFamily(kPawnMg, kQueenEg, 10), "material: Mg and Eg of pawn..queen");
static_assert(IsFamily(kUnstoppablePassedPawnRank2Eg, kUnstoppablePassedPawnRank7Eg, 6), "");
static_assert(IsFamily(kConnectedPassedPawnRank1Mg, kConnectedPassedPawnRank8Mg, 8), "");
static_assert(IsFamily(kConnectedPassedPawnRank1Eg, kConnectedPassedPawnRank8Eg, 8), "");
static_assert(IsFamily(kPassedPawnRank1Mg, kPassedPawnRank8Mg, 8), "");
static_assert(IsFamily(kPassedPawnRank1Eg, kPassedPawnRank8Eg, 8), "");
static_assert(IsFamily(kAttackWeightKnight, kAttackWeightPawn, 5), "king attackers");
static_assert(IsFamily(kKnightMobility0Mg, kKnightMobility8Mg, 9), "");
static_assert(IsFamily(kKnightMobility0Eg, kKnightMobility8Eg, 9), "");
static_assert(IsFamily(kBishopMobility0Mg, kBishopMobility13Mg, 14), "");
static_assert(IsFamily(kBishopMobility0Eg, kBishopMobility13Eg, 14), "");
static_assert(IsFamily(kRookMobility0Mg, kRookMobility14Mg, 15), "");
static_assert(IsFamily(kRookMobility0Eg, kRookMobility14Eg, 15), "");
static_assert(IsFamily(kQueenMobility0Mg, kQueenMobility27Mg, 28), "");
static_assert(IsFamily(kQueenMobility0Eg, kQueenMobility27Eg, 28), "");

}  // namespace
