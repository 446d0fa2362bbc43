#pragma once
// What a saved game must show after any kill: the balance table all there with its values or not
// begun, the first install all there, and no batch half on disk.
#include <map>
#include <string>
#include <utility>

namespace killtest {

// key -> (type, value as the store prints it)
using Store = std::map<std::string, std::pair<std::string, std::string>>;

// The saved game at path as the next launch opens it.
Store readStore(const std::string& path);

// Every key of the first install and of the balance table, with the values of a fresh install
// (reference: what a whole first launch left).
void expectFirstInstall(const Store& s, const Store& reference, const std::string& when);

// Whatever part of the save exists is whole: the table behind its guard, the install behind its
// flag, the day's flags with the day, a mission with its target, prize and sentence, and each
// peak-only counter with the value it last counted.
void expectWholeBatches(const Store& s, const Store& reference, const std::string& when);

}  // namespace killtest
