#pragma once
// A small store of keys with default values, kept in one text file of the user's data
// folder: what the suite would write under the Windows registry's classes root (its
// file-type entries). Keys are paths of names joined by "\", found ignoring letter case, as
// the registry finds them. Setting a value creates the key and the keys above it; a key is
// deleted only when it has no sub-keys, as on Windows NT. Every change reads the file,
// changes it and replaces it whole, so another program's entries are kept.
//
// The file holds one key a line: the key, then a tab and its value when it has one.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Registry_store {
 public:
  // The store in the file `path`; nothing is read or made yet.
  explicit Registry_store(std::string path);

  // $XDG_DATA_HOME/agrotope/registry.txt, or ~/.local/share/agrotope/registry.txt; empty
  // when neither folder is known.
  static std::string default_path();

  // Sets the default value of `key`, creating it and the keys above it when missing. False,
  // with error() saying why, for a key or value that cannot be stored (an empty name, a line
  // end or tab in it), a damaged file or a file that cannot be written.
  bool set_value(std::string_view key, std::string_view value);
  // Removes `key`. False when it is missing, has sub-keys, or the file cannot be read or
  // written (error() says which).
  bool delete_key(std::string_view key);

  // The key's default value; nothing when the key is missing or has no value.
  std::optional<std::string> value(std::string_view key) const;
  bool has_key(std::string_view key) const;
  // Every key, in the order they were created.
  std::vector<std::string> keys() const;

  const std::string& path() const { return file; }
  const std::string& error() const { return message; }
  // What the last read or change had to tell the user, naming the file: a save of the store
  // that did not finish, which was settled before the store was read (a file it left cut
  // short is completed first, never read as the store). Empty when there is nothing to tell.
  const std::string& notice() const { return told; }

 private:
  struct Entry {
    std::string key;
    std::optional<std::string> value;
  };
  bool load(std::vector<Entry>& entries) const;
  bool save(const std::vector<Entry>& entries);

  std::string file;
  mutable std::string message;
  mutable std::string told;
};

}  // namespace platform
