// The global input state against a real X server: keys and buttons typed through XTest while a
// window of another program has the focus.
#include "FakeInput.h"
#include "GlobalInput.h"
#include "KeyCodes.h"
#include "X11TestUtil.h"

#include <gtest/gtest.h>
#include <memory>
#include <QProcess>
#include <vector>

namespace {

// Releases whatever a test pressed, even when it fails half-way.
class THeld {
public:
    ~THeld() {
        for (auto it = FKeys.rbegin(); it != FKeys.rend(); ++it)
            FakeKey(*it, false);
        for (auto it = FButtons.rbegin(); it != FButtons.rend(); ++it)
            FakeButton(*it, false);
    }
    bool Key(int key) { return FKeys.push_back(key), FakeKey(key, true); }
    bool Button(int button) { return FButtons.push_back(button), FakeButton(button, true); }
    void ReleaseAll() {
        for (auto it = FKeys.rbegin(); it != FKeys.rend(); ++it)
            FakeKey(*it, false);
        for (auto it = FButtons.rbegin(); it != FButtons.rend(); ++it)
            FakeButton(*it, false);
        FKeys.clear();
        FButtons.clear();
    }

private:
    std::vector<int> FKeys;
    std::vector<int> FButtons;
};

class GlobalInputX11 : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!OnX11()) return;
        // Another program's window takes the focus, so nothing we see comes through our own windows.
        FOther = std::make_unique<QProcess>();
        FOther->start(QStringLiteral("xev"),
                      {QStringLiteral("-geometry"), QStringLiteral("400x300+600+300")});
        FOther->waitForStarted(5000);
        FOtherWindow =
            RunTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"),
                                                QStringLiteral("--name"), QStringLiteral("^Event Tester$")})
                .section(QLatin1Char('\n'), 0, 0);
        RunTool(QStringLiteral("xdotool"),
                {QStringLiteral("windowfocus"), QStringLiteral("--sync"), FOtherWindow});
    }
    static void TearDownTestSuite() {
        if (!FOther) return;
        FOther->kill();
        FOther->waitForFinished();
        FOther.reset();
    }
    void SetUp() override {
        REQUIRE_X11();
        ASSERT_FALSE(FOtherWindow.isEmpty()) << "xev did not open its window";
        HooksInstall();
        ASSERT_TRUE(HooksAreGlobal());
        ASSERT_EQ(RunTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}), FOtherWindow)
            << "the other program must have the focus";
    }
    void TearDown() override { HooksRemove(); }

    static std::unique_ptr<QProcess> FOther;
    static QString FOtherWindow;
};

std::unique_ptr<QProcess> GlobalInputX11::FOther;
QString GlobalInputX11::FOtherWindow;

struct KeyCase {
    const char* name;
    std::vector<int> press;
    std::vector<int> down; // held while pressed
    std::vector<int> up;   // never held
};

TEST_F(GlobalInputX11, KeysOfTheWholeDesktopAreRecorded) {
    const KeyCase cases[] = {
        {"right Shift", {vk::RShift}, {vk::Shift, vk::RShift}, {vk::LShift, vk::Control}},
        {"left Ctrl", {vk::LControl}, {vk::Control, vk::LControl}, {vk::RControl, vk::Shift}},
        {"right Alt", {vk::RMenu}, {vk::Menu, vk::RMenu}, {vk::LMenu}},
        {"keypad Enter", {vk::KeypadEnter}, {vk::KeypadEnter}, {vk::Return}},
        {"main Enter", {vk::Return}, {vk::Return}, {vk::KeypadEnter}},
        {"Alt with a letter", {vk::LMenu, vk::LetterA + 4}, {vk::Menu, vk::LetterA + 4}, {}},
        {"keypad operators",
         {vk::Add, vk::Subtract, vk::Multiply, vk::Divide},
         {vk::Add, vk::Subtract, vk::Multiply, vk::Divide},
         {0xBB, 0xBD, 0xBF}},
        {"digit, F1, F12, Esc, Space",
         {vk::Digit0 + 7, vk::F1, vk::F1 + 11, vk::Escape, vk::Space},
         {vk::Digit0 + 7, vk::F1, vk::F1 + 11, vk::Escape, vk::Space},
         {vk::Numpad0 + 7}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        THeld held;
        for (int k : c.press)
            ASSERT_TRUE(held.Key(k)) << "XTest cannot type 0x" << std::hex << k;
        const auto allDown = [&] {
            for (int k : c.down)
                if (!KeyIsDown(k)) return false;
            return true;
        };
        EXPECT_TRUE(WaitFor(allDown));
        for (int k : c.up)
            EXPECT_FALSE(KeyIsDown(k)) << "0x" << std::hex << k;
        held.ReleaseAll();
        EXPECT_TRUE(WaitFor([&] {
            for (int k : c.down)
                if (KeyIsDown(k)) return false;
            return true;
        })) << "released keys must read as up";
    }
    EXPECT_FALSE(KeyIsDown(0x100));
}

// The keyboard layout of the test's server, set for the object's life; the one before comes back.
class TLayout {
public:
    explicit TLayout(const QString& layout) {
        const QString query = RunTool(QStringLiteral("setxkbmap"), {QStringLiteral("-query")});
        for (const QString& line : query.split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("layout:")))
                FBefore = line.section(QLatin1Char(':'), 1).trimmed();
        RunTool(QStringLiteral("setxkbmap"), {layout});
    }
    ~TLayout() { RunTool(QStringLiteral("setxkbmap"), {FBefore.isEmpty() ? QStringLiteral("us") : FBefore}); }

private:
    QString FBefore;
};

// Physical keys by their X key codes (the evdev numbering of Xvfb's keyboard), typed under layouts
// whose unshifted symbol is not the key's label, switched while the program runs. The global
// state and the window's own key events must both read the label.
TEST_F(GlobalInputX11, KeysFollowTheLabelsOfTheActiveLayout) {
    enum : unsigned { Key1 = 10, Key2 = 11, KeyQ = 24, KeyY = 29, KeyZ = 52 };
    struct Case {
        const char* layout;
        unsigned keycode;
        int key;
    };
    const Case cases[] = {
        {"fr", Key2, vk::Digit0 + 2},   // é unshifted, 2 shifted
        {"fr", Key1, vk::Digit0 + 1},   // &
        {"fr", KeyQ, vk::LetterA},      // AZERTY
        {"de", KeyY, vk::LetterA + 25}, // QWERTZ: Z where QWERTY has Y
        {"de", KeyZ, vk::LetterA + 24}, {"us", Key2, vk::Digit0 + 2}, {"us", KeyY, vk::LetterA + 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " key code " + std::to_string(c.keycode));
        const TLayout layout(QString::fromLatin1(c.layout));
        EXPECT_EQ(KeyFromKeycode(c.keycode), c.key) << "the window's key events";
        ASSERT_TRUE(FakeKeycode(c.keycode, true));
        EXPECT_TRUE(WaitFor([&] { return KeyIsDown(c.key); })) << "the global state";
        ASSERT_TRUE(FakeKeycode(c.keycode, false));
        EXPECT_TRUE(WaitFor([&] { return !KeyIsDown(c.key); }));
    }
}

TEST_F(GlobalInputX11, ButtonsMakeTheMask) {
    THeld held;
    ASSERT_TRUE(held.Button(1));
    ASSERT_TRUE(held.Button(2));
    EXPECT_TRUE(WaitFor([] { return MouseButtonMask() == 5; })) << MouseButtonMask();
    ASSERT_TRUE(held.Button(3));
    EXPECT_TRUE(WaitFor([] { return MouseButtonMask() == 7; })) << MouseButtonMask();
    held.ReleaseAll();
    EXPECT_TRUE(WaitFor([] { return MouseButtonMask() == 0; })) << MouseButtonMask();
}

TEST_F(GlobalInputX11, PointerPositionIsInScreenCoordinates) {
    ASSERT_TRUE(FakeMotion(123, 456));
    EXPECT_TRUE(WaitFor([] { return MousePosGet() == TPointF{123, 456}; }));
}

} // namespace
