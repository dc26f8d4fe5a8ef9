// Loads Qt's own translations for `locale` from Qt's translations folder, so
// that the line edits' context menus and other words of Qt's speak the
// user's language. Our own captions are not translated. Nothing happens when
// Qt has no catalogue for the locale. Call once the application object
// exists.
#pragma once

class QLocale;

namespace quendle::ui {

void InstallTranslations(const QLocale& locale);

} // namespace quendle::ui
