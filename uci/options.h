// The UCI options: one table, which the uci command prints and setoption reads.
#pragma once

class OutputSink;

// The option lines of the uci reply, one per option of the table, in its order.
void PrintOptions(const OutputSink& out);
