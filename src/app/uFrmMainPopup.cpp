// The pop-up palettes of colours, widths, dashes, kinds, stocked pens and menu commands.
#include "uFrmMain.h"

void TFrmMain::ColorPopupInit() {}

void TFrmMain::WidthPopupInit() {}

void TFrmMain::DashPopupInit() {}

void TFrmMain::KindPopupInit() {}

void TFrmMain::StockPopupInit() {}

void TFrmMain::MenuPopupInit() {}

void TFrmMain::PopupShow() {}
