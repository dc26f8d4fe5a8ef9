// The program's own bitmaps, read from the embedded PNG files.
#include "resources.h"

#include <QImageReader>
#include <QPixmapCache>

// The bitmaps and the icon are compiled into this static library. Naming the
// resource here keeps the linker from dropping it, and registers it before
// the first bitmap is read: the icon is read before any window exists.
static void InitResources() {
    Q_INIT_RESOURCE(resources);
}

namespace quendle::ui {

QPixmap ResourcePixmap(const QString& name) {
    static const bool registered = (InitResources(), true);
    Q_UNUSED(registered);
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
