#pragma once
// A small phrase table for one test: phrases 1 .. n with the given English texts (empty:
// no text), installed as the program's table for the lifetime of the object.
#include <memory>
#include <string>
#include <vector>

#include "../../support/temp_tree.h"
#include "wren/translator.h"

class Test_phrases {
 public:
  explicit Test_phrases(const std::vector<std::string>& texts)
  {
    std::string file = "LINGVO, lingvoj\nen English\n*/\n";
    for (size_t i = 0; i < texts.size(); ++i) {
      file += "/* " + std::to_string(i + 1) + "\nx PARAMS\n";
      if (!texts[i].empty()) file += "en " + texts[i] + "\n";
      file += "*/\n";
    }
    tree_.write("test.lng", file);
    table_ = std::make_unique<WREN_translator_class>("en", "PARAMS", tree_.path("test.lng").c_str(),
                                                     static_cast<int>(texts.size()) + 1);
    common_translator = table_.get();
  }
  ~Test_phrases() { common_translator = nullptr; }

 private:
  Temp_tree tree_;
  std::unique_ptr<WREN_translator_class> table_;
};
