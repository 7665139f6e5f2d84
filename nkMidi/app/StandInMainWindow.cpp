/*
 * Loads the settings from the ini file, lays the start profile over them, checks the network
 * values and prints the results to a stream. RunModal does this in one pass, so SetStartProfile
 * has to be called before it to have an effect. The app and the stream are held by reference and
 * must outlive the window.
 */
#include "app/StandInMainWindow.h"

#include "app/CnkMidiApp.h"
#include "config/NetworkSettingsCheck.h"
#include "config/Profiles.h"
#include "config/SettingsStore.h"

namespace nkmidi {

namespace {

class StandInMainWindow : public MainWindow {
public:
    StandInMainWindow(CnkMidiApp& app, std::ostream& out) : app_(app), out_(out) {}

    void SetStartProfile(const std::string& name) override { startProfile_ = name; }

    void RunModal() override {
        IniAccess& ini = app_.Ini();
        out_ << "nkMidi: temporary main window (no tray icon, MIDI inputs or COM switches yet)\n"
             << "Ini file: " << app_.IniPath << "\n";

        Settings settings = LoadSettings(ini);
        int currentProfile = 0;
        // Works on the settings loaded just above, so it cannot come earlier. The result also
        // decides whether the note about saving is printed further down.
        const bool startProfileApplied =
            ApplyStartProfile(ini, startProfile_, settings, currentProfile);
        if (startProfileApplied) {
            out_ << "Start profile: \"" << startProfile_ << "\" (profile " << currentProfile
                 << ")\n";
        }
        // The lookup runs even when no start profile was applied, and it overwrites the number
        // ApplyStartProfile left; that is why the start profile line is printed first. A result of
        // 0 is printed as none.
        currentProfile = FindCurrentProfile(ini, settings);
        out_ << "Current profile: "
             << (currentProfile == 0 ? std::string("none")
                                     : ProfileDisplayName(ini, currentProfile))
             << "\n";
        ReportSettings(settings);

        const int offendingControl =
            CheckNetworkSettings(settings.TextCmd, settings.BroadcastAddress, settings.Port,
                                 settings.ApplicationId, settings.Destination);
        // 0 lets the run go on; any other number is reported as the control at fault. A result of
        // 5 prints "invalid (control 5)" and returns, so the note about saving appears only for
        // valid network settings.
        if (offendingControl != 0) {
            out_ << "Network settings: invalid (control " << offendingControl
                 << "): the main window would open the settings dialog\n";
            return;
        }
        if (startProfileApplied) {
            out_ << "The main window would save the start profile's values as the settings\n";
        }
        out_ << "Network settings: valid: the main window would start the link library on "
             << settings.BroadcastAddress << " port " << settings.Port << "\n";
    }

private:
    void ReportSettings(const Settings& settings) {
        out_ << "BroadcastAddress=" << settings.BroadcastAddress << "\n"
             << "Port=" << settings.Port << "\n"
             << "ApplicationId=" << settings.ApplicationId << "\n"
             << "Destination=" << settings.Destination << "\n"
             << "TextCmd=" << settings.TextCmd << "\n"
             << "FilterNoteOff=" << settings.FilterNoteOff << "\n"
             << "ComEnable=" << settings.ComEnable << " ComPort=" << settings.Com.ComPort << "\n";
    }

    CnkMidiApp& app_;
    std::ostream& out_;
    std::string startProfile_;
};

} // namespace

// The window takes the factory's stream, not the factory, so only the stream has to live on.
std::unique_ptr<MainWindow> StandInMainWindowFactory::Create(CnkMidiApp& app) {
    return std::make_unique<StandInMainWindow>(app, out_);
}

} // namespace nkmidi
