#pragma once
// A scratch folder under /tmp for one test, removed with everything in it when the test
// ends (permissions a test took away are given back first, and a working folder the test
// entered is left again).
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"

struct Temp_tree {
  std::filesystem::path root;

  Temp_tree()
  {
    char name[] = "/tmp/agro_test_XXXXXX";
    root = ::mkdtemp(name);
  }
  ~Temp_tree()
  {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!old_cwd.empty()) fs::current_path(old_cwd, error);
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, error);
    for (auto it = fs::recursive_directory_iterator(root, error); it != fs::recursive_directory_iterator();
         it.increment(error))
      if (!it->is_symlink(error))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(root, error);
  }
  Temp_tree(const Temp_tree&) = delete;
  Temp_tree& operator=(const Temp_tree&) = delete;

  std::string path(const std::string& relative) const { return (root / relative).string(); }

  // Writes `content` to `relative`, making its folders.
  void write(const std::string& relative, const std::string& content) const
  {
    std::filesystem::create_directories((root / relative).parent_path());
    put_text(root / relative, content);
  }
  void touch(const std::string& relative, const std::string& content = "x") const
  {
    write(relative, content);
  }

  std::string read(const std::string& relative) const { return read_file(path(relative)); }
  static std::string read_file(const std::string& file) { return file_text(file); }

  // The inode number of a file of the tree (0 when it is not there).
  unsigned long long inode(const std::string& relative) const
  {
    struct stat st;
    return ::lstat(path(relative).c_str(), &st) == 0 ? static_cast<unsigned long long>(st.st_ino) : 0;
  }

  // Names in a folder of the tree, hidden ones too, sorted.
  std::vector<std::string> names(const std::string& relative) const
  {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(root / relative))
      out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  // The test's working folder becomes `relative` inside the tree until the tree goes.
  void enter(const std::string& relative)
  {
    if (old_cwd.empty()) old_cwd = std::filesystem::current_path().string();
    std::filesystem::create_directories(root / relative);
    std::filesystem::current_path(root / relative);
  }

 private:
  std::string old_cwd;
};

// Sets (or, with nullptr, removes) an environment variable for one scope of a test.
struct Scoped_env {
  std::string name;
  std::string old_value;
  bool had_value;
  Scoped_env(const char* i_name, const char* value) : name(i_name)
  {
    const char* old = std::getenv(i_name);
    had_value = old != nullptr;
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
  Scoped_env(const Scoped_env&) = delete;
  Scoped_env& operator=(const Scoped_env&) = delete;
};
