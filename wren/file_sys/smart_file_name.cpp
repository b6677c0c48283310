/*
 * Makes folder paths level by level, ignoring failures, and builds file names that carry their own
 * file type, falling back on the name's extension when there is none.
 */
#include "wren/file_sys/smart_file_name.h"

#include <filesystem>
#include <system_error>

#include "platform/os/path_map.h"

namespace WREN {

namespace {

void make_folder(const std::string& text)
{
  std::error_code ec;
  std::filesystem::create_directory(platform::resolve_path(text), ec);
}

}  // namespace

bool Smart_directory_name::create() const
{
  const std::string& text = *this;
  // create_directory makes one level only, so parents go first: "runs/maize/out" tries "runs",
  // "runs/maize", then the whole text.
  for (std::size_t i = 0; i < text.size(); ++i)
    if ((text[i] == '\\' || text[i] == '/') && i > 0) make_folder(text.substr(0, i));
  if (!text.empty() && text != "noname") make_folder(text);
  return true;
}

Filtered_file_name::Filtered_file_name(const char* name, const char* extension, const char* description,
                                       const char* filter)
    : Smart_file_name(std::string(name ? name : ""))
{
  set_ext(extension);
  if (description || filter) {
    // ".SIM" and "SIM" both give the type "SIM" and, without a filter, "*.SIM".
    const std::string ext = extension ? (extension[0] == '.' ? extension + 1 : extension) : "";
    const std::string wildcard = filter ? filter : "*." + ext;
    add_file_type(ext.c_str(), description ? description : "", wildcard.c_str());
  }
}

Filtered_file_name& Filtered_file_name::operator=(const Filtered_file_name& other)
{
  // set appends to the types already here, so self-assignment must not reach it.
  if (this != &other) set(other, true);
  return *this;
}

std::string Filtered_file_name::get_preferred_extension() const
{
  if (file_type_descriptions.count() > 0) return File_name::get_preferred_extension();
  const std::string ext = get_ext();
  return ext.empty() ? ext : ext.substr(1);
}

}  // namespace WREN
