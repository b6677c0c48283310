#pragma once
// The suite's phrase table, loaded from the build's suite tree and installed as the program's
// table for as long as the object lives, as the main program runs (loading it also makes key
// comparison ignore letter case); the previous table and the exact comparison mode come back
// after.
#include <gtest/gtest.h>

#include "platform/os/text_compare.h"
#include "wren/translator.h"

class Suite_phrases {
 public:
  Suite_phrases()
  {
    if (phrases.good()) common_translator = &phrases;
  }
  ~Suite_phrases()
  {
    common_translator = previous;
    platform::reset_text_compare_mode();
  }
  Suite_phrases(const Suite_phrases&) = delete;
  Suite_phrases& operator=(const Suite_phrases&) = delete;

  bool good() const { return phrases.good(); }
  WREN_translator_class& table() { return phrases; }

 private:
  WREN_translator_class* previous = common_translator;
  WREN_translator_class phrases{"en", "PARAMS", AGRO_SUITE_DIR "/agrotope/lexicon_ag.lng", 903};
};

// A test fixture with the suite's phrase table installed.
class With_suite_phrases : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(suite_phrases.good()); }

  Suite_phrases suite_phrases;
};
