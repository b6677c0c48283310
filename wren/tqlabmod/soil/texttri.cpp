#include "wren/tqlabmod/soil/texttri.h"

#include <cstddef>

namespace {

// Each row as runs of one letter in order of rising clay: the letter and the run's length.
constexpr const char* triangle_runs[101] = {
    "a1",                        // sand 100
    "a2",                        // sand 99
    "a3",                        // sand 98
    "a4",                        // sand 97
    "a5",                        // sand 96
    "a5 A1",                     // sand 95
    "a5 A2",                     // sand 94
    "a5 A3",                     // sand 93
    "a5 A4",                     // sand 92
    "a5 A5",                     // sand 91
    "a5 A6",                     // sand 90
    "a5 A7",                     // sand 89
    "a5 A6 B2",                  // sand 88
    "a5 A4 B5",                  // sand 87
    "a5 A3 B7",                  // sand 86
    "a5 A1 B10",                 // sand 85
    "a5 B12",                    // sand 84
    "a4 b1 B13",                 // sand 83
    "a4 b1 B12 C2",              // sand 82
    "a3 b2 B11 C4",              // sand 81
    "a3 b2 B9 C6 D1",            // sand 80
    "a2 b3 B7 C8 D2",            // sand 79
    "a2 b3 B5 C10 D3",           // sand 78
    "a1 b4 B4 C11 D4",           // sand 77
    "a1 b4 B2 C13 D5",           // sand 76
    "b5 B1 C14 D6",              // sand 75
    "b5 C15 D7",                 // sand 74
    "b4 c1 C15 D8",              // sand 73
    "b3 c2 C15 D9",              // sand 72
    "b2 c3 C15 D10",             // sand 71
    "b1 c4 C15 D11",             // sand 70
    "c5 C15 D12",                // sand 69
    "c5 C15 D13",                // sand 68
    "c5 C15 D14",                // sand 67
    "c5 C15 D15",                // sand 66
    "c5 C15 D15 K1",             // sand 65
    "c5 C15 D15 K2",             // sand 64
    "c5 C15 D15 K3",             // sand 63
    "c5 C15 D15 K4",             // sand 62
    "c5 C15 D15 K5",             // sand 61
    "c5 C15 D15 K6",             // sand 60
    "c5 C15 D15 K7",             // sand 59
    "c5 C15 D15 K8",             // sand 58
    "c5 C15 D15 K9",             // sand 57
    "c5 C15 D15 K10",            // sand 56
    "c5 C15 D15 K11",            // sand 55
    "c5 C15 D15 K12",            // sand 54
    "c5 C15 D15 K13",            // sand 53
    "f1 c4 C4 E12 D14 K14",      // sand 52
    "f1 c4 C4 E13 D13 K15",      // sand 51
    "f2 c3 C4 E14 D12 K16",      // sand 50
    "f2 c3 C4 E15 D11 K17",      // sand 49
    "f2 c3 C4 E16 D10 K18",      // sand 48
    "f3 c2 C4 E17 D9 K19",       // sand 47
    "f3 c2 C4 E18 D8 K20",       // sand 46
    "f4 c1 C4 E19 D7 K21",       // sand 45
    "f5 F4 E19 G13 J16",         // sand 44
    "f5 F5 E18 G13 J17",         // sand 43
    "f5 F6 E17 G13 J18",         // sand 42
    "f5 F7 E16 G13 J19",         // sand 41
    "f5 F8 E15 G13 J20",         // sand 40
    "f5 F9 E14 G13 J20 j1",      // sand 39
    "f5 F10 E13 G13 J20 j2",     // sand 38
    "f5 F11 E12 G13 J20 j3",     // sand 37
    "f5 F12 E11 G13 J20 j4",     // sand 36
    "f5 F13 E10 G13 J20 j5",     // sand 35
    "f5 F14 E9 G13 J20 j6",      // sand 34
    "f5 F15 E8 G13 J20 j7",      // sand 33
    "f5 F16 E7 G13 J20 j8",      // sand 32
    "f5 F17 E6 G13 J20 j9",      // sand 31
    "f5 F18 E5 G13 J20 j10",     // sand 30
    "f5 F19 E4 G13 J20 j11",     // sand 29
    "f6 F19 E3 G13 J20 j12",     // sand 28
    "f6 F20 E2 G13 J20 j13",     // sand 27
    "f6 F21 E1 G13 J20 j14",     // sand 26
    "f6 F22 G13 J20 j15",        // sand 25
    "f6 F22 G13 J20 j16",        // sand 24
    "f6 F22 G13 J20 j17",        // sand 23
    "f7 F21 G13 J20 j18",        // sand 22
    "l1 f6 F21 G13 J20 j19",     // sand 21
    "l2 f5 F21 G13 J20 j20",     // sand 20
    "l3 f4 F21 H13 I1 J19 j21",  // sand 19
    "l4 f3 F21 H13 I2 J18 j22",  // sand 18
    "l5 f4 F19 H13 I3 J17 j23",  // sand 17
    "l6 f3 F19 H13 I4 J16 j24",  // sand 16
    "l7 f2 F19 H13 I5 J14 j26",  // sand 15
    "l8 f1 F19 H13 I6 J13 j27",  // sand 14
    "l9 F19 H13 I7 J12 j28",     // sand 13
    "l9 L1 F18 H13 I8 J11 j29",  // sand 12
    "l9 L2 F17 H13 I9 J10 j30",  // sand 11
    "l9 L3 F16 H13 I10 J9 j31",  // sand 10
    "l9 L4 F15 H13 I11 J7 j33",  // sand 9
    "l9 L5 F14 H13 I12 J6 j34",  // sand 8
    "l9 L6 F13 H13 I13 J5 j35",  // sand 7
    "l9 L6 F13 H13 I14 J4 j36",  // sand 6
    "l9 L6 F13 H13 I15 J3 j37",  // sand 5
    "l15 f13 h13 i16 j40",       // sand 4
    "l15 f13 h13 i17 j40",       // sand 3
    "l15 f13 h13 i18 j40",       // sand 2
    "l15 f13 h13 i19 j40",       // sand 1
    "l15 f13 h13 i20 j40",       // sand 0
};

// Expands the runs at compile time. A row whose runs do not fill exactly r + 1 cells, or a
// letter outside A to L, stops the build.
constexpr std::array<std::array<char, 102>, 101> expand_runs()
{
  std::array<std::array<char, 102>, 101> rows{};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::size_t cell = 0;
    for (const char* p = triangle_runs[r]; *p;) {
      if (*p == ' ') {
        ++p;
        continue;
      }
      const char letter = *p++;
      const char upper = letter >= 'a' ? static_cast<char>(letter - 'a' + 'A') : letter;
      if (upper < 'A' || upper > 'L') throw "texture triangle: unknown class letter";
      std::size_t length = 0;
      while (*p >= '0' && *p <= '9') length = length * 10 + static_cast<std::size_t>(*p++ - '0');
      if (length == 0 || cell + length > r + 1) throw "texture triangle: a row overflows";
      for (std::size_t k = 0; k < length; ++k) rows[r][cell++] = letter;
    }
    if (cell != r + 1) throw "texture triangle: a row is short";
  }
  return rows;
}

}  // namespace

constexpr std::array<std::array<char, 102>, 101> texture_triangle_data = expand_runs();
