/*
 * Gives a test surroundings that clean up after themselves: a folder of its own under /tmp, and an
 * environment variable put back as it was. Both do their undoing in the destructor, so it also
 * happens when a test returns early.
 */
#pragma once
// A temporary folder tree for one test, removed afterwards (write permissions restored
// first, so read-only folders made by a test go too).
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

struct Temp_tree {
  std::filesystem::path root;
  Temp_tree()
  {
    // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char name[] = "/tmp/agro_f_XXXXXX";
    root = ::mkdtemp(name);
  }
  ~Temp_tree()
  {
    std::error_code error;
    // The iterator enters a folder only when it is advanced, so a locked folder gets its
    // permissions back just before it is entered. The error codes keep exceptions out of the
    // destructor.
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, error);
    // The iteration does not visit the root itself.
    std::filesystem::permissions(root, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 error);
    std::filesystem::remove_all(root, error);
  }
  std::string path(const std::string& relative) const { return (root / relative).string(); }
  void write(const std::string& relative, const std::string& text) const
  {
    std::filesystem::create_directories((root / relative).parent_path());
    // Binary mode writes line ends such as "\r\n" exactly as given.
    std::ofstream(root / relative, std::ios::binary) << text;
  }
  static std::string read(const std::string& file)
  {
    std::ifstream strm(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(strm), std::istreambuf_iterator<char>());
  }
};

// Sets an environment variable for the life of the object and restores it afterwards.
struct Scoped_env {
  std::string name;
  std::string old_value;
  bool had_value;
  Scoped_env(const char* i_name, const char* value) : name(i_name)
  {
    const char* old = std::getenv(i_name);
    // Tells a variable that was unset from one that was empty; the destructor removes the first
    // and restores the second.
    had_value = old != nullptr;
    // Copied before the change below, since the pointer from getenv may not survive it.
    if (old) old_value = old;
    if (value)
      ::setenv(i_name, value, 1);
    else
      ::unsetenv(i_name);
  }
  ~Scoped_env()
  {
    if (had_value)
      ::setenv(name.c_str(), old_value.c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }
};
