// Outside text in a message: valid UTF-8 is kept, anything a terminal would misread or act on is shown.
#include <gtest/gtest.h>

#include "engine/core/printable.h"

namespace {

TEST(Printable, KeepsValidTextAndShowsEveryOtherByte) {
  struct Case {
    const char* name;
    std::string in, out;
  };
  for (const Case& c : {
           Case{"plain", "level_01.json: /waypoints/2", "level_01.json: /waypoints/2"},
           Case{"accents and emoji", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
           Case{"a byte that starts nothing", "a\xff" "b", "a\\xffb"},
           Case{"a cut sequence", "\xe2\x82", "\\xe2\\x82"},
           Case{"a stray continuation", "\x80z", "\\x80z"},
           Case{"an overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
           Case{"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
           Case{"past U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
           Case{"a terminal's escape", "\x1b[2J", "\\x1b[2J"},
           Case{"a line break and a tab", "a\nb\tc", "a\\x0ab\\x09c"},
           Case{"a C1 control", "\xc2\x85x", "\\xc2\\x85x"},
           Case{"delete", "\x7f", "\\x7f"},
       })
    EXPECT_EQ(engine::printable(c.in), c.out) << c.name;
}

}  // namespace
