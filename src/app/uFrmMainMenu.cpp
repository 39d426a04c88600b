// The floating toolbar: which command each button carries, its place in the configured corner,
// expanded or collapsed, and the indicators that follow the current pen.
#include "uFrmMain.h"

#include "SetupStore.h"
#include "uDZ3WebBtn.h"
#include "uDZImage.h"

void TFrmMain::MenuInit() {
    FlatBtnMng.Init();
    const TStockPen pen = CurrentPen();
    ImgMode->ParamSet([this](QWidget* s) { ImgModeClick(s); }, QStringLiteral("MTPEN30"));
    const bool right = SetupValues.ToolbarPosition == 1 || SetupValues.ToolbarPosition == 3;
    ImgSwitch->ParamSet([this](QWidget* s) { ImgSwitchClick(s); },
                        right ? QStringLiteral("MTPREF30") : QStringLiteral("MTNEXT30"));
    static constexpr std::array<TTagCommand, 11> Commands{fcColor, fcWidth, fcDash, fcKind, fcStock, fcErase,
                                                          fcErAll, fcWBrd,  fcUNDO, fcREDO, fcMenu};
    const TNotifyEvent click = [this](QWidget* s) { CommandExecute(s); };
    for (size_t i = 0; i < Commands.size(); ++i)
        WebBtnCmdSet(ImgItem[i], Commands[i], pen, click);
}

void TFrmMain::MenuLayout() {
    ImgSwitch->UpdateStart();
    for (size_t i = 0; i < 10; ++i)
        ImgItem[i]->setVisible(isMenuMax);
    ImgItem[10]->setVisible(true);
    FMenuOrder.clear();

    // A corner the settings file made up (only editing it by hand can) is taken as the default
    // one: a toolbar without buttons would leave no way to the menu and the setup.
    int position = SetupValues.ToolbarPosition;
    if (position < 0 || position > 3) position = DefaultSetupValues.ToolbarPosition;
    const bool right = position == 1 || position == 3;
    const int m = SetupValues.ToolbarMargin ? qRound(SetupValues.ToolbarMarginH) : 0;
    const int h = GridLayoutMenu->height();
    const int y = position <= 1 ? m : LayoutImage->height() - h - m;

    const std::vector<TDZ3WebBtn*> items(ImgItem.begin(), ImgItem.begin() + 10);
    if (isMenuMax) {
        if (right) {
            FMenuOrder.push_back(ImgMode);
            FMenuOrder.insert(FMenuOrder.end(), items.begin(), items.end());
            FMenuOrder.push_back(ImgSwitch);
            FMenuOrder.push_back(ImgItem[10]);
        } else {
            FMenuOrder = {ImgItem[10], ImgSwitch};
            FMenuOrder.insert(FMenuOrder.end(), items.begin(), items.end());
            FMenuOrder.push_back(ImgMode);
        }
    } else {
        FMenuOrder = right ? std::vector<TDZ3WebBtn*>{ImgMode, ImgSwitch, ImgItem[10]}
                           : std::vector<TDZ3WebBtn*>{ImgItem[10], ImgSwitch, ImgMode};
    }
    // Expanded, the switch points towards the edge it collapses to; collapsed, away from it.
    ImgSwitch->setResname(isMenuMax == right ? QStringLiteral("MTNEXT30") : QStringLiteral("MTPREF30"));

    const int w = static_cast<int>(FMenuOrder.size()) * 30;
    GridLayoutMenu->setGeometry(right ? LayoutImage->width() - w : 0, y, w, h);
    for (size_t i = 0; i < FMenuOrder.size(); ++i)
        FMenuOrder[i]->setGeometry(static_cast<int>(i) * 30, 0, 30, 30);
    ImgSwitch->UpdateEnd();
    InputShapeSchedule();
}

void TFrmMain::ImgSwitchClick(QWidget*) {
    isMenuMax = !isMenuMax;
    MenuLayout();
}

void TFrmMain::MenuUpdate() {
    const TDzType k = DzImage->DzType();
    FlatBtnMng.UpdateKind(k);
    FlatBtnMng.UpdateColor(k, DzImage->DzColor());
    FlatBtnMng.UpdateWidth(k, DzImage->DzWidth());
    FlatBtnMng.UpdateDash(k, DzImage->DzDash());
    DzImage->CursorUpdate();
}
