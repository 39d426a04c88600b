#include "KeyCodes.h"

#include <gtest/gtest.h>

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

} // namespace
