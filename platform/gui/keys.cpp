/*
 * Maps the toolkit's key codes to virtual-key codes. The event overload only passes its key code
 * on; the other one tries the keypad digits and function keys as ranges, then a table of special
 * keys, and last hands printable characters to key_of_character. The steps share no state, and 0
 * comes out when none of them matches.
 */
#include "platform/gui/keys.h"

#include <wx/defs.h>
#include <wx/event.h>

namespace platform::gui {

namespace {

// The key of a printable character of a US keyboard, shifted or not; 0 for none.
int key_of_character(int c)
{
  // Characters cannot simply pass through, because their codes overlap those of other keys: '&' is
  // 38, which is vk::up, and '.' is 46, which is vk::del. Capitals and digits have the same number
  // on both sides, so 'a' (97) only has to become 'A' (65).
  if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
  switch (c) {
    case ' ':
      return vk::space;
    case ')':
      return '0';
    case '!':
      return '1';
    case '@':
      return '2';
    case '#':
      return '3';
    case '$':
      return '4';
    case '%':
      return '5';
    case '^':
      return '6';
    case '&':
      return '7';
    case '*':
      return '8';
    case '(':
      return '9';
    case ';':
    case ':':
      return vk::oem_1;
    case '=':
    case '+':
      return vk::oem_plus;
    case ',':
    case '<':
      return vk::oem_comma;
    case '-':
    case '_':
      return vk::oem_minus;
    case '.':
    case '>':
      return vk::oem_period;
    case '/':
    case '?':
      return vk::oem_2;
    case '`':
    case '~':
      return vk::oem_3;
    case '[':
    case '{':
      return vk::oem_4;
    case '\\':
    case '|':
      return vk::oem_5;
    case ']':
    case '}':
      return vk::oem_6;
    case '\'':
    case '"':
      return vk::oem_7;
  }
  // The cases above cover all of 32 to 126, the range the caller passes, so 0 is left for values
  // outside it.
  return 0;
}

}  // namespace

int virtual_key_of(int code)
{
  // Both sides number these keys in unbroken runs, so the offset carries over: keypad 5 gives 96 +
  // 5 = 101, and F5 gives 112 + 4 = 116.
  if (code >= WXK_NUMPAD0 && code <= WXK_NUMPAD9) return vk::numpad0 + (code - WXK_NUMPAD0);
  if (code >= WXK_F1 && code <= WXK_F24) return vk::f1 + (code - WXK_F1);
  // Keypad navigation keys give the same code as their main counterparts, but keypad operators
  // keep codes of their own: the keypad plus gives 107, the main one 187. Plain numbers stand
  // where vk has no name.
  switch (code) {
    case WXK_BACK:
      return vk::back;
    case WXK_TAB:
    case WXK_NUMPAD_TAB:
      return vk::tab;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
      return vk::enter;
    case WXK_ESCAPE:
      return vk::escape;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
      return vk::del;
    case WXK_NUMPAD_SPACE:
      return vk::space;
    case WXK_SHIFT:
      return vk::shift;
    case WXK_CONTROL:
      return vk::control;
    case WXK_ALT:
      return vk::menu;
    case WXK_PAUSE:
      return vk::pause;
    case WXK_CAPITAL:
      return vk::capital;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
      return vk::prior;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
      return vk::next;
    case WXK_END:
    case WXK_NUMPAD_END:
      return vk::end;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
      return vk::home;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
      return vk::left;
    case WXK_UP:
    case WXK_NUMPAD_UP:
      return vk::up;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
      return vk::right;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
      return vk::down;
    case WXK_CLEAR:
    case WXK_NUMPAD_BEGIN:
      return 12;
    case WXK_SELECT:
      return 41;
    case WXK_PRINT:
      return 42;
    case WXK_EXECUTE:
      return 43;
    case WXK_SNAPSHOT:
      return 44;
    case WXK_INSERT:
    case WXK_NUMPAD_INSERT:
      return vk::insert;
    case WXK_HELP:
      return 47;
    case WXK_WINDOWS_LEFT:
      return 91;
    case WXK_WINDOWS_RIGHT:
      return 92;
    case WXK_WINDOWS_MENU:
      return 93;
    case WXK_MULTIPLY:
    case WXK_NUMPAD_MULTIPLY:
      return vk::multiply;
    case WXK_ADD:
    case WXK_NUMPAD_ADD:
      return vk::add;
    case WXK_SEPARATOR:
    case WXK_NUMPAD_SEPARATOR:
      return 108;
    case WXK_SUBTRACT:
    case WXK_NUMPAD_SUBTRACT:
      return vk::subtract;
    case WXK_DECIMAL:
    case WXK_NUMPAD_DECIMAL:
      return vk::decimal;
    case WXK_DIVIDE:
    case WXK_NUMPAD_DIVIDE:
      return vk::divide;
    case WXK_NUMLOCK:
      return vk::numlock;
    case WXK_SCROLL:
      return vk::scroll;
  }
  if (code >= ' ' && code < 127) return key_of_character(code);
  return 0;
}

int virtual_key_of(const wxKeyEvent& event)
{
  return virtual_key_of(event.GetKeyCode());
}

}  // namespace platform::gui
