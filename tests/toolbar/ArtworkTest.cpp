// Every compiled-in picture the program asks for by name exists at its size, in the large variant
// for scaled screens too, and the loader picks the right one.
#include "ArtworkLoad.h"
#include "DzError.h"
#include "TestUtil.h"
#include "uFlatBtnMng.h"

#include <gtest/gtest.h>
#include <QImage>

namespace {

// Expected logical size of one named picture; the load test multiplies both dimensions by the
// scale it asks for.
struct TPicture {
    QString Name;
    int Width;
    int Height;
};

// Base names of the 30-pixel toolbar pictures; AllPictures appends each of the state letters D, H
// and C, so every base here yields three entries.
const char* const WebBases[] = {
    "MTDEF30",    "MTRBOW30",     "MTPEN30",      "MTCURSOR30", "MTNEXT30",     "MTPREF30",   "MTPENS30",
    "MTMARKER30", "MTAR030",      "MTAR130",      "MTLINE30",   "MTRECT30",     "MTOVAL30",   "MTBRUSH30",
    "MTORDER30",  "MTPOINTER030", "MTPOINTER130", "MTERASER30", "MTERASEALL30", "MTCENTER30", "MTUNDO30",
    "MTREDO30",   "MTWBRD30",     "MTPICT30",     "MTMENU30",
};

// Builds the list from this array, the command table and the kind list, so a picture added to
// either table gets checked without this test changing.
std::vector<TPicture> AllPictures() {
    std::vector<TPicture> all;
    for (const char* base : WebBases)
        for (const char* state : {"D", "H", "C"})
            all.push_back({QLatin1String(base) + QLatin1String(state), 30, 30});
    // Every tile picture of the command table, and every kind picture a tile or button can ask for.
    for (int t = fcStock; t < fcNone; ++t) {
        // Commands whose entry has an empty BgResName have no tile picture and are skipped; the
        // loop stops before fcNone.
        const char* bg = TagCommandInfo(static_cast<TTagCommand>(t)).BgResName;
        if (*bg) all.push_back({QLatin1String(bg), 60, 60});
    }
    for (int k = 0; k < DzTypeCount; ++k) {
        // Each kind adds its 60-pixel picture and three 30-pixel state pictures named kind + "30"
        // + state: MTPEN gives MTPEN30D, MTPEN30H and MTPEN30C. Kinds sharing a picture just add
        // the same names again.
        const QString kind = KindResName(static_cast<TDzType>(k));
        all.push_back({kind, 60, 60});
        for (const char* state : {"D", "H", "C"})
            all.push_back({kind + QStringLiteral("30") + QLatin1String(state), 30, 30});
    }
    // Pictures outside both tables, each with its own size.
    all.push_back({QStringLiteral("FBCHECKEDS"), 60, 60});
    all.push_back({QStringLiteral("FBCHECKEDL"), 90, 90});
    all.push_back({QStringLiteral("DZ3SPLASH"), 512, 256});
    all.push_back({QStringLiteral("DZ3SKIN"), 512, 256});
    all.push_back({QStringLiteral("DZ3ICON64"), 64, 64});
    return all;
}

} // namespace

// At scale 2 each picture must come back with doubled pixels, e.g. 512 x 256 becomes 1024 x 512,
// and devicePixelRatio 2 so it still paints at its logical size.
TEST(Artwork, EveryPictureLoadsAtItsSizeAndTwiceThatForScaledScreens) {
    for (const TPicture& p : AllPictures()) {
        SCOPED_TRACE(p.Name.toStdString());
        for (int scale : {1, 2}) {
            QImage image;
            // ASSERT ends the test at the first picture that fails to load; SCOPED_TRACE names it.
            ASSERT_NO_THROW(ArtworkLoad(image, p.Name, scale));
            EXPECT_EQ(image.width(), p.Width * scale);
            EXPECT_EQ(image.height(), p.Height * scale);
            EXPECT_EQ(image.devicePixelRatio(), scale);
            EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
        }
    }
}

TEST(Artwork, StatePicturesDifferAndTheNormalDiscLetsTheDesktopThrough) {
    QImage normal, hovered, pressed;
    ArtworkLoad(normal, QStringLiteral("MTDEF30D"), 1);
    ArtworkLoad(hovered, QStringLiteral("MTDEF30H"), 1);
    ArtworkLoad(pressed, QStringLiteral("MTDEF30C"), 1);
    // The centre of the normal disc is partly transparent, while the corner at (0, 0) lies outside
    // it and is fully clear.
    EXPECT_LT(qAlpha(PixelAt(normal, 15, 15)), 255);
    // Hovered and pressed variants must differ at the centre pixel.
    EXPECT_NE(PixelAt(hovered, 15, 15), PixelAt(pressed, 15, 15));
    EXPECT_EQ(qAlpha(PixelAt(normal, 0, 0)), 0) << "the corners outside the disc are clear";
}

TEST(Artwork, ScaleFollowsTheDevicePixelRatio) {
    const struct {
        double Dpr;
        int Scale;
    } cases[] = {{1.0, 1}, {1.25, 1}, {1.5, 2}, {2.0, 2}, {3.0, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(ArtworkScale(c.Dpr), c.Scale) << c.Dpr;
}

TEST(Artwork, MissingPictureNamesItself) {
    // The target starts as a 5 x 5 image so the last check can tell whether the failed load
    // replaced it.
    QImage image(5, 5, QImage::Format_ARGB32_Premultiplied);
    try {
        ArtworkLoad(image, QStringLiteral("NOSUCHPICTURE"), 2);
        FAIL() << "expected EDzError";
    } catch (const EDzError& e) {
        // The error text must contain the name that was asked for.
        EXPECT_NE(std::string(e.what()).find("NOSUCHPICTURE"), std::string::npos);
    }
    EXPECT_EQ(image.width(), 5) << "the target keeps its content";
}
