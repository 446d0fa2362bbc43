#pragma once
// Files that scripts and screenshots write never land on the saved game: a target is compared
// with each of the store's files (the database, its log and index, its lock file), whether they
// exist yet or not, by real path (symbolic links resolved, dangling ones too) and, for files that
// exist, by identity (a hard link is the same file).
#include <string>
#include <vector>

namespace host {

// The store's files for the database at dbPath, both as named and as their links resolve.
std::vector<std::string> storeFilesOf(const std::string& dbPath);

// The absolute path that writing path would write: every link on the way followed, even when
// its target does not exist yet.
std::string realTarget(const std::string& path);

// The store file that writing path would replace, "" when none.
std::string storeFileAt(const std::string& path, const std::vector<std::string>& storeFiles);

}  // namespace host
