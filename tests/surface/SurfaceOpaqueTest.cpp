// What the surface shows for a window system that cannot show what lies below a window nor
// translucent pixels (no compositing manager).
#include "SurfaceFixture.h"

namespace {

constexpr std::uint32_t Green = 0xFF00C000;
constexpr std::uint32_t Red = 0xFFFF0000;

} // namespace

TEST_F(SurfaceTest, DesktopPictureShowsAtZoomOneOnlyWhenAskedAndStrokesStayOnIt) {
    Make(200, 100, pmDesktop);
    Surface->SrcBitmap.fill(Green);
    Surface->DzHeadSet(DzPen, Red, 5, TStrokeDash::Solid);
    Drag(Line({20, 30}, {180, 30}, 16));
    ASSERT_EQ(Shown(100, 30), Red);
    EXPECT_EQ(Shown(100, 70), 0u) << "the live desktop shows through";

    Surface->SetDesktopShown(true);
    EXPECT_EQ(Shown(100, 70), Green) << "the picture of the monitor is shown";
    EXPECT_EQ(Shown(100, 30), Red) << "the stroke lies on it";
    // Drawing on it: the preview and the committed stroke are laid on the picture.
    Drag(Line({20, 60}, {180, 60}, 16));
    EXPECT_EQ(Shown(100, 60), Red);
    EXPECT_EQ(Shown(100, 80), Green);
    EXPECT_EQ(Shown(100, 45), Green);

    Surface->SetDesktopShown(false);
    EXPECT_EQ(Shown(100, 80), 0u) << "back to the strokes alone";
    EXPECT_EQ(Shown(100, 60), Red);
}

TEST(SurfaceOpaque, TranslucentPixelsBecomeOpaqueInTheirOwnColour) {
    struct TCase {
        const char* name;
        QRgb premultiplied;
        QRgb shown;
    };
    const TCase cases[] = {
        {"transparent stays transparent", 0x00000000, 0x00000000},
        {"opaque stays as it is", 0xFF123456, 0xFF123456},
        {"half red is red", 0x80800000, 0xFFFF0000},
        {"a quarter of a grey", 0x40202020, 0xFF808080},
        {"one step of alpha", 0x01010000, 0xFFFF0000},
    };
    for (const TCase& c : cases) {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setPixel(0, 0, c.premultiplied);
        TDZImage::PixelsOpaque(image);
        EXPECT_EQ(image.pixel(0, 0), c.shown) << c.name;
    }
}
