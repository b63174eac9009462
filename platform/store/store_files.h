#pragma once
// The store's files on disk: its folder, its header, and moving a damaged one aside.

#include <string>

namespace sd::store_files {

// What is wrong with `dir` as the store's folder, after creating it when missing; empty when
// it is usable.
std::string folder_problem(const std::string& dir);

// What in the header of the database file at `path` this program could never have written
// (a file format from a newer sqlite, or noise where the version bytes are); empty when the
// header is plausible, the file is missing or empty, or it is no database at all (sqlite
// itself says so then).
std::string header_problem(const std::string& path);

// Moves the store file and its side files to the first free `<path>.damaged-N`.
bool move_aside(const std::string& path, std::string* aside, std::string* error);

std::string errno_text(int err);

}  // namespace sd::store_files
