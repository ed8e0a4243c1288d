// Subcommands of quorvin-tools. Each gets the arguments after its name and returns the
// exit status: 0 on success, 2 for a bad argument (after a one-line message on stderr).
#pragma once

int CmdShow(int argc, char** argv);
int CmdGenTables(int argc, char** argv);
int CmdDumpPst(int argc, char** argv);
int CmdDumpParam(int argc, char** argv);
int CmdPerft(int argc, char** argv);
int CmdDivide(int argc, char** argv);
int CmdEval(int argc, char** argv);
int CmdBench(int argc, char** argv);
int CmdDatagen(int argc, char** argv);
int CmdConvert(int argc, char** argv);
int CmdTune(int argc, char** argv);
int CmdTrain(int argc, char** argv);
int CmdWdlFit(int argc, char** argv);
