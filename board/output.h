// Output to the controller and to the log file.
#pragma once

extern int logEnabled;

#if QUORVIN_TOOLS
// The developer log file; a relative path on this platform, used as it is.
extern const char* const kLogPath;
#endif

// Formats, writes to standard output in one piece and flushes; copies to the log when enabled.
void Print(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Appends to the log file when logging is enabled; otherwise does nothing.
void LogPrint(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
