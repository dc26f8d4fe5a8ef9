#include "resources.h"

#include <QImageReader>

namespace quendle::ui {

QPixmap ResourcePixmap(const QString& name) {
    QImageReader reader(name, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

} // namespace quendle::ui
