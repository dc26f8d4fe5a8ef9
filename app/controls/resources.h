// One of the program's own bitmaps (the icon, the spin arrows), embedded as a
// PNG picture. Read as PNG and nothing else: left to guess, Qt would load
// every image format plugin to ask each whether it reads the file.
#pragma once

#include <QPixmap>
#include <QString>

namespace quendle::ui {

QPixmap ResourcePixmap(const QString& name);

} // namespace quendle::ui
