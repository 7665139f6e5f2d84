#include "TrayFakes.h"
#include "app/CSystemTray.h"
#include "base/WindowMessages.h"

#include <gtest/gtest.h>

namespace nkmidi {
namespace {

using Strings = std::vector<std::string>;

// The tray keeps using these fakes until it is destroyed, since its destructor deletes the icon.
// Trays are therefore locals of the tests, which end before the members of the fixture.
class SystemTrayTest : public ::testing::Test {
protected:
    testing::RecordingArea area;
    testing::ManualTimers timers;
    testing::RecordingOwner owner;

    // A tray created with the program icon and the four frames, as the main window makes it.
    std::unique_ptr<CSystemTray> MakeTray(bool addSucceeds = true) {
        // Has to be set before CreateTrayIcon, which is where the area is asked to add the icon.
        area.addSucceeds = addSucceeds;
        auto tray = std::make_unique<CSystemTray>(area, timers);
        tray->SetOwner(&owner);
        tray->CreateTrayIcon(IconProgram);
        tray->SetAnimationFrames({IconFrame0, IconFrame45, IconFrame90, IconFrame135});
        tray->SetDefaultMenuItem(CmdSettings);
        // Removes the first add from the record. The iconsShown list is left as it is.
        area.calls.clear();
        return tray;
    }
};

TEST_F(SystemTrayTest, AnimationTurnsEvery250msFromTheSecondFrameAndRestoresTheIcon) {
    auto tray = MakeTray();
    ASSERT_TRUE(tray->StartIconAnimation());
    EXPECT_EQ(timers.pending.at(TimerAnimationFrame), 250u);
    EXPECT_NE(tray->AnimationTimer(), 0u);
    for (int i = 0; i < 5; ++i) {
        tray->OnTimer(TimerAnimationFrame);
    }
    tray->OnTimer(TimerActivity); // not the tray's timer
    EXPECT_EQ(area.iconsShown, (std::vector<int>{132, 133, 140, 131, 132}));

    tray->StopIconAnimation();
    EXPECT_FALSE(timers.IsPending(TimerAnimationFrame));
    EXPECT_EQ(tray->AnimationTimer(), 0u);
    ASSERT_FALSE(area.iconsShown.empty());
    EXPECT_EQ(area.iconsShown.back(), IconProgram);
    EXPECT_EQ(tray->CurrentIcon(), IconProgram);
}

TEST_F(SystemTrayTest, RestartingTheAnimationPutsTheSavedIconBackFirst) {
    auto tray = MakeTray();
    tray->StartIconAnimation();
    tray->OnTimer(TimerAnimationFrame);
    tray->OnTimer(TimerAnimationFrame);
    tray->StartIconAnimation();
    tray->OnTimer(TimerAnimationFrame);
    tray->StopIconAnimation();
    // The restart shows the program icon and begins again at 132 rather than going on to 140. Had
    // it saved the frame on display, the final stop would leave 133 in the tray.
    EXPECT_EQ(area.iconsShown, (std::vector<int>{132, 133, IconProgram, 132, IconProgram}));
}

// The warning variant replaces the icon at once, and a running animation goes on with the
// warning frames and stops on the warning icon.
TEST_F(SystemTrayTest, AnotherSetOfIconsTakesOverTheIconAndTheAnimation) {
    auto tray = MakeTray();
    tray->SetIcons(IconProgramWarning, {151, 152, 153, 154});
    EXPECT_EQ(tray->CurrentIcon(), IconProgramWarning);
    tray->StartIconAnimation();
    tray->OnTimer(TimerAnimationFrame);
    tray->SetIcons(IconProgram, {131, 132, 133, 140});
    tray->OnTimer(TimerAnimationFrame);
    tray->SetIcons(IconProgramWarning, {151, 152, 153, 154});
    tray->StopIconAnimation();
    EXPECT_EQ(area.iconsShown,
              (std::vector<int>{IconProgramWarning, 152, 132, 133, 153, IconProgramWarning}));
    EXPECT_EQ(tray->CurrentIcon(), IconProgramWarning);
}

TEST_F(SystemTrayTest, WithoutFramesTheAnimationDoesNothing) {
    // Built by hand because MakeTray would set the frames.
    CSystemTray tray(area, timers);
    tray.CreateTrayIcon(IconProgram);
    EXPECT_FALSE(tray.StartIconAnimation());
    EXPECT_TRUE(timers.pending.empty());
}

TEST_F(SystemTrayTest, MouseOnTheIcon) {
    auto tray = MakeTray();
    EXPECT_TRUE(tray->OnIconNotify(TrayIconId, TrayMouse::RightButtonUp));
    // The default item is set before the popup opens. Area and owner keep separate lists, so the
    // order between the popup and the foreground call is not checked.
    EXPECT_EQ(area.calls, (Strings{"default 32774", "popup"}));
    EXPECT_TRUE(tray->OnIconNotify(TrayIconId, TrayMouse::LeftButtonDoubleClick));
    EXPECT_TRUE(tray->OnIconNotify(TrayIconId, TrayMouse::Other));
    EXPECT_FALSE(tray->OnIconNotify(TrayIconId + 1, TrayMouse::LeftButtonDoubleClick));
    // The first two entries belong to the right click: Windows needs the owner in the foreground
    // and a null message afterwards for a tray menu to close properly. The other two belong to the
    // double click. Other mouse messages are accepted without any call, and a foreign icon id is
    // refused.
    EXPECT_EQ(owner.calls, (Strings{"foreground", "null", "foreground", "command 32774"}));

    owner.hasWindow = false;
    owner.calls.clear();
    EXPECT_FALSE(tray->OnIconNotify(TrayIconId, TrayMouse::LeftButtonDoubleClick));
    EXPECT_TRUE(owner.calls.empty());
}

// A command chosen in a menu that reports to the tray is posted to the main window, as the
// Windows menu sends it to the window itself; a tray without an owner drops it.
TEST_F(SystemTrayTest, MenuCommandsGoToTheOwner) {
    auto tray = MakeTray();
    tray->OnMenuCommand(CmdExit);
    tray->OnMenuCommand(CmdSettings);
    EXPECT_EQ(owner.calls, (Strings{"command 32779", "command 32774"}));

    CSystemTray unowned(area, timers);
    unowned.OnMenuCommand(CmdExit);
    EXPECT_FALSE(unowned.OnIconNotify(TrayIconId, TrayMouse::LeftButtonDoubleClick));
}

// A new taskbar and a changed work area take the icon again. An add that fails leaves no icon:
// the owner is told and the tray waits for an area, which a later taskbar or a check finds,
// also for an icon whose first add failed. While no area holds it, icon changes are not pushed.
TEST_F(SystemTrayTest, ReAddedAfterTheTaskbarReturnsAndAFailedAddWaitsForAnArea) {
    auto shown = MakeTray(true);
    shown->OnTaskbarCreated();
    shown->OnWorkAreaChanged();
    EXPECT_EQ(area.calls, (Strings{"add 130 nkMidi", "add 130 nkMidi"}));
    EXPECT_TRUE(owner.calls.empty());

    area.addSucceeds = false;
    shown->OnTaskbarCreated(); // this add fails: the icon is gone until an area takes it
    EXPECT_TRUE(shown->IsHidden());
    EXPECT_EQ(owner.calls, (Strings{"area lost"}));
    shown->StartIconAnimation();
    shown->OnTimer(TimerAnimationFrame);
    EXPECT_TRUE(area.iconsShown.empty());
    area.addSucceeds = true;
    area.calls.clear();
    shown->OnTaskbarCreated();
    EXPECT_FALSE(shown->IsHidden());
    EXPECT_EQ(area.calls, (Strings{"add 132 nkMidi"}));
    EXPECT_EQ(owner.calls, (Strings{"area lost", "area back"}));

    owner.calls.clear();
    area.calls.clear();
    auto failed = MakeTray(false);
    EXPECT_TRUE(failed->IsHidden());
    failed->StartIconAnimation();
    failed->OnTimer(TimerAnimationFrame);
    failed->CheckNotificationArea(); // still no area
    EXPECT_EQ(area.calls, (Strings{"add 132 nkMidi"}));
    EXPECT_TRUE(area.iconsShown.empty());
    area.addSucceeds = true;
    failed->OnTaskbarCreated();
    EXPECT_FALSE(failed->IsHidden());
    EXPECT_EQ(owner.calls, (Strings{"area back"}));
}

// An area that went away is found by a check or by an icon change it refuses; the icon is
// taken out of it, so that the next area gets it anew.
TEST_F(SystemTrayTest, AnAreaThatWentAwayIsFoundByACheckOrARefusedChange) {
    auto tray = MakeTray();
    tray->CheckNotificationArea();
    EXPECT_TRUE(area.calls.empty());
    area.stillThere = false;
    tray->CheckNotificationArea();
    EXPECT_EQ(area.calls, (Strings{"delete"}));
    EXPECT_EQ(owner.calls, (Strings{"area lost"}));
    tray->CheckNotificationArea(); // told once; the tray now looks for an area
    EXPECT_EQ(owner.calls.size(), 1u);

    area.stillThere = true;
    tray->CheckNotificationArea();
    EXPECT_FALSE(tray->IsHidden());
    area.calls.clear();
    area.stillThere = false;
    tray->StartIconAnimation();
    tray->OnTimer(TimerAnimationFrame);
    EXPECT_TRUE(tray->IsHidden());
    EXPECT_EQ(area.calls, (Strings{"delete"}));
    EXPECT_EQ(owner.calls, (Strings{"area lost", "area back", "area lost"}));
}

TEST_F(SystemTrayTest, RemovedOnceAndOnDestruction) {
    auto tray = MakeTray();
    EXPECT_TRUE(tray->RemoveTrayIcon());
    // The second removal still reports success but asks nothing of the area, and neither does the
    // destructor, which leaves a single delete.
    EXPECT_TRUE(tray->RemoveTrayIcon());
    tray.reset();
    EXPECT_EQ(area.calls, (Strings{"delete"}));

    area.calls.clear();
    auto other = MakeTray();
    other->StartIconAnimation();
    // Destroying an animated tray also has to kill its timer, or ticks would go on for a tray that
    // is gone.
    other.reset();
    EXPECT_EQ(area.calls, (Strings{"delete"}));
    EXPECT_TRUE(timers.pending.empty());
}

TEST_F(SystemTrayTest, BalloonIsShownEvenWhenTheIconCouldNotBeAdded) {
    auto tray = MakeTray(false);
    // Being hidden stops re-adding and animation but not messages. The recorded text is title,
    // text, kind and timeout, parted by bars.
    tray->ShowBalloon("COM3 is back: the COM port switches are started again.",
                      BalloonKind::Information);
    EXPECT_EQ(area.calls,
              (Strings{"balloon nkMidi|COM3 is back: the COM port switches are started again.|1|"
                       "10000"}));
}

} // namespace
} // namespace nkmidi
