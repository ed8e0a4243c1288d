// The "go perft N" command: the legal move paths of the game position, per root move.
#pragma once

class UciProtocol;

// When the rest of the go line starts with "perft", reads the depth, prints one "move: count"
// line per legal root move, a blank line, "Nodes searched: N" and a blank line, and answers
// true; otherwise reads nothing and answers false. A depth outside 1..kMaxPerftGo is
// answered with an info string and no count. Any running search is stopped first.
enum { kMaxPerftGo = 8 };
bool GoPerft(UciProtocol& uci);
