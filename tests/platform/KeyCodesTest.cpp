#include "KeyCodes.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Tests type keys through KeysymFromKey and the X backend reads them back through KeyFromKeysym:
// the two tables must agree on every code either knows.
TEST(KeyCodes, KeysymTableRoundTripsEveryCode) {
    int known = 0;
    for (int key = 1; key < 256; ++key) {
        const unsigned long keysym = KeysymFromKey(key);
        if (keysym == 0) continue;
        ++known;
        // The generic modifiers type their left key.
        const int expected = key == vk::Shift     ? vk::LShift
                             : key == vk::Control ? vk::LControl
                             : key == vk::Menu    ? vk::LMenu
                                                  : key;
        EXPECT_EQ(KeyFromKeysym(keysym), expected) << "key 0x" << std::hex << key;
    }
    EXPECT_GE(known, 26 + 10 + 10 + 12 + 4 + 6 + 5);
}

TEST(KeyCodes, LettersReadTheSameInEitherCase) {
    EXPECT_EQ(KeyFromKeysym('a'), vk::LetterA);
    EXPECT_EQ(KeyFromKeysym('Z'), vk::LetterA + 25);
    EXPECT_EQ(KeyFromKeysym(0x1234567), 0);
}

// Keysyms by level, as layouts give them (X11/keysymdef.h values).
TEST(KeyCodes, AKeyIsTheFirstLevelGivingALetterOrDigit) {
    struct Case {
        const char* name;
        std::vector<unsigned long> levels;
        int key;
    };
    const Case cases[] = {
        {"French 2: eacute 2 asciitilde", {0xe9, '2', '~'}, vk::Digit0 + 2},
        {"French 1: ampersand 1", {'&', '1'}, vk::Digit0 + 1},
        {"plain letter", {'q', 'Q'}, vk::LetterA + 16},
        {"keypad 1: KP_End KP_1", {0xff9c, 0xffb1}, vk::Numpad0 + 1},
        {"keypad plus", {0xffab, 0xffab}, vk::Add},
        {"F1", {0xffbe, 0xffbe}, vk::F1},
        {"comma question: no letter, the unshifted symbol", {',', '?'}, 0xBC},
        {"German sharp s: nothing known", {0xdf, '?', '\\'}, 0},
        {"no levels", {}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyFromLevels(c.levels.data(), static_cast<int>(c.levels.size())), c.key) << c.name;
}

} // namespace
