#pragma once
// Buttons that stand for a file or a folder:
// - JIV_file_button: a push button whose caption is a bound file name; a click lets the
//   user choose another file in the file requester.
// - JIV_directory_button: a push button that shows the current simulation's output folder
//   in the file manager (through file_services.explore_output_folder, file_bar.h).
// - JIV::View_file_button: an owner-drawn button that shows whether an output file exists
//   and is not older than a given date (a red, yellow or green face) and opens the file,
//   with the desktop's viewer or a given program.
// - JIV::View_dir_button: an owner-drawn button that shows whether a folder exists (a
//   folder with a red or green lamp) and opens it in the file manager.
//
// The view buttons judge their file or folder at every drawing, so they follow the disk
// whenever they repaint; a file or folder that does not exist makes their click do
// nothing. Programs are started from an argument vector through the program's launcher
// (platform::ui::launcher(), which tests fake) and nothing waits for them; a program that
// cannot be started is not reported. Every click then goes on to the dialog as the
// command of the button's id.
#include <cstdint>
#include <functional>
#include <string>

#include "wren/datetime/date_time.h"
#include "wren/file_sys/file_name.h"
#include "wren/jiv/button.h"
#include "wren/jiv/file_bar.h"

class JIV_file_button : public JIV_button {
 public:
  // Takes the template's push button; the layout's styles are read as the file bar's
  // (file_bar.h): 0x20000000 keeps a chosen file's full path, and the whole word, with
  // OFN_NOCHANGEDIR or-ed in, gives the requester's flags.
  JIV_file_button(WREN::File_name& filename, JIV_form_dialog* parent_form, const JIV_layout& layout);

  // The caption rule, then update().
  void SetupWindow() override;
  // The caption becomes the file name.
  void update() override;
  // The file requester on the name, titled by the layout's caption. When the user chose a
  // file: one lying directly in the names' folder keeps only its name (unless style
  // 0x20000000), the form is marked modified and the caption shows the new name.
  // Cancelled: nothing changes.
  void clicked() override;

  WREN::File_name& filename;
  // The folder relative names are read from: the folder of the document that names them.
  // Unset, or answering an empty text: the working folder.
  std::function<std::string()> names_folder;
};

class JIV_directory_button : public JIV_button {
 public:
  // Takes the template's push button; keeps the folder name for the dialog's use (the
  // click does not read it).
  JIV_directory_button(std::string& directory_name, JIV_form_dialog* parent_form, const JIV_layout& layout);

  // Asks the program to show the current simulation's output folder; nothing when the
  // program offers no such service.
  void clicked() override;

  std::string& directory_name;
};

namespace JIV {

class View_file_button : public JIV_button {
 public:
  enum File_status { doesnot_exist = 0, out_of_date = 1, good = 2 };

  // Takes an owner-drawn template control. A click opens the file with the desktop's
  // viewer for its type.
  View_file_button(WREN::File_name& file_to_view, const WREN::Date_time& good_date,
                   JIV_form_dialog* parent_form, const JIV_layout& layout);
  // A click starts `viewer_executable` with the file's name as its one argument.
  View_file_button(const WREN::File_name& viewer_executable, WREN::File_name& file_to_view,
                   const WREN::Date_time& good_date, JIV_form_dialog* parent_form, const JIV_layout& layout);

  // With style 0x100 always good. Otherwise doesnot_exist when the file is missing;
  // out_of_date when it was last written before good_date (File_name::get_date_time);
  // good when at or after it.
  virtual File_status determine_file_status() const;
  // When the file exists, opens it (see the constructors); otherwise nothing.
  void clicked() override;
  // Into the rectangle widened by 4 pixels to the right: the status face 1213 (missing),
  // 1215 (out of date) or 1217 (good) over all of it, the caption in a heavy face from 30 %
  // of the width, vertically centred, and the focus rectangle when focused.
  void ODADrawEntire(JIV_draw_item& item) override;

  WREN::File_name& file_to_view;
  WREN::Date_time good_date;
  WREN::File_name viewer_executable;  // empty: the desktop's viewer
};

class View_dir_button : public JIV_button {
 public:
  // A folder is never out of date: only doesnot_exist or good.
  enum Dir_status { doesnot_exist = 0, out_of_date = 1, good = 2 };

  // Takes an owner-drawn template control.
  View_dir_button(WREN::Directory_name& dir_to_view, JIV_form_dialog* parent_form, const JIV_layout& layout);

  virtual Dir_status determine_dir_status() const;
  // When the folder exists, opens it in the file manager (explore, file_bar.h).
  void clicked() override;
  // Into the rectangle widened by 4 pixels to the right: a square folder picture as high
  // as the button at its left, with a red lamp (1283) when the folder is missing and a
  // green one (1287) when it exists; the caption as on the view file button; the focus
  // rectangle when focused.
  void ODADrawEntire(JIV_draw_item& item) override;

  WREN::Directory_name& dir_to_view;
};

}  // namespace JIV
