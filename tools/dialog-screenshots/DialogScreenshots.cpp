// Renders the settings dialog and the name prompt as the program shows them, with sample
// devices, ports, profiles and a pressed switch, into PNG files of the given folder.
#include "SaveWidget.h"
#include "SettingsDialogFakes.h"
#include "base/MessageBoxService.h"
#include "config/IniAccess.h"
#include "res/ControlIds.h"
#include "res/Strings.h"
#include "settings/qt/QtSettingsDialog.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

namespace {

using namespace nkmidi;

// The main window as the dialog sees it, recording what Apply would do, with sample devices and
// ports; every message box is answered OK.
class SampleMainWindow : public test::FakeDialogHost,
                         public MidiDeviceSlotSource,
                         public ComPortSource,
                         public MessageBoxService {
public:
    SampleMainWindow() {
        ready = true;
        lastCommandText = "AUXMIDI/0/176/7/100";
    }

    // The slot indexes the table unchecked, so it must be 0 to 4. Slots 2 to 4 hold a null
    // pointer, which must not be assigned to a string; they return the state as it is built by
    // default.
    DeviceSlotState DeviceSlot(int slot) const override {
        static const char* names[] = {"nanoKONTROL2", "Launchpad Mini", nullptr, nullptr, nullptr};
        DeviceSlotState state;
        if (names[slot] != nullptr) {
            state.Name = names[slot];
        }
        return state;
    }
    const std::vector<std::string>& EnumerateComPorts() override { return ports; }
    MessageBoxAnswer Show(MessageBoxIcon, std::string_view, MessageBoxButtons) override {
        return MessageBoxAnswer::Ok;
    }

    std::vector<std::string> ports = {"COM1", "COM33"};
};

} // namespace

int main(int argc, char** argv) {
    // Qt needs the application object before the first widget is made.
    QApplication application(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs");
    QDir().mkpath(folder);

    const std::string iniPath = QDir(folder).filePath("screenshot-profiles.ini").toStdString();
    // A run that was cut short may have left its file behind; without this its old keys would mix
    // with the two sample profiles. A missing file is no error here, so the result is ignored.
    std::remove(iniPath.c_str());
    IniNameTable names = BuildIniNameTable();
    IniFile file(iniPath);
    IniAccess ini(names, file);
    ini.WriteIniString("Profile1", IniProfileName, "Studio");
    ini.WriteIniString("Profile2", IniProfileName, "Live show");

    SampleMainWindow main;
    QtNamePrompt prompt(main);
    Settings values;
    values.BroadcastAddress = "192.168.1.255";
    values.Devices[0] = true;
    values.ComEnable = true;
    values.Com.ComPort = "COM1";
    values.Com.Cts = true;
    values.Com.CtsMute = true;
    values.Com.Dsr = true;
    // One object implements several of the interfaces that the dialog asks for, so main fills four
    // of the places. It is declared before the dialog and therefore outlives it.
    QtSettingsDialog dialog(nullptr, {main, main, main, ini, main, prompt,
                                      [] { return std::string("192.168.1.255"); }});
    // The logic gets its values before Prepare and show, so the window starts out with the sample
    // settings.
    dialog.Logic().Values = values;
    dialog.Logic().StatusText = "nkMidi 1.3.0 - nkCom 2.0.8.0";
    dialog.Prepare();
    dialog.show();
    // Called directly and not posted to an event queue, so both messages have been handled by the
    // time the picture is taken.
    dialog.Logic().OnMessage(1028, 0, 0);
    dialog.Logic().OnMessage(1029, 0, 1);
    bool ok = nkmidi::SaveWidget(dialog, QDir(folder).filePath("settings-dialog.png"));

    QtGenericStringDialog namePrompt(nullptr, main);
    namePrompt.Logic().CaptionId = IdsSetProfileNameCaption;
    namePrompt.Logic().PromptId = IdsEnterProfileNameOrEmpty;
    namePrompt.Logic().Value = "Live show";
    namePrompt.Prepare();
    namePrompt.show();
    // SaveWidget stands left of && so that the second picture is attempted even when the first
    // could not be written.
    ok = nkmidi::SaveWidget(namePrompt, QDir(folder).filePath("name-prompt.png")) && ok;
    // The profiles file is only a working file for the dialog and does not stay among the
    // pictures.
    std::remove(iniPath.c_str());
    return ok ? 0 : 1;
}
