#include "resources.h"

#include <QImageReader>
#include <QPixmapCache>

namespace quendle::ui {

QPixmap ResourcePixmap(const QString& name) {
    // Decoded once: both spin fields show the same arrows.
    QPixmap pixmap;
    if (QPixmapCache::find(name, &pixmap))
        return pixmap;
    QImageReader reader(name, "png");
    reader.setAutoDetectImageFormat(false);
    pixmap = QPixmap::fromImage(reader.read());
    QPixmapCache::insert(name, pixmap);
    return pixmap;
}

} // namespace quendle::ui
