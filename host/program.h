#pragma once
// The munchmill program: the window, a scripted session or a timed headless run of the game.
#include <iosfwd>
#include <string>
#include <vector>

namespace host {

// args without the program name. Returns the exit status.
int runProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace host
