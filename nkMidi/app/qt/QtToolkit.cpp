#include "app/qt/QtToolkit.h"

#include <QApplication>
#include <QString>

#include <cstdio>

namespace nkmidi {

namespace {

QtMessageHandler previousHandler = nullptr;

// Without XDG_RUNTIME_DIR (a start outside a login session) the toolkit says on every start that
// it uses a folder of its own instead; the program keeps nothing there, so the line only alarms.
void KeepQuietAboutTheRuntimeFolder(QtMsgType type, const QMessageLogContext& context,
                                    const QString& message) {
    if (message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set"))) {
        return;
    }
    if (previousHandler != nullptr) {
        previousHandler(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
}

} // namespace

QtToolkit::QtToolkit(char* programName) : argv_{programName, nullptr} {}

QtToolkit::~QtToolkit() = default;

void QtToolkit::Start() {
    if (application_) {
        return;
    }
    previousHandler = qInstallMessageHandler(KeepQuietAboutTheRuntimeFolder);
    application_ = std::make_unique<QApplication>(argc_, argv_);
    QApplication::setQuitOnLastWindowClosed(false);
}

} // namespace nkmidi
