// The subcommands of ssptool. Each takes the arguments after its name and returns the
// process exit status; errors are one line on stderr.
#pragma once

int CommandDump(int Argc, char** Argv);
int CommandPack(int Argc, char** Argv);
int CommandMake(int Argc, char** Argv);
int CommandRender(int Argc, char** Argv);
int CommandTransition(int Argc, char** Argv);
int CommandInstall(int Argc, char** Argv);
