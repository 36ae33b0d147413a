// The program's own command-line options and its start on the desktop, before Qt starts.
#pragma once

// Handles --help, --version, checks the values of --seed and --snapshot and refuses unknown
// "--" options (the exit code, or -1 to go on); --print and --snapshot run off the screen and
// unattended. Picks the display platform and makes SIGTERM and SIGHUP end the session
// through the windows.
int Win16ProgramOptions(int argc, char** argv);
