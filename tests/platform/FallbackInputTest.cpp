// Without X11 the global input state follows the program's own events.
#include "GlobalInput.h"
#include "KeyCodes.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <vector>

namespace {

class FallbackInput : public testing::Test {
protected:
    void SetUp() override {
        HooksInstall();
        FWidget.resize(100, 100);
        FWidget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&FWidget));
    }
    void TearDown() override { HooksRemove(); }
    QWidget FWidget;
};

TEST_F(FallbackInput, IsNotGlobal) {
    EXPECT_FALSE(HooksAreGlobal());
}

struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::vector<int> down;
    std::vector<int> up;
};

TEST_F(FallbackInput, KeysAreRecordedUnderTheProgramsCodes) {
    const KeyCase cases[] = {
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, {vk::KeypadEnter}, {vk::Return}},
        {"main Enter", Qt::Key_Return, Qt::NoModifier, {vk::Return}, {vk::KeypadEnter}},
        {"Shift", Qt::Key_Shift, Qt::NoModifier, {vk::Shift, vk::LShift}, {vk::RShift, vk::Control}},
        {"Alt", Qt::Key_Alt, Qt::NoModifier, {vk::Menu, vk::LMenu}, {vk::Shift}},
        {"keypad plus", Qt::Key_Plus, Qt::KeypadModifier, {vk::Add}, {0xBB}},
        {"keypad slash", Qt::Key_Slash, Qt::KeypadModifier, {vk::Divide}, {0xBF}},
        {"keypad star", Qt::Key_Asterisk, Qt::KeypadModifier, {vk::Multiply}, {}},
        {"keypad minus", Qt::Key_Minus, Qt::KeypadModifier, {vk::Subtract}, {0xBD}},
        {"keypad digit", Qt::Key_5, Qt::KeypadModifier, {vk::Numpad0 + 5}, {vk::Digit0 + 5}},
        {"main digit", Qt::Key_5, Qt::NoModifier, {vk::Digit0 + 5}, {vk::Numpad0 + 5}},
        {"letter", Qt::Key_Q, Qt::NoModifier, {vk::LetterA + 16}, {}},
        {"F12", Qt::Key_F12, Qt::NoModifier, {vk::F1 + 11}, {}},
        {"Esc", Qt::Key_Escape, Qt::NoModifier, {vk::Escape}, {}},
        {"Space", Qt::Key_Space, Qt::NoModifier, {vk::Space}, {}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTest::keyPress(&FWidget, c.key, c.modifiers);
        for (int k : c.down)
            EXPECT_TRUE(KeyIsDown(k)) << "0x" << std::hex << k;
        for (int k : c.up)
            EXPECT_FALSE(KeyIsDown(k)) << "0x" << std::hex << k;
        QTest::keyRelease(&FWidget, c.key, c.modifiers);
        for (int k : c.down)
            EXPECT_FALSE(KeyIsDown(k)) << "0x" << std::hex << k;
    }
}

// Qt's wayland platform sends keypad keys without its keypad flag; their keysyms still tell them.
TEST_F(FallbackInput, KeypadKeysAreKnownByTheirKeysymWithoutQtsKeypadFlag) {
    const struct {
        const char* name;
        Qt::Key key;
        quint32 keysym;
        int down;
    } cases[] = {
        {"keypad slash", Qt::Key_Slash, 0xFFAF, vk::Divide},
        {"keypad plus", Qt::Key_Plus, 0xFFAB, vk::Add},
        {"keypad digit", Qt::Key_7, 0xFFB7, vk::Numpad0 + 7},
        {"main slash", Qt::Key_Slash, 0x2F, 0xBF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, 0, c.keysym, 0);
        QApplication::sendEvent(&FWidget, &press);
        EXPECT_TRUE(KeyIsDown(c.down));
        QKeyEvent release(QEvent::KeyRelease, c.key, Qt::NoModifier, 0, c.keysym, 0);
        QApplication::sendEvent(&FWidget, &release);
        EXPECT_FALSE(KeyIsDown(c.down));
    }
}

TEST_F(FallbackInput, CodesOutsideTheTableAreNeverHeld) {
    QTest::keyPress(&FWidget, Qt::Key_A);
    EXPECT_FALSE(KeyIsDown(0x100));
    EXPECT_FALSE(KeyIsDown(-1));
    EXPECT_FALSE(KeyIsDown(0));
    QTest::keyRelease(&FWidget, Qt::Key_A);
}

TEST_F(FallbackInput, PressesAreCountedOncePerPressNotPerRepeat) {
    const unsigned before = KeyPressCount(0x41);
    QTest::keyPress(&FWidget, Qt::Key_A);
    QTest::keyPress(&FWidget, Qt::Key_A); // auto-repeat while held
    QTest::keyRelease(&FWidget, Qt::Key_A);
    EXPECT_EQ(KeyPressCount(0x41), before + 1);
    QTest::keyClick(&FWidget, Qt::Key_A);
    EXPECT_EQ(KeyPressCount(0x41), before + 2);
    EXPECT_EQ(KeyPressCount(0x100), 0u);
}

TEST_F(FallbackInput, LeftAndMiddleButtonGiveFive) {
    QTest::mousePress(&FWidget, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(MouseButtonMask(), 1);
    QTest::mousePress(&FWidget, Qt::MiddleButton, {}, QPoint(10, 10));
    EXPECT_EQ(MouseButtonMask(), 5);
    QTest::mouseRelease(&FWidget, Qt::MiddleButton, {}, QPoint(10, 10));
    QTest::mouseRelease(&FWidget, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(MouseButtonMask(), 0);
}

// The release of a key held while the program loses the focus goes elsewhere: the key must not
// stay down for ever.
TEST_F(FallbackInput, LosingTheFocusForgetsHeldKeysAndButtons) {
    QTest::keyPress(&FWidget, Qt::Key_Shift);
    QTest::mousePress(&FWidget, Qt::RightButton, {}, QPoint(10, 10));
    ASSERT_TRUE(KeyIsDown(vk::Shift));
    ASSERT_EQ(MouseButtonMask(), 2);
    QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
    QCoreApplication::sendEvent(qApp, &inactive);
    EXPECT_FALSE(KeyIsDown(vk::Shift));
    EXPECT_EQ(MouseButtonMask(), 0);
    QTest::mouseRelease(&FWidget, Qt::RightButton, {}, QPoint(10, 10));
}

TEST_F(FallbackInput, RemovedHooksStopRecording) {
    HooksRemove();
    QTest::keyPress(&FWidget, Qt::Key_B);
    EXPECT_FALSE(KeyIsDown(vk::LetterA + 1));
    QTest::keyRelease(&FWidget, Qt::Key_B);
}

} // namespace
