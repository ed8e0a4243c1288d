// The evaluation's fixed numbers: the scores that are not parameters (those, which the tuner
// moves, are the lines of eval/param_list.h). Centipawns unless said otherwise.
#pragma once

// Piece values by piece type, kPawn..kKing (0 and 7 hold no piece): round numbers, apart from
// the evaluation's tuned material, for the static exchange evaluation, the capture order and
// quiescence's delta test. The king's is beyond any exchange.
inline constexpr int kPieceValue[8] = {0, 100, 300, 300, 500, 900, 999999, 0};

// Lazy-exit margins: the evaluation stops once the cheap terms lie kLazyMarginEarly outside
// the window, or once the positional groups so far lie kLazyMarginGroup outside it.
constexpr int kLazyMarginEarly = 320;
constexpr int kLazyMarginGroup = 120;

// Scale of a king's attack record by the number of attackers 0..7, in 128ths.
inline constexpr int kAttackerScale[8] = {0, 0, 64, 85, 96, 102, 106, 128};

// Minor piece against pawns: the endgame value for the owner of the lone minor, by the other
// side's pawn count 1..3.
inline constexpr int kMinorVsPawnsScore[2][4] = {
    {0, 90, -10, -30},  // knight
    {0, 90, 90, 10},    // bishop
};

// King and pawn against king, for the pawn's owner: the pawn when no sign of a win is seen,
// added for each sign of a win, and added for each rank of the pawn once a sign is seen.
constexpr int kKpkPawnScore = 100;
constexpr int kKpkWinScore = 600;
constexpr int kKpkRankScore = 20;
