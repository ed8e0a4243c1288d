// The UCI front end: reads commands line by line and runs them.
#pragma once
#include <cstdio>

#include "uci/report_printer.h"

class Engine;

class UciProtocol {
 public:
  enum { kLineSize = 32768 };  // input line buffer; a longer line keeps its first 32767 bytes
  enum { kTokenSize = 1024 };  // a token keeps at most 1023 characters

  Engine& engine;  // the engine the commands drive
  // Prints the reports and answers of the searches this protocol asks for.
  UciReportPrinter printer;

  int lineStart = 0;  // a new line was read: NextToken starts at its beginning
  int readySeen = 0;  // the first isready has been answered
  int ready = 1;      // 0 only while ucinewgame runs
  char line[kLineSize];
  // Why the game position cannot be searched (null when it can): go then answers
  // "bestmove 0000" at once.
  const char* unplayableReason = nullptr;

  explicit UciProtocol(Engine& drivenEngine);
  // Stops a search that reports to this protocol's printer first.
  virtual ~UciProtocol();

  // Runs commands from standard input until its end or `quit`.
  void Loop();
  // Reads the next line of `in` into `line` without its newline; the bytes of a line beyond
  // the buffer are dropped up to the newline. Answers 0 at end of input.
  int ReadLine(FILE* in);
  // The next token of `line`: a word, "" for a separator, or null at the end of the line.
  const char* NextToken();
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

  // Tokenizer state: where NextToken goes on in `line`, and the token it answered last.
  const char* cursor = nullptr;
  char token[kTokenSize];
};

// Ends the process with status 0 (quit, end of input): stops any search, a held one too,
// waits for its bestmove line and its helpers, flushes standard output and leaves through
// _exit. Nothing is destroyed, so no thread ever sees its objects vanish.
[[noreturn]] void ExitProcess(Engine& engine);
