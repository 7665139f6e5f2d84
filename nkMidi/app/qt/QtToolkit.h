// The toolkit's application object, made the first time a part of the program needs it: a box on
// the desktop or the main window. What comes before (the command line, its answers, the
// single-instance lock) thus runs without the toolkit: it needs no display, and the toolkit's own
// start (which makes a missing runtime folder of the user) comes after the lock.
#pragma once

#include <memory>

class QApplication;

namespace nkmidi {

class QtToolkit {
public:
    // programName: the program's own argv[0]. The toolkit gets the program's name only: it would
    // take away the options it reserves for itself (-style, -platform, -reverse and others) and
    // act on them, while nkMidi's own command line must be seen, and relaunched, exactly as
    // given.
    explicit QtToolkit(char* programName);
    ~QtToolkit();
    QtToolkit(const QtToolkit&) = delete;
    QtToolkit& operator=(const QtToolkit&) = delete;

    // Makes the application object once; the program does not end when its last window closes.
    void Start();

private:
    int argc_ = 1;
    char* argv_[2];
    std::unique_ptr<QApplication> application_;
};

} // namespace nkmidi
