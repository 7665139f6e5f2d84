// Renders the About window (also as it stands in for a missing tray icon), the tray menu, the
// monitor, and the tray icon with its warning badge and tip as the program shows them, into PNG
// files of the given folder, for the documentation.
#include "SaveWidget.h"
#include "app/AboutBox.h"
#include "app/AttentionState.h"
#include "app/qt/QtMainWindowView.h"
#include "app/qt/QtMonitorWindow.h"
#include "app/qt/QtNotificationArea.h"
#include "base/MessageBoxService.h"
#include "base/WindowMessages.h"
#include "command/EventRecord.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolTip>

#include <cstdio>

namespace {

using namespace nkmidi;

// A running program as the monitor sees it: a few minutes of a show, a controller that is
// waited for, a switch held on a line that has no switch ticked.
class SampleShow : public MonitorSource, public MessageBoxService {
public:
    SampleShow() {
        struct Sample {
            int second;
            const char* source;
            const char* data;
            const char* command;
            CommandResult result;
        };
        const Sample samples[] = {
            {0, "Dev 0 Pedalboard:out", "90 3C 64", "AUXMIDI/0/144/60/100", CommandResult::Sent},
            {1, "Dev 0 Pedalboard:out", "90 3C 00", "AUXMIDI/0/144/60/0", CommandResult::Filtered},
            {4, "COM3 CTS", "pressed", "AUXMIDI/10/144/0/127", CommandResult::Sent},
            {4, "COM3 CTS", "released", "AUXMIDI/10/144/0/0", CommandResult::Sent},
            {9, "Dev 0 Pedalboard:out", "B0 07 5A", "AUXMIDI/0/176/7/90", CommandResult::Sent},
            {12, "Dev 0 Pedalboard:out", "C0 05", "AUXMIDI/0/192/5/0", CommandResult::NoRoute},
            {15, "Dev 0 Pedalboard:out", "C0 05", "AUXMIDI/0/192/5/0", CommandResult::Resent},
            {21, "Dev 0 Pedalboard:out", "", "", CommandResult::Overflow},
            {30, "Dev 0 Pedalboard:out", "90 40 7F", "AUXMIDI/0/144/64/127", CommandResult::Sent},
        };
        for (const Sample& sample : samples) {
            RecordedEvent event;
            event.UnixMilliseconds = 1'767'557'640'000 + sample.second * 1000 + 137;
            CopyField(event.Source, sample.source);
            CopyField(event.Data, sample.data);
            CopyField(event.Command, sample.command);
            event.Result = sample.result;
            record_.Add(event);
        }
    }

    const EventRecord& Events() const override { return record_; }
    std::vector<std::string> StateLines() const override {
        return {"Dev 0: Pedalboard, open", "Dev 1: nanoKONTROL2, waiting", "COM port: COM3, open",
                "Network: 192.168.1.255:9871, sending",
                "Needs attention: nanoKONTROL2 (Dev 1) waiting"};
    }
    std::optional<ComLineStates> TakeLineStates() override {
        return ComLineStates{false, false, true, false};
    }
    void WatchLines(bool) override {}
    bool ResendEvent(std::uint64_t) override { return false; }
    std::string LogFolder() const override { return "/home/operator/.local/state/nkMidi"; }
    bool LogEnabled() const override { return true; }
    void SetLogEnabled(bool) override {}
    MessageBoxAnswer Show(MessageBoxIcon, std::string_view, MessageBoxButtons) override {
        return MessageBoxAnswer::Ok;
    }

private:
    EventRecord record_;
};

// The tray icon at the sizes of the notification areas, plain and with the warning badge, and
// the tip the program gives it while a controller waits and the COM port is lost.
class TrayWarning : public QWidget {
public:
    TrayWarning() {
        auto* row = new QHBoxLayout(this);
        for (const int icon : {IconProgram, IconProgramWarning, IconFrame45Warning}) {
            for (const int size : {16, 22, 32, 48}) {
                auto* label = new QLabel;
                label->setPixmap(LoadProgramIcon(icon).pixmap(size, size));
                label->setAlignment(Qt::AlignBottom);
                row->addWidget(label);
            }
            row->addSpacing(12);
        }
        AttentionState state;
        state.Update({{AttentionKind::ControllerWaiting, "nanoKONTROL2 (Dev 1) waiting"},
                      {AttentionKind::ComPort, "COM3 lost"}});
        auto* tip = new QLabel(QString::fromStdString(state.Tip("nkMidi - Studio A")));
        tip->setPalette(QToolTip::palette());
        tip->setAutoFillBackground(true);
        tip->setFrameShape(QFrame::Box);
        tip->setMargin(4);
        row->addWidget(tip, 0, Qt::AlignBottom);
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs");
    QDir().mkpath(folder);
    nkmidi::QtMainWindowView about;
    about.SetTitle("nkMidi");
    about.ShowVersions(nkmidi::ProgramVersionLine(), nkmidi::LibraryVersionLine("2.0.8.0"));
    about.PlaceAboutIcon();
    about.Show();
    // Standing in for the tray icon of a desktop without a notification area.
    nkmidi::QtMainWindowView standIn;
    standIn.SetTitle("nkMidi");
    standIn.ShowVersions(nkmidi::ProgramVersionLine(), nkmidi::LibraryVersionLine("2.0.8.0"));
    standIn.PlaceAboutIcon();
    AttentionState state;
    state.Update({{AttentionKind::ControllerWaiting, "nanoKONTROL2 (Dev 1) waiting"},
                  {AttentionKind::ComPort, "COM3 lost"}});
    standIn.SetStateText(state.Tip("nkMidi - Studio A"));
    standIn.Show();

    nkmidi::QtNotificationArea area;
    area.SetDefaultMenuItem(nkmidi::CmdSettings);
    area.SetMenuItemText(nkmidi::CmdFirstProfile, "Studio A");
    area.SetMenuItemChecked(nkmidi::CmdFirstProfile, true);
    area.SetMenuItemText(nkmidi::CmdFirstProfile + 1, "Outside broadcast");
    for (int n = 3; n <= 8; ++n) {
        area.SetMenuItemEnabled(nkmidi::CmdFirstProfile + n - 1, false);
    }
    area.Menu().popup(QPoint(20, 20));
    QMenu* profiles = area.Menu().actions()[2]->menu();

    SampleShow show;
    nkmidi::QtMonitorWindow monitor(show, show);
    monitor.Open();
    TrayWarning warning;
    warning.show();

    int failures = 0;
    QTimer::singleShot(300, [&] {
        failures += !nkmidi::SaveWidget(about, folder + "/about.png");
        failures += !nkmidi::SaveWidget(standIn, folder + "/about-without-tray.png");
        failures += !nkmidi::SaveWidget(area.Menu(), folder + "/tray-menu.png");
        failures += !nkmidi::SaveWidget(monitor, folder + "/monitor.png");
        failures += !nkmidi::SaveWidget(warning, folder + "/tray-warning.png");
        profiles->popup(QPoint(240, 60));
        QTimer::singleShot(300, [&] {
            failures += !nkmidi::SaveWidget(*profiles, folder + "/tray-menu-profiles.png");
            application.exit(failures);
        });
    });
    return application.exec();
}
