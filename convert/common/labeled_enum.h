#pragma once
// An enumeration with a table of labels: the value is an index into the table, or, without a
// table, a plain number whose label is its decimal text.
#include <cstdint>
#include <string>
#include <string_view>

class Labeled_enum {
 public:
  // `labels` ends at a null or empty entry; it may be null (no table).
  explicit Labeled_enum(const char* const* labels) : labels_(labels) {}
  virtual ~Labeled_enum() = default;

  virtual int32_t get_int32() const = 0;
  virtual void set_int32(int32_t value) = 0;

  // With a table: the index of the last entry equal to the text (exact comparison), 0 when
  // none is. Without: the text's leading decimal integer. The value is stored and returned.
  int32_t set_label(std::string_view text);
  // With a table: the entry at the current value, empty beyond the table. Without: the
  // value's decimal text.
  std::string get_label() const;
  // True when the table exists and holds the text.
  bool is_label(std::string_view text) const;

 private:
  const char* const* labels_;
};

// The NCDC element of a station-file line: the index into ncdc_element_labels.
class NCDC_element_labeled : public Labeled_enum {
 public:
  explicit NCDC_element_labeled(int32_t element = 0);
  int32_t get_int32() const override { return element_; }
  void set_int32(int32_t value) override { element_ = value; }

 private:
  int32_t element_;
};
