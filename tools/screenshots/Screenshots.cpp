// Renders the About window and the tray menu as the program shows them, into PNG files of the
// given folder, for the documentation.
#include "SaveWidget.h"
#include "app/AboutBox.h"
#include "app/qt/QtMainWindowView.h"
#include "app/qt/QtNotificationArea.h"
#include "base/WindowMessages.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>

// Shows the About window and the tray menu with sample profiles, then saves three pictures from
// timers inside the event loop. The first timer saves the window and the menu and opens the
// profiles submenu, which a second timer saves. Each failed save adds one to the exit code, so 0
// means that all were written.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs");
    QDir().mkpath(folder);
    nkmidi::QtMainWindowView about;
    about.SetTitle("nkMidi");
    about.ShowVersions(nkmidi::ProgramVersionLine(), nkmidi::LibraryVersionLine("2.0.8.0"));
    about.PlaceAboutIcon();
    about.Show();

    nkmidi::QtNotificationArea area;
    area.SetDefaultMenuItem(nkmidi::CmdSettings);
    area.SetMenuItemText(nkmidi::CmdFirstProfile, "Studio A");
    area.SetMenuItemChecked(nkmidi::CmdFirstProfile, true);
    area.SetMenuItemText(nkmidi::CmdFirstProfile + 1, "Outside broadcast");
    // Profile n has the command CmdFirstProfile + n - 1, so this disables profiles 3 to 8 and
    // leaves the two named ones enabled.
    for (int n = 3; n <= 8; ++n) {
        area.SetMenuItemEnabled(nkmidi::CmdFirstProfile + n - 1, false);
    }
    area.Menu().popup(QPoint(20, 20));
    // Relies on the submenu being the third entry of the tray menu.
    QMenu* profiles = area.Menu().actions()[2]->menu();

    int failures = 0;
    QTimer::singleShot(300, [&] {
        failures += !nkmidi::SaveWidget(about, folder + "/about.png");
        failures += !nkmidi::SaveWidget(area.Menu(), folder + "/tray-menu.png");
        profiles->popup(QPoint(240, 60));
        QTimer::singleShot(300, [&] {
            failures += !nkmidi::SaveWidget(*profiles, folder + "/tray-menu-profiles.png");
            application.exit(failures);
        });
    });
    return application.exec();
}
