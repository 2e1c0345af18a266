#include <string>

#include "tests/game/draw/StudioFixture.h"

using engine::Color3B;
using engine::Vec2;

namespace {

// Where a point of the studio's screen shows on the display scene: both show the picture,
// the studio B/2 lower.
struct PictureMap {
    Vec2 studioCentre, displayCentre;
    float displayScale = 1;
    Vec2 operator()(Vec2 s) const { return displayCentre + (s - studioCentre) * displayScale; }
};

Vec2 centreOf(const engine::Node* node) {
    engine::Size s = node->getContentSize();
    return node->convertToWorldSpace({s.width / 2, s.height / 2});
}

engine::Image* load(const std::string& path) {
    engine::Image* image = engine::Image::createWithFile(path);
    EXPECT_NE(image, nullptr) << path;
    return image;
}

}  // namespace

using DrawStudioEndToEndTest = StudioTest;

// Display scene -> studio: a stroke with each pen in its own colour, the eraser across one, a
// stamp -> back -> save. The saved picture holds every stroke at its place over the picture,
// the picture where it was erased, and nothing of the studio's bar or menus.
TEST_F(DrawStudioEndToEndTest, DoodleOfEveryPenComesBackIntoTheSavedPicture) {
    const auto& catalogue = *QuilloDraw::QNSingleton<QuilloDraw::ResourcesLoader>::instance();
    PictureMap map;
    map.displayCentre = centreOf(display->getPictureNode());
    map.displayScale = display->getContentLayer()->getScale();
    display->emailClickCallBack(nullptr);  // the picture as saved before any doodle
    engine::RefPtr<engine::Image> before(load(harness->writableDir() + "screen.png"));
    ASSERT_TRUE(before);

    ASSERT_TRUE(openStudio());
    map.studioCentre = centreOf(studio()->getBackgroundNode());
    EXPECT_EQ(hostCalls("logFlurryTimedEvent DrawScene"), 1u);
    look("studio");

    struct PenStroke {
        int type, colour;
        float y;
        Color3B want;  // the colour probed on the line (or just off it)
        float probeOffset;
    };
    const Color3B red = catalogue.getUsedColors()[18];
    const PenStroke strokes[] = {
        {0, 18, 420, red, 14},                                       // pencil, widened
        {1, 16, 360, catalogue.getUsedColors()[16], 12},             // highlighter core, widened
        {2, 7, 300, catalogue.getDoubleColors()[7].insideColor, 0},  // two-colour inside line
        {3, 21, 240, catalogue.getUsedColors()[21], 0},              // chalk
        {4, 0, 180, {}, 0},                                          // random colours
    };
    for (const PenStroke& s : strokes) {
        openPens();
        if (s.type != 0) pickType(s.type);
        if (s.type <= 1) slideWidthTo(1.0f);
        if (s.type == 0) look("pens-menu");
        if (s.type == 4) {
            // Its one cell is selected already: the close button leaves the menu.
            tap(pensMenu()->getCloseButton());
            harness->advanceFrames(kMenuFrames);
        } else {
            pickColour(s.colour);
        }
        ASSERT_EQ(pensMenu(), nullptr) << "the menu closes";
        EXPECT_EQ(studio()->getDrawPenCanvas()->getBrush()->getBrushType(), s.type);
        stroke({40, s.y}, {280, s.y});
    }
    EXPECT_FLOAT_EQ(studio()->getDataControl().normalScale, 2.5f);

    tap(bar()->getEraserButton());
    stroke({100, 445}, {100, 395});

    openStamps();
    look("stamps-menu");
    pickStamp(1);
    harness->touchDown({240, 110});
    harness->advanceFrames(1);
    harness->touchUp({240, 110});
    harness->advanceFrames(1);
    look("studio-doodle");

    tap(bar()->getBackButton());
    ASSERT_EQ(studio(), nullptr);
    EXPECT_EQ(hostCalls("endFlurryTimedEvent DrawScene"), 1u);
    look("display-doodle");

    display->screenshotsClickCallBack(nullptr);
    engine::RefPtr<engine::Image> saved(load(harness->writableDir() + "0.png"));
    ASSERT_TRUE(saved);

    // Pencil, widened by the slider: coloured 14 points off its centre line.
    EXPECT_TRUE(close(at(saved.get(), map({200, 420 + 14})), red))
        << at(saved.get(), map({200, 434}));
    // Highlighter, two-colour and chalk at their lines.
    for (int i = 1; i <= 3; ++i) {
        Vec2 p = map({200, strokes[i].y + strokes[i].probeOffset});
        EXPECT_TRUE(colourNear(saved.get(), p, strokes[i].want, i == 3 ? 4 : 1))
            << "pen " << i << " got " << at(saved.get(), p);
    }
    // Random colours: every probe along the line is one of the catalogue's random colours.
    for (float x : {60.0f, 160.0f, 260.0f}) {
        Rgba got = at(saved.get(), map({x, 180}));
        bool found = false;
        for (const Color3B& c : catalogue.getRandomColors()) found = found || close(got, c, 40);
        EXPECT_TRUE(found) << x << ": " << got;
    }
    // The eraser's band shows the picture again; beside it the pencil remains.
    EXPECT_TRUE(same(at(saved.get(), map({100, 420})), at(before.get(), map({100, 420}))))
        << at(saved.get(), map({100, 420}));
    EXPECT_TRUE(close(at(saved.get(), map({150, 420})), red));
    // The heart stamp.
    EXPECT_TRUE(colourNear(saved.get(), map({240, 110}), {255, 77, 106}, 14));
    // Nothing of the studio: where its bar and menus were, the picture as before.
    for (Vec2 p : {Vec2(30, 520), Vec2(130, 510), Vec2(300, 500), Vec2(160, 60)})
        EXPECT_TRUE(same(at(saved.get(), map(p)), at(before.get(), map(p)))) << p.x << "," << p.y;

    // Back in the studio the doodle lies at the same place, and can be erased.
    ASSERT_TRUE(openStudio());
    EXPECT_NE(hostCalls("showLoadingIndicator"), 0u);
    EXPECT_EQ(hostCalls("showLoadingIndicator"), hostCalls("hideLoadingIndicator"));
    harness->advanceFrames(1);
    engine::RefPtr<engine::Image> again(harness->capture());
    EXPECT_TRUE(close(at(again.get(), {200, 434}), red)) << at(again.get(), {200, 434});
    EXPECT_TRUE(colourNear(again.get(), {240, 110}, {255, 77, 106}, 14));
    tap(bar()->getEraserButton());
    stroke({200, 445}, {200, 395});
    harness->advanceFrames(1);
    engine::RefPtr<engine::Image> erased(harness->capture());
    EXPECT_FALSE(close(at(erased.get(), {200, 434}), red));
    EXPECT_EQ(harness->missingResources(), 0) << "every picture and frame the studio names";
}
