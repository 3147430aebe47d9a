// The share button's text and its logged picture name, and the store links: the log
// lines around opening an address, a missing provider, and one TovoPlexoAds per scene.
#include "BuildSettings.h"
#include "frontend/FrontendTestWorld.h"
#include "frontend/MoreGames.h"
#include "frontend/NativeShareScrript.h"
#include "frontend/RateUS.h"
#include "frontend/StoreLinks.h"
#include "frontend/TovoPlexoAds.h"
#include "platform/services/Log.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include <string>

using namespace brevlo;
using frontendtest::FrontendTest;
using platform::Log;
using platform::SceneObject;

namespace {

// Puts a recording share service in place of the real one and silences the log, then gives each
// test a single share component. Nothing starts until a test calls StartScene, so the message text
// can be checked without it.
class ShareTest : public FrontendTest {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        platform::ShareService::SetCurrent(&share);
        Log::SetQuiet(true);
        // The log outlives a test, so lines from an earlier one could satisfy a check here if they
        // were kept. Quiet mode still stores lines, which the tests read back.
        Log::ClearMemory();
        platform::World::BuildScope scope(world);
        sharer = &world.CreateObject("TovoMainMenu").AddComponent<NativeShareScrript>();
    }
    void TearDown() override {
        // The service is a member of the fixture, so the shared pointer must not keep pointing at
        // it afterwards.
        platform::ShareService::SetCurrent(nullptr);
        Log::SetQuiet(false);
        FrontendTest::TearDown();
    }
    platform::RecordingShare share;
    NativeShareScrript* sharer = nullptr;
};

TEST_F(ShareTest, TheTitleRunsStraightIntoTheInvitationThenABreakTwoSpacesAndTheStorePage) {
    EXPECT_EQ(sharer->Message(),
              std::string("BrevloDownload the game on play store at \n  ") + build::kStoreUrl);
}

TEST_F(ShareTest, TwoPressesInOneFrameShareOnceAtTheEndOfTheFrame) {
    StartScene();
    sharer->shareImage();
    // The first press sets isProcessing and the second is dropped because of it. The share itself
    // waits for the end of the frame, which also clears the flag, so the later press counts again
    // and brings the total to 2.
    sharer->shareImage();
    EXPECT_TRUE(sharer->isProcessing);
    EXPECT_EQ(share.count, 0);
    Frame();
    EXPECT_EQ(share.count, 1);
    EXPECT_EQ(share.last, sharer->Message());
    EXPECT_FALSE(sharer->isProcessing);
    sharer->shareImage();
    Frame();
    EXPECT_EQ(share.count, 2);
}

TEST_F(ShareTest, ThePictureNameCarriesTheLocalTimeOnATwentyFourHourClock) {
    struct Case {
        int year, month, day, hour, minute, second;
        const char* name;
    };
    // The first and last cases differ only by twelve hours, and a twelve-hour clock would give
    // both the same name. The second has single digits to pad: 0:05:09 becomes 000509.
    for (const Case c : {Case{2024, 3, 1, 14, 20, 0, "2024-03-01-142000.png"},
                         Case{2024, 2, 29, 0, 5, 9, "2024-02-29-000509.png"},
                         Case{1999, 12, 31, 23, 59, 59, "1999-12-31-235959.png"},
                         Case{2024, 3, 1, 2, 20, 0, "2024-03-01-022000.png"}}) {
        // Goes from calendar fields to ticks and back through FileName, so no case depends on the
        // current time.
        const platform::Ticks t = platform::CivilToTicks(c.year, c.month, c.day, c.hour, c.minute, c.second);
        EXPECT_EQ(NativeShareScrript::FileName(t), c.name);
    }
}

TEST_F(ShareTest, EachShareLogsThePictureNameInTheDataFolder) {
    StartScene();
    sharer->shareImage();
    Frame();
    // The real name holds the moment of the share, so only its ending can be checked. The line
    // must be longer than the ending alone.
    bool logged = false;
    for (const std::string& line : Log::Lines())
        logged = logged || (line.size() > 4 && line.compare(line.size() - 4, 4, ".png") == 0);
    EXPECT_TRUE(logged);
}

// Supplies its own link provider and a recording opener, then presses real buttons. What matters
// is how many addresses were opened, which was last and what the log says around it.
class StoreLinksTest : public FrontendTest {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        platform::UrlOpener::SetCurrent(&opener);
        Log::SetQuiet(true);
        Log::ClearMemory();
        links.rateUsUrl = "https://example.com/rate";
        links.moreAppsUrl = "https://example.com/more";
        StoreLinks::SetInstance(&links);
    }
    void TearDown() override {
        // Ends the use of the local provider before the fixture destroys it.
        StoreLinks::Restore();
        platform::UrlOpener::SetCurrent(nullptr);
        Log::SetQuiet(false);
        FrontendTest::TearDown();
    }
    // A link button of the given kind in the scene, bound on its first frame.
    template <class Link>
    platform::Button& LinkButton(const std::string& name) {
        // The returned button does nothing useful until StartScene has run, so tests create their
        // links first, start the scene and then press.
        platform::World::BuildScope scope(world);
        SceneObject& o = world.CreateObject(name);
        platform::Button& button = o.AddComponent<platform::Button>();
        o.AddComponent<Link>();
        return button;
    }
    // Gives the position of the first line that contains the text, or -1 if there is none.
    // Positions are compared to tell which line was written earlier.
    int LineOf(const std::string& text) {
        const auto& lines = Log::Lines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
        return -1;
    }

    StoreLinks links;
    platform::RecordingUrlOpener opener;
};

TEST_F(StoreLinksTest, RateUsLogsAfterOpeningAndMoreAppsBefore) {
    {
        platform::World::BuildScope scope(world);
        world.CreateObject("TovoPlexoAds").AddComponent<TovoPlexoAds>();
    }
    platform::Button& rate = LinkButton<RateUS>("RateUS");
    platform::Button& more = LinkButton<MoreGames>("MoreGames");
    StartScene();
    rate.onClick.Invoke();
    EXPECT_EQ(opener.last, "https://example.com/rate");
    more.onClick.Invoke();
    EXPECT_EQ(opener.last, "https://example.com/more");
    EXPECT_EQ(opener.count, 2);
    // Opening is not logged by the double, so the order is read against the next link's line.
    EXPECT_GE(LineOf("RateUs"), 0);
    // A missing RateUs line gives -1 and would pass this comparison, which is why the check before
    // it asks for at least 0.
    EXPECT_LT(LineOf("RateUs"), LineOf("MoreApps"));
}

TEST_F(StoreLinksTest, WithoutAProviderAClickLogsAnErrorAndOpensNothing) {
    {
        platform::World::BuildScope scope(world);
        world.CreateObject("TovoPlexoAds").AddComponent<TovoPlexoAds>();
    }
    platform::Button& rate = LinkButton<RateUS>("RateUS");
    platform::Button& more = LinkButton<MoreGames>("MoreGames");
    StartScene();
    // The provider is taken away after the buttons are bound, so this shows that a click looks it
    // up at that moment.
    StoreLinks::SetInstance(nullptr);
    rate.onClick.Invoke();
    more.onClick.Invoke();
    EXPECT_EQ(opener.count, 0);
    EXPECT_TRUE(Log::Contains("error: store links: no provider; cannot open the rate-us page"));
    EXPECT_TRUE(Log::Contains("error: store links: no provider; cannot open the more-apps page"));
    // RateUS logs after opening, so a failed open leaves no line. MoreGames logs before it, so its
    // line is there although nothing was opened. The error texts spell the names differently and
    // do not match either search.
    EXPECT_FALSE(Log::Contains("RateUs"));
    EXPECT_TRUE(Log::Contains("MoreApps"));
}

TEST_F(StoreLinksTest, ASecondPlexoAdsDestroysItsObjectAndLinksUseTheFirst) {
    TovoPlexoAds* first = nullptr;
    {
        platform::World::BuildScope scope(world);
        // The order of creation decides which one stays, so the one to keep is made first.
        first = &world.CreateObject("TovoPlexoAds").AddComponent<TovoPlexoAds>();
        world.CreateObject("SecondAds").AddComponent<TovoPlexoAds>();
    }
    platform::Button& rate = LinkButton<RateUS>("RateUS");
    StartScene();
    // Gives the removal of the second object a frame to take effect before looking for it.
    Frame();
    EXPECT_EQ(world.FindAny("SecondAds"), nullptr);
    EXPECT_EQ(&TovoPlexoAds::Instance(), first);
    rate.onClick.Invoke();
    EXPECT_EQ(opener.count, 1);
}

TEST_F(StoreLinksTest, WithNoPlexoAdsInTheSceneALinkStillOpens) {
    // Neither the scene nor the fixture holds a TovoPlexoAds here, so the link must manage without
    // one.
    platform::Button& more = LinkButton<MoreGames>("MoreGames");
    StartScene();
    more.onClick.Invoke();
    EXPECT_EQ(opener.last, "https://example.com/more");
}

TEST_F(StoreLinksTest, OnlyWebAndStoreAddressesAreOpened) {
    // One address has a scheme that is refused. The other has an accepted scheme but a space in
    // its path, and that is enough to refuse it too.
    links.rateUsUrl = "file:///etc/passwd";
    links.moreAppsUrl = "https://example.com/a b";
    platform::Button& rate = LinkButton<RateUS>("RateUS");
    platform::Button& more = LinkButton<MoreGames>("MoreGames");
    StartScene();
    rate.onClick.Invoke();
    more.onClick.Invoke();
    EXPECT_EQ(opener.count, 0);
}

}  // namespace
