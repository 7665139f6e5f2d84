// An ini file in a temporary folder with the program's name table, for the configuration
// tests.
#pragma once

#include "TempFolder.h"
#include "config/IniAccess.h"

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

private:
    TempFolder folder_;
    IniNameTable names_;
    IniFile file_;
    IniAccess ini_;
};

} // namespace nkmidi::test
