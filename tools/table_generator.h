// Writes the constant attack tables out as source text, appended to the log file.
#pragma once

// Writes diagonalMask, antidiagMask, firstRankAttacks, fillUpAttacks and aFileAttacks through
// the LogPrint of an output sink of its own, with logging on.
void GenerateAttackTables();
