// The setup dialog's layout: the left column, the bottom bar and the six pages, with every
// control placed at a fixed position in the fixed-size form and wired to its handler.
#include "uFrmSetup.h"

#include "DzError.h"
#include "Monitors.h"
#include "Paths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>

namespace {

// The form's fixed grid. The left column is 193 px wide, and each page is 807 x 550 px with a 70
// px header, which leaves a 480 px content area. The bottom bar sits 16 px below the page height,
// at y = 566.
constexpr int ColumnWidth = 193;
constexpr int PageWidth = 807;
constexpr int PageHeight = 550;
constexpr int HeaderHeight = 70;

// The size is set in pixels, not points, so every size passed in here is in device-independent
// pixels. If Tahoma is not installed, Qt's font matching substitutes another family.
QFont TahomaFont(int APixelSize) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(APixelSize);
    return font;
}

// Creates the label as a child of parent and places it at an absolute geometry; no layout manages
// it.
QLabel* AddLabel(QWidget* parent, const QString& AText, const QRect& AGeometry, int APixelSize,
                 Qt::Alignment AAlign = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* label = new QLabel(AText, parent);
    label->setFont(TahomaFont(APixelSize));
    label->setAlignment(AAlign);
    label->setGeometry(AGeometry);
    return label;
}

// Builds object names such as Indexed("CbColor", 3) -> "CbColor3".
QString Indexed(const char* AName, int AIndex) {
    return QLatin1String(AName) + QString::number(AIndex);
}

// A kind icon on the blue tile of the pen kind page. A picture missing from the build leaves the
// tile blank rather than keeping the dialog from opening.
QPixmap KindTile(const QString& AResName) {
    // The tile is always 60 x 60 and always filled blue. The icon, whatever its own size, is
    // scaled smoothly to cover the whole tile.
    QPixmap tile(60, 60);
    tile.fill(QColor(0xFF1BA1E2));
    QImage icon;
    try {
        BitmapResLoad(icon, AResName);
    } catch (const EDzError&) {
        return tile;
    }
    QPainter p(&tile);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(0, 0, 60, 60), icon);
    return tile;
}

} // namespace

// Each page gets its header as a label across the top. The returned content widget starts below
// that header, so the y positions used by the Build methods count from y = 70 of the page. Pages
// are appended to TabControl1 in the order this is called.
QWidget* TFrmSetup::AddPage(const QString& AHeader) {
    auto* page = new QWidget(TabControl1);
    AddLabel(page, AHeader, QRect(16, 0, PageWidth - 32, HeaderHeight), 20);
    auto* content = new QWidget(page);
    content->setGeometry(0, HeaderHeight, PageWidth, PageHeight - HeaderHeight);
    TabControl1->addWidget(page);
    return content;
}

void TFrmSetup::BuildLeftColumn() {
    auto* column = new QWidget(this);
    // Takes the form's height at the moment it is called, so the form must already have its size.
    column->setGeometry(0, 0, ColumnWidth, height());
    QLabel* title =
        AddLabel(column, QStringLiteral("Setup"), QRect(0, 0, ColumnWidth, 100), 36, Qt::AlignCenter);
    // Only the title's text colour changes; the other labels keep the palette's default.
    QPalette pal = title->palette();
    pal.setColor(QPalette::WindowText, QColor(0xFF444444));
    title->setPalette(pal);

    // One caption per page, indexed like the selectors; PageCount must be 6 to match this list.
    const std::array<QString, PageCount> captions{
        QStringLiteral("Pen Color"),    QStringLiteral("Pen Thickness"), QStringLiteral("Pen Kind"),
        QStringLiteral("Stocked Pens"), QStringLiteral("Whiteboard"),    QStringLiteral("Detailed")};
    for (int i = 0; i < PageCount; ++i) {
        auto* selector = new TPageSelector(column, i, captions[i]);
        selector->setObjectName(Indexed("Rect", i));
        selector->setFont(TahomaFont(18));
        // Selectors are stacked 50 px apart under the 100 px title: Rect0 at y = 100 through Rect5
        // at y = 350, ending at 400.
        selector->setGeometry(0, 100 + i * 50, ColumnWidth, 50);
        connect(selector, &TPageSelector::Clicked, this, &TFrmSetup::RectXClick);
        Rect[i] = selector;
    }
}

// Buttons are 120 px wide, at x = 208, 336, 736 and 864, so Cancel ends at 984.
void TFrmSetup::BuildBottomBar() {
    auto button = [this](const char* AName, const QString& ACaption, int AX) {
        auto* b = new QPushButton(ACaption, this);
        b->setObjectName(QLatin1String(AName));
        b->setGeometry(AX, PageHeight + 16, 120, 22);
        // Enter in a spin box must not save the dialog behind the user's back.
        b->setAutoDefault(false);
        return b;
    };
    ButtonDefault = button("ButtonDefault", QStringLiteral("Default"), 208);
    ButtonRestore = button("ButtonRestore", QStringLiteral("Restore"), 336);
    ButtonOK = button("ButtonOK", QStringLiteral("Save Setup"), 736);
    ButtonCancel = button("ButtonCancel", QStringLiteral("Cancel"), 864);
    connect(ButtonDefault, &QPushButton::clicked, this, &TFrmSetup::ButtonDefaultClick);
    connect(ButtonRestore, &QPushButton::clicked, this, &TFrmSetup::ButtonRestoreClick);
    // Save and Cancel only close the dialog through accept and reject; the caller decides what the
    // result means.
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmSetup::BuildColorPage() {
    QWidget* area = AddPage(QStringLiteral("Pen Colors Popup"));
    for (int i = 0; i < 8; ++i) {
        auto* box = new TColorButton(area);
        box->setObjectName(Indexed("CbColor", i));
        // The boxes are 100 px apart: box 0 at x = 8, box 7 at x = 708, ending at 798, inside the
        // 807 px page.
        box->setGeometry(3 + i * 100 + 5, 16, 90, 65);
        box->setFocusPolicy(Qt::NoFocus);
        CbColor[i] = box;
    }
}

void TFrmSetup::BuildWidthPage() {
    QWidget* area = AddPage(QStringLiteral("Pen Thickness Popup"));
    // Centres eight 90 px slots: (807 - 720) / 2 = 43 with integer division, so image 0 starts at
    // x = 48 and image 7 ends at 758.
    const int left = (PageWidth - 8 * 90) / 2;
    for (int i = 0; i < 8; ++i) {
        auto* image = new TBitmapView(area);
        image->setObjectName(Indexed("CTImage", i));
        image->setGeometry(left + i * 90 + 5, 16, 80, 80);
        image->SizeBitmap();
        CTImage[i] = image;

        auto* bar = new TNumTrackCombo(area, 1, 60, 3);
        bar->setObjectName(Indexed("CTBar", i));
        bar->setGeometry(left + i * 90 + 5, 104, 80, 32);
        // i is captured by value, so each bar reports its own index to CTBarXChange.
        connect(bar, &TNumTrackCombo::ValueChanged, this, [this, i] { CTBarXChange(i); });
        CTBar[i] = bar;
    }
}

void TFrmSetup::BuildKindPage() {
    QWidget* area = AddPage(QStringLiteral("Pen Kind Popup"));
    static const std::array<const char*, 7> icons{"MTAR0",  "MTAR1",   "MTLINE", "MTRECT",
                                                  "MTOVAL", "MTBRUSH", "MTORDER"};
    // Object names run CKBox1..CKBox7 while the array is indexed 0..6. Boxes are 110 px apart,
    // from x = 28 to x = 688, and the last ends at 778.
    for (int k = 1; k <= 7; ++k) {
        auto* box = new QCheckBox(area);
        box->setObjectName(Indexed("CKBox", k));
        box->setGeometry(18 + (k - 1) * 110 + 10, 16, 90, 60);
        box->setIconSize(QSize(60, 60));
        // A missing picture gives a blank blue tile, not an exception.
        box->setIcon(QIcon(KindTile(QLatin1String(icons[k - 1]))));
        CKBox[k - 1] = box;
    }
    // The numbered family stays in the settings but is not offered here.
    CKBox[6]->hide();
}

// Builds ten pen cells, each a column of picture, colour, width, dash style and kind. Any change
// in a cell calls SPXChange with that cell's index.
void TFrmSetup::BuildStockPenPage() {
    QWidget* area = AddPage(QStringLiteral("Stocked Pens"));
    const std::array<QString, 8> kindNames{QStringLiteral("Single Arrow"), QStringLiteral("Double Arrow"),
                                           QStringLiteral("Line"),         QStringLiteral("Rect"),
                                           QStringLiteral("Oval"),         QStringLiteral("Brush"),
                                           QStringLiteral("Order"),        QStringLiteral("Rainbow")};
    // Item = the stored kind number: pens, then markers (called brushes here), then the pointer.
    QStringList kindItems{QStringLiteral("Pen")};
    // The resulting list has 19 items: 0 "Pen", 1..8 the pen variants, 9 "Brush", 10..17 the brush
    // variants and 18 "Laser Pointer". Reordering these items changes which kind is stored.
    for (const QString& name : kindNames)
        kindItems << name + QStringLiteral(" Pen");
    kindItems << QStringLiteral("Brush");
    for (const QString& name : kindNames)
        kindItems << name + QStringLiteral(" Brush");
    kindItems << QStringLiteral("Laser Pointer");
    const QStringList dashItems{QStringLiteral("Solid"), QStringLiteral("Dash"), QStringLiteral("Dot"),
                                QStringLiteral("DashDot"), QStringLiteral("DashDotDot")};

    // Five cells per row, two rows. Each cell's label shows (i + 1) % 10, so cells read 1..9 and
    // the tenth reads 0.
    for (int i = 0; i < 10; ++i) {
        auto* cell = new QWidget(area);
        cell->setObjectName(Indexed("LayoutSP", i));
        // Columns are 160 px apart (x = 13 to 653, the last ending at 793). The second row starts
        // at y = 240 and ends at 450, inside the 480 px content area.
        cell->setGeometry(3 + (i % 5) * 160 + 10, 10 + (i / 5) * 230, 140, 210);
        // The number is the digit key that picks this pen.
        AddLabel(cell, QString::number((i + 1) % 10), QRect(0, 0, 140, 30), 20, Qt::AlignCenter);

        auto* image = new TBitmapView(cell);
        image->setObjectName(Indexed("ImageSP", i));
        image->setGeometry(0, 32, 140, 40);
        image->SizeBitmap();
        SPImage[i] = image;

        auto* color = new TColorButton(cell);
        color->setObjectName(Indexed("ComboColorBoxSP", i));
        color->setGeometry(0, 80, 140, 25);
        connect(color, &TColorButton::ColorChanged, this, [this, i] { SPXChange(i); });
        SPClrBx[i] = color;

        // The range matches what the settings keep, so the width shown is the width saved.
        auto* width = new TNumTrackCombo(cell, 1, 60, 3);
        width->setObjectName(Indexed("ComboTrackBarSP", i));
        width->setGeometry(0, 112, 140, 32);
        connect(width, &TNumTrackCombo::ValueChanged, this, [this, i] { SPXChange(i); });
        SPTrkBr[i] = width;

        auto* dash = new QComboBox(cell);
        dash->setObjectName(Indexed("ComboBoxSP", i));
        dash->addItems(dashItems);
        dash->setGeometry(0, 154, 140, 26);
        // All four editors of a cell go to the same SPXChange(i), so it cannot tell which one
        // changed.
        connect(dash, &QComboBox::currentIndexChanged, this, [this, i] { SPXChange(i); });
        SPCmbBx[i] = dash;

        auto* kind = new QComboBox(cell);
        kind->setObjectName(Indexed("SPKndBxSP", i));
        kind->addItems(kindItems);
        // Shows all 19 kinds at once, without scrolling.
        kind->setMaxVisibleItems(kindItems.size());
        kind->setGeometry(0, 188, 140, 22);
        connect(kind, &QComboBox::currentIndexChanged, this, [this, i] { SPXChange(i); });
        SPKndBx[i] = kind;
    }
}

void TFrmSetup::BuildWhiteboardPage() {
    QWidget* area = AddPage(QStringLiteral("Color and Line of Whiteboard"));
    const std::array<QString, 4> captions{QStringLiteral("Background Color"), QStringLiteral("Line Color"),
                                          QStringLiteral("Horizontal Interval"),
                                          QStringLiteral("Vertical Interval")};
    // The labels sit in 160 px columns at x = 16, 176, 336 and 496. The four controls below are
    // placed at the same offsets, so each control is under its caption.
    for (int k = 0; k < 4; ++k)
        AddLabel(area, captions[k], QRect(16 + k * 160, 16, 150, 22), 12);

    CbClrWB0 = new TColorButton(area);
    CbClrWB0->setObjectName(QStringLiteral("CbClrWB0"));
    CbClrWB0->setGeometry(16, 40, 128, 22);
    CbClrWB1 = new TColorButton(area);
    CbClrWB1->setObjectName(QStringLiteral("CbClrWB1"));
    CbClrWB1->setGeometry(16 + 160, 40, 128, 22);
    // The track combos need room for the slider under the number, so they are taller than the
    // colour boxes beside them.
    CbTbWB0 = new TNumTrackCombo(area, 0, 100, 3);
    CbTbWB0->setObjectName(QStringLiteral("CbTbWB0"));
    CbTbWB0->setGeometry(16 + 2 * 160, 40, 128, 32);
    CbTbWB1 = new TNumTrackCombo(area, 0, 100, 3);
    CbTbWB1->setObjectName(QStringLiteral("CbTbWB1"));
    CbTbWB1->setGeometry(16 + 3 * 160, 40, 128, 32);

    WBImage = new TBitmapView(area);
    WBImage->setObjectName(QStringLiteral("WBImage"));
    // The preview ends at x = 793 and y = 449, filling the content area below the controls.
    WBImage->setGeometry(16, 80, 777, 369);
    WBImage->SizeBitmap();

    // The four whiteboard controls share one handler, so any of them triggers the same WBXChange.
    connect(CbClrWB0, &TColorButton::ColorChanged, this, &TFrmSetup::WBXChange);
    connect(CbClrWB1, &TColorButton::ColorChanged, this, &TFrmSetup::WBXChange);
    connect(CbTbWB0, &TNumTrackCombo::ValueChanged, this, &TFrmSetup::WBXChange);
    connect(CbTbWB1, &TNumTrackCombo::ValueChanged, this, &TFrmSetup::WBXChange);
}

void TFrmSetup::BuildDetailedPage() {
    QWidget* area = AddPage(QStringLiteral("Detailed"));
    // Rows are 58 px apart from y = 12; row 7, the last, spans y = 418..442.
    auto rowLabel = [area](int ARow, const QString& AText) {
        return AddLabel(area, AText, QRect(24, 12 + ARow * 58, 190, 24), 14);
    };
    auto place = [](QWidget* AControl, int ARow, int AWidth, int AHeight) {
        // Centres the control on the 24 px label row with integer division. A 22 px switch moves
        // down 1 px; a 24 px combo stays at the row's top.
        AControl->setGeometry(224, 12 + ARow * 58 + (24 - AHeight) / 2, AWidth, AHeight);
    };

    Label19 = rowLabel(0, QStringLiteral("Size of Eraser"));
    Label19->setObjectName(QStringLiteral("Label19"));
    TbEraserWidth = new TFloatTrackBar(area, 1, 100);
    TbEraserWidth->setObjectName(QStringLiteral("TbEraserWidth"));
    place(TbEraserWidth, 0, 300, 24);
    connect(TbEraserWidth, &TFloatTrackBar::ValueChanged, this, &TFrmSetup::TbEraserWidthChange);

    rowLabel(1, QStringLiteral("Pen Smoothing"));
    SwPenSmoothing = new TSwitch(area);
    SwPenSmoothing->setObjectName(QStringLiteral("SwPenSmoothing"));
    place(SwPenSmoothing, 1, 44, 22);

    rowLabel(2, QStringLiteral("Laser Pointer Color"));
    CbStockPointerColor = new TColorButton(area);
    CbStockPointerColor->setObjectName(QStringLiteral("CbStockPointerColor"));
    place(CbStockPointerColor, 2, 128, 22);

    rowLabel(3, QStringLiteral("Monitor to Capture"));
    CbCrMonitor = new QComboBox(area);
    CbCrMonitor->setObjectName(QStringLiteral("CbCrMonitor"));
    // Offers at least "Monitor 1" even when MonitorCount is zero or negative. Item m - 1 is
    // monitor m.
    for (int m = 1; m <= std::max(MonitorCount, 1); ++m)
        CbCrMonitor->addItem(QStringLiteral("Monitor ") + QString::number(m));
    place(CbCrMonitor, 3, 160, 24);

    rowLabel(4, QStringLiteral("Mode Key"));
    CbDzModeKey = new QComboBox(area);
    CbDzModeKey->setObjectName(QStringLiteral("CbDzModeKey"));
    // The item index is the setting: 0 None, 1 ESC, 2..13 F1..F12, 14 items in all, all visible at
    // once.
    CbDzModeKey->addItems({QStringLiteral("None"), QStringLiteral("ESC")});
    for (int f = 1; f <= 12; ++f)
        CbDzModeKey->addItem(QStringLiteral("F") + QString::number(f));
    CbDzModeKey->setMaxVisibleItems(CbDzModeKey->count());
    place(CbDzModeKey, 4, 160, 24);

    rowLabel(5, QStringLiteral("Toolbar Position"));
    CbMenuPos = new QComboBox(area);
    CbMenuPos->setObjectName(QStringLiteral("CbMenuPos"));
    // The index order 0..3 is left top, right top, left bottom, right bottom.
    CbMenuPos->addItems({QStringLiteral("Left Top"), QStringLiteral("Right Top"),
                         QStringLiteral("Left Bottom"), QStringLiteral("Right Bottom")});
    place(CbMenuPos, 5, 160, 24);

    rowLabel(6, QStringLiteral("Toobar Margin"));
    SwToolbarMargin = new TSwitch(area);
    SwToolbarMargin->setObjectName(QStringLiteral("SwToolbarMargin"));
    place(SwToolbarMargin, 6, 44, 22);

    rowLabel(7, QStringLiteral("Show Pen Mode"));
    SwRecRect = new TSwitch(area);
    SwRecRect->setObjectName(QStringLiteral("SwRecRect"));
    place(SwRecRect, 7, 44, 22);

    // The page's single column is full: these switches open a second one, beside the short
    // controls below the eraser's slider.
    const auto secondColumn = [&](int row, const QString& caption, const QString& name) {
        AddLabel(area, caption, QRect(424, 12 + row * 58, 220, 24), 14);
        auto* sw = new TSwitch(area);
        sw->setObjectName(name);
        sw->setGeometry(654, 12 + row * 58 + 1, 44, 22);
        return sw;
    };
    // Rows 1 and 2 are used because the controls there (the 44 px switch and the 128 px colour
    // button) end well before x = 424.
    SwKeepDrawings = secondColumn(1, QStringLiteral("Keep drawings between runs"), QStringLiteral("SwKeepDrawings"));
    SwAutostart = secondColumn(2, QStringLiteral("Start with my session"), QStringLiteral("SwAutostart"));
}
