// The real overlay window with its palettes on the offscreen platform, settings from a fresh
// folder, and clicks delivered to the palette window the way the window system does: at a point
// of the window, so that the widget under the pointer gets them.
#pragma once

#include "GlobalInput.h"
#include "Monitors.h"
#include "SetupStore.h"
#include "TestUtil.h"
#include "uDZImage.h"
#include "uFrmMain.h"
#include "uPopupPalette.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <QTest>
#include <vector>

inline void PrintTo(const TStockPen& p, std::ostream* os) {
    *os << "{kind " << int(p.DzType) << " color " << std::hex << p.DzColor << std::dec << " width "
        << p.DzWidth << " dash " << int(p.DzDash) << "}";
}

class PopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool once = (HooksInstall(), MonitorsEnum(), true);
        (void)once;
        Form = std::make_unique<TFrmMain>();
        FrmMain = Form.get();
    }
    void TearDown() override {
        Form.reset();
        SetupValues = DefaultSetupValues;
    }

    TStockPen Pen() const {
        const TDZImage* s = Form->DzImage;
        return {s->DzType(), s->DzColor(), s->DzWidth(), s->DzDash()};
    }
    void PenSet(const TStockPen& p) { Form->DzImage->DzHeadSet(p.DzType, p.DzColor, p.DzWidth, p.DzDash); }

    TPopupPalette& Popup() const { return *Form->Popup; }
    TFlatBtn* Tile(int i) const { return Form->Popup->FlatBtnCol[static_cast<size_t>(i)]; }

    // Fills the palette and opens it the way the toolbar's action does.
    void Open(void (TFrmMain::*AInit)()) {
        (Form.get()->*AInit)();
        Form->PopupShow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form->Popup));
    }

    // A click at a point of the palette window.
    void ClickAt(QPoint APoint) {
        QTest::mouseClick(Form->Popup->windowHandle(), Qt::LeftButton, {}, APoint);
    }
    void ClickTile(int i) { ClickAt(Tile(i)->mapTo(Form->Popup, Tile(i)->rect().center())); }

    std::vector<int> Visible() const {
        std::vector<int> r;
        for (int i = 0; i < TPopupPalette::TileCount; ++i)
            if (Tile(i)->isVisible()) r.push_back(i);
        return r;
    }
    std::vector<int> Pressed() const {
        std::vector<int> r;
        for (int i : Visible())
            if (Tile(i)->Down()) r.push_back(i);
        return r;
    }

    TempConfigHome FHome;
    std::unique_ptr<TFrmMain> Form;
};
