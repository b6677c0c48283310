#pragma once
// A numeric locale whose decimal mark is a comma, as a German desktop gives the window
// toolkit, for tests that check numbers are written the same whatever the locale. An
// installed locale serves when there is one; otherwise one is compiled with localedef into
// a private folder once per test program. Where neither works, `active()` is false and the
// test skips that case.
#include <clocale>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/os/process.h"
#include "tests/support/temp_tree.h"

class Comma_decimal_locale {
 public:
  Comma_decimal_locale() : saved_numeric(std::setlocale(LC_NUMERIC, nullptr))
  {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8", "es_ES.UTF-8"})
      if (use(name)) return;
    const std::string& folder = compiled_folder();
    if (folder.empty()) return;
    locpath.emplace("LOCPATH", folder.c_str());
    use("de_DE.UTF-8");
  }
  ~Comma_decimal_locale() { std::setlocale(LC_NUMERIC, saved_numeric.c_str()); }
  Comma_decimal_locale(const Comma_decimal_locale&) = delete;
  Comma_decimal_locale& operator=(const Comma_decimal_locale&) = delete;

  // True while LC_NUMERIC has a decimal comma.
  bool active() const { return is_active; }

 private:
  bool use(const char* name)
  {
    if (!std::setlocale(LC_NUMERIC, name)) return false;
    if (std::localeconv()->decimal_point == std::string(",")) return is_active = true;
    std::setlocale(LC_NUMERIC, saved_numeric.c_str());
    return false;
  }

  // A folder holding "de_DE.UTF-8" compiled from the system's locale sources, or "" when
  // localedef or the sources are missing.
  static const std::string& compiled_folder()
  {
    static Temp_tree tree;
    static const std::string folder = [] {
      const std::string target = tree.path("de_DE.UTF-8");
      // Debian's locale sources draw warnings: "-c" writes the locale all the same, and
      // success is judged by the files it wrote.
      platform::run_process({"localedef", "-c", "-i", "de_DE", "-f", "UTF-8", target});
      return std::filesystem::exists(target + "/LC_NUMERIC") ? tree.root.string() : std::string();
    }();
    return folder;
  }

  std::string saved_numeric;
  std::optional<Scoped_env> locpath;
  bool is_active = false;
};
