// Names from files made safe to print: control characters and broken UTF-8
// escaped, other UTF-8 kept, long names cut.
#include "platform/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::Printable;

TEST(Printable, EscapesControlCharactersAndBrokenUtf8AndKeepsTheRest) {
    const struct {
        std::string text;
        std::string printed;
    } cases[] = {
        {"pacman.6e", "pacman.6e"},
        {"a b~\\", "a b~\\"},
        {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
        {std::string("nul\0tab\tcr\rlf\ndel\x7f", 18), "nul\\x00tab\\x09cr\\x0dlf\\x0adel\\x7f"},
        {"caf\xc3\xa9 \xe2\x80\xa6 \xf0\x9f\x8e\xae", "caf\xc3\xa9 \xe2\x80\xa6 \xf0\x9f\x8e\xae"},
        {"\xc2\x9b"
         "31m",
         "\\xc2\\x9b"
         "31m"},                                       // the C1 control CSI
        {"\xc2\xa0", "\xc2\xa0"},                      // the first character after C1
        {"\xff\xfe", "\\xff\\xfe"},                    // never in UTF-8
        {"\xc3", "\\xc3"},                             // cut short
        {"\xc3(", "\\xc3("},                           // no continuation byte
        {"\xc0\xaf", "\\xc0\\xaf"},                    // an overlong '/'
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
    };
    for (const auto& c : cases) EXPECT_EQ(Printable(c.text), c.printed) << c.printed;
}

TEST(Printable, CutsLongTextNeverInsideAnEscapeOrACharacter) {
    EXPECT_EQ(Printable(std::string(200, 'a')), std::string(200, 'a'));
    EXPECT_EQ(Printable(std::string(201, 'a')), std::string(197, 'a') + "...");
    EXPECT_EQ(Printable(std::string(1 << 20, '\x1b')).size(), 199u);  // 49 escapes and the mark
    const struct {
        std::string text;
        std::string printed;
    } cases[] = {
        {"abcdefghij", "abcdefghij"},
        {"abcdefghijk", "abcdefg..."},
        {"abcde\x1b"
         "fghij",
         "abcde..."},                            // the escape would not fit before the mark
        {"abcdef\xe2\x80\xa6xyz", "abcdef..."},  // nor the three bytes of the character
        {"\x1b\x1b\x1b\x1b", "\\x1b..."},        // two escapes and the mark are 11
    };
    for (const auto& c : cases) EXPECT_EQ(Printable(c.text, 10), c.printed) << c.printed;
}

}  // namespace
