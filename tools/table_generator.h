// Writes the constant attack tables out as source text, appended to the log file.
#pragma once

// Switches logging on, writes diagonalMask, antidiagMask, firstRankAttacks, fillUpAttacks
// and aFileAttacks through LogPrint, then switches logging off whatever it was before.
void GenerateAttackTables();
