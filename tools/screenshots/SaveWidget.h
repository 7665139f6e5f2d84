// Writes a widget as the screen shows it into a PNG file and says so.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdio>

namespace nkmidi {

inline bool SaveWidget(QWidget& widget, const QString& path) {
    const bool saved = widget.grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

} // namespace nkmidi
