#pragma once
// Keys as the control library knows them: the virtual-key codes of the keyboard of the
// suite's first platform, where a key has one code whatever its character (the period key
// is 190 with or without Shift; 46 is the Delete key, not "."). The toolkit reports keys
// in codes of its own (characters, and codes from 300 up for special keys); controls that
// take keys translate them here, in one place.
class wxKeyEvent;

namespace platform::gui {

// Virtual-key codes the controls test by name.
namespace vk {
inline constexpr int back = 8, tab = 9, enter = 13, shift = 16, control = 17, menu = 18, pause = 19,
                     capital = 20, escape = 27, space = 32, prior = 33, next = 34, end = 35, home = 36,
                     left = 37, up = 38, right = 39, down = 40, insert = 45, del = 46;
inline constexpr int numpad0 = 96, multiply = 106, add = 107, subtract = 109, decimal = 110, divide = 111;
inline constexpr int f1 = 112, numlock = 144, scroll = 145;
// The punctuation keys of a US keyboard.
inline constexpr int oem_1 = 186 /* ; : */, oem_plus = 187 /* = + */, oem_comma = 188 /* , < */,
                     oem_minus = 189 /* - _ */, oem_period = 190 /* . > */, oem_2 = 191 /* / ? */,
                     oem_3 = 192 /* ` ~ */, oem_4 = 219 /* [ { */, oem_5 = 220 /* \ | */,
                     oem_6 = 221 /* ] } */, oem_7 = 222 /* ' " */;
}  // namespace vk

// The virtual-key code of a toolkit key code as a key-down event reports it: letters (in
// either case) are 65 to 90, the digit keys 48 to 57, the keypad digits 96 to 105, F1 to
// F24 112 to 135; the punctuation keys and their shifted characters give the code of their
// key. A key without a virtual-key code gives 0, never a code of another key.
int virtual_key_of(int toolkit_key_code);
int virtual_key_of(const wxKeyEvent& event);

}  // namespace platform::gui
