/*
 * Passes the arguments after the program name to runProgram and returns its status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "host/program.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return host::runProgram(args, std::cout, std::cerr);
}
