// The UCI front end: reads commands line by line and runs them.
#pragma once
#include <cstdio>

#include "uci/output_sink.h"
#include "uci/report_printer.h"

class Engine;

// Whether a character separates the words of a command line: a blank, a tab or a line end.
bool IsCommandSeparator(char letter);

class UciProtocol {
 public:
  // Input line buffer: a line of more than kLineSize - 1 bytes is refused whole, with a
  // message, and none of its commands runs.
  enum { kLineSize = 32768 };
  enum { kTokenSize = 1024 };  // a token keeps at most 1023 characters

  Engine& engine;  // the engine the commands drive
  // Where every reply goes: standard output, and the developer log while it is on.
  OutputSink output;
  // Prints the reports and answers of the searches this protocol asks for, through output.
  UciReportPrinter printer;

  bool lineStart = false;  // a new line was read: NextToken starts at its beginning
  char line[kLineSize];
  // Why the game position cannot be searched (null when it can): go then answers
  // "bestmove 0000" at once.
  const char* unplayableReason = nullptr;

  explicit UciProtocol(Engine& drivenEngine);
  // Stops a search that reports to this protocol's printer first.
  virtual ~UciProtocol();

  // Runs commands from standard input until its end or `quit`.
  void Loop();
  // Reads the next line of `in` into `line` without its newline, and its length in bytes into
  // `length`; a line too long for the buffer leaves `line` empty. Answers false at end of input.
  bool ReadLine(FILE* in, size_t& length);
  // The next token of `line`: a word, "" for a separator, or null at the end of the line.
  const char* NextToken();
  // The next word of the line, skipping the empty tokens of repeated separators; null at its
  // end.
  const char* NextWord();
  // Drops the rest of the line: a refused command takes its arguments with it.
  void SkipRestOfLine();
  // What NextToken has not read yet of the current line, without reading it.
  const char* RestOfLine() const;

  // Command handlers: each reads its own arguments with NextToken.
  void SetOption();
  void NewGame();
  void PositionCommand();
  void Go();

 private:
  // Runs one command word; answers false when the rest of the line is to be dropped.
  bool Execute(const char* keyword);
  void Debug();
  void IsReady();
  void Register();

  // Tokenizer state: where NextToken goes on in `line`, and the token it answered last.
  const char* cursor = nullptr;
  char token[kTokenSize];
};

// Ends the process with status 0 (quit, end of input): stops any search, a held one too,
// waits for its bestmove line and its helpers, flushes standard output and leaves through
// _exit. Nothing is destroyed, so no thread ever sees its objects vanish.
[[noreturn]] void ExitProcess(Engine& engine);
