// An ini file in a temporary folder with the program's name table, for the configuration
// tests.
#pragma once

#include "TempFolder.h"
#include "base/MessageBoxService.h"
#include "config/IniAccess.h"
#include "config/SaveFailureNotice.h"

#include <sys/stat.h>

#include <memory>

namespace nkmidi::test {

class IniFixture {
public:
    IniFixture()
        : names_(BuildIniNameTable()), file_(folder_.File("nkMidi.ini")), ini_(names_, file_) {}

    IniAccess& Ini() { return ini_; }
    const std::string& Path() const { return file_.Path(); }
    void SetText(const std::string& text) { WriteFile(file_.Path(), text); }
    void TellSaveFailuresTo(SaveFailureNotice& notice) { file_.SetSaveFailureNotice(&notice); }
    std::string Text() const { return ReadFile(file_.Path()); }
    // Makes the file read-only, so that every save fails, and has each failure told as a
    // warning box of boxes.
    void MakeReadOnlyTellingFailuresIn(MessageBoxService& boxes) {
        ::chmod(Path().c_str(), 0444);
        notice_ = std::make_unique<SaveFailureNotice>([&boxes](const std::string& text) {
            boxes.Show(MessageBoxIcon::Warning, text, MessageBoxButtons::Ok);
        });
        TellSaveFailuresTo(*notice_);
    }

private:
    TempFolder folder_;
    IniNameTable names_;
    IniFile file_;
    IniAccess ini_;
    std::unique_ptr<SaveFailureNotice> notice_;
};

} // namespace nkmidi::test
