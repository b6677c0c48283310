// Layouts from every record form: what is copied and what is derived.
#include "wren/jiv/layout.h"

#include <gtest/gtest.h>

#include "phrases.h"
#include "platform/os/text_compare.h"

namespace {

// Holds only what differs between the record forms. The other fields are the same in each case and
// are compared with fixed values in check.
struct Expect {
  int page, rows, cols;
  std::string caption;
  std::uint32_t activate_key;
};

void check(const JIV_layout& l, const Expect& e, const char* form)
{
  EXPECT_EQ(l.control_ID, 700) << form;
  EXPECT_EQ(l.dimensions.row, 3) << form;
  EXPECT_EQ(l.dimensions.col, 4) << form;
  EXPECT_EQ(l.dimensions.page, e.page) << form;
  EXPECT_EQ(l.dimensions.rows, e.rows) << form;
  EXPECT_EQ(l.dimensions.cols, e.cols) << form;
  EXPECT_EQ(l.caption, e.caption) << form;
  // Compares the characters, since help_label is a plain pointer and comparing it directly would
  // compare addresses.
  EXPECT_STREQ(l.help_label, "crop\\general.htm") << form;
  EXPECT_EQ(l.get_styles(), 0x10u) << form;
  EXPECT_EQ(l.get_activate_key(), e.activate_key) << form;
  EXPECT_EQ(l.get_control_ID(), 700) << form;
}

class Layouts : public ::testing::Test {
 protected:
  // The text compare mode is shared by the whole program, so it is put back after each test and
  // does not leak into the next.
  void TearDown() override { platform::reset_text_compare_mode(); }
  // Phrase 1 has four letters; the table ends after it.
  Test_phrases phrases{{"Sand"}};
};

TEST_F(Layouts, EveryRecordFormCopiesItsFieldsAndDerivesTheRest)
{
  const char* help = "crop\\general.htm";
  check(JIV_layout(JIV_static_layout{700, 2, 3, 4, 5, 6, "Clay", help, 0x10, 77}), {2, 5, 6, "Clay", 77},
        "static");
  // A dialog record has neither a page nor an activate key, and both become 0.
  check(JIV_layout(JIV_dialog_layout{700, 3, 4, 5, 6, "Crop", help, 0x10}), {0, 5, 6, "Crop", 0}, "dialog");
  check(JIV_layout(JIV_static_one_row_layout{700, 2, 3, 4, 6, "Clay", help, 0x10, 77}), {2, 1, 6, "Clay", 77},
        "one row");
  // Without rows and columns the layout gets one row and a column for each character of the
  // caption, 4 for "Clay". The negative page is kept as it is.
  check(JIV_layout(JIV_static_no_rows_cols_layout{700, -2, 3, 4, "Clay", help, 0x10, 77}),
        {-2, 1, 4, "Clay", 77}, "no rows and columns, four letters");
  // A toggle gets five columns more than its caption has characters: 4 + 5 = 9.
  check(JIV_layout(JIV_static_no_rows_cols_toggle_layout{700, 2, 3, 4, "Clay", help, 0x10, 77}),
        {2, 1, 9, "Clay", 77}, "toggle");
  // With a null caption there is no length to go by: the width is then 20 columns and the caption
  // an empty string.
  check(JIV_layout(JIV_static_no_rows_cols_toggle_layout{700, 2, 3, 4, nullptr, help, 0x10, 77}),
        {2, 1, 20, "", 77}, "toggle without caption");
  check(JIV_layout(JIV_static_edit_layout{700, 2, 3, 4, 6, help, 0x10, 77}), {2, 1, 6, "", 77}, "edit");
  check(JIV_layout(JIV_static_no_caption_layout{700, 2, 3, 4, 5, 6, help, 0x10, 77}), {2, 5, 6, "", 77},
        "no caption");
  // A record with neither a caption nor columns gets a fixed width of 10.
  check(JIV_layout(JIV_static_no_rows_cols_caption_layout{700, 2, 3, 4, help, 0x10, 77}), {2, 1, 10, "", 77},
        "no rows, columns or caption");
  // Here the record holds a phrase number in place of a text, and phrase 1 reads "Sand". Any width
  // derived from the caption follows the looked-up text, not the number.
  check(JIV_layout(JIV_static_layout_translating{700, 2, 3, 4, 5, 6, 1, help, 0x10, 77}),
        {2, 5, 6, "Sand", 77}, "static, translating");
  check(JIV_layout(JIV_dialog_layout_translating{700, 3, 4, 5, 6, 1, help, 0x10}), {0, 5, 6, "Sand", 0},
        "dialog, translating");
  check(JIV_layout(JIV_static_one_row_layout_translating{700, 2, 3, 4, 6, 1, help, 0x10, 77}),
        {2, 1, 6, "Sand", 77}, "one row, translating");
  check(JIV_layout(JIV_static_no_rows_cols_layout_translating{700, 2, 3, 4, 1, help, 0x10, 77}),
        {2, 1, 4, "Sand", 77}, "no rows and columns, translating");
  check(JIV_layout(JIV_static_no_rows_cols_toggle_layout_translating{700, 2, 3, 4, 1, help, 0x10, 77}),
        {2, 1, 9, "Sand", 77}, "toggle, translating four letters");
  check(JIV_layout(700, 2, 3, 4, 5, 6, 1, help, 0x10, 77), {2, 5, 6, "Sand", 77}, "values, phrase");
  check(JIV_layout(700, 2, 3, 4, 5, 6, "Clay", help, 0x10, 77), {2, 5, 6, "Clay", 77}, "values, text");
  check(JIV_layout(700, 2, 3, 4, 5, 6, static_cast<const char*>(nullptr), help, 0x10, 77), {2, 5, 6, "", 77},
        "values, no text");
}

TEST_F(Layouts, AMissingPhraseReadsQuestionMarksAndSizesByThem)
{
  // The table ends after phrase 1, so 99 has no text and reads as three question marks. A toggle
  // then gets 3 + 5 = 8 columns.
  EXPECT_EQ(JIV_layout(JIV_static_layout_translating{700, 1, 0, 0, 1, 1, 99, nullptr, 0, 0}).caption, "???");
  EXPECT_EQ(JIV_layout(JIV_static_no_rows_cols_toggle_layout_translating{700, 1, 0, 0, 99, nullptr, 0, 0})
                .dimensions.cols,
            8);
  // A null help label stays null and is not turned into an empty string, so code that reads it
  // must expect both.
  EXPECT_EQ(JIV_layout(JIV_static_edit_layout{700, 1, 0, 0, 5, nullptr, 0, 0}).help_label, nullptr);
}

TEST(LayoutCaptions, LengthsCountCharactersNotBytes)
{
  EXPECT_EQ(JIV_caption_length("Clay"), 4);
  // The degree sign takes two bytes in UTF-8, so three bytes make two characters. The literal is
  // split because "C" is a hexadecimal digit and would otherwise be read as part of the escape
  // before it.
  EXPECT_EQ(JIV_caption_length("\xC2\xB0"
                               "C"),
            2);
  EXPECT_EQ(JIV_caption_length(""), 0);
  // The derived width must count characters too: this caption has five bytes but gets 4 columns.
  EXPECT_EQ(
      JIV_layout(JIV_static_no_rows_cols_layout{700, 1, 0, 0, "K\xC3\xB6ln", nullptr, 0, 0}).dimensions.cols,
      4);
}

}  // namespace
