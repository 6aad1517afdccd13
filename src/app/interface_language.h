#pragma once

#include "core/text/language.h"

#include <QString>

#include <optional>

class QObject;

namespace ls::app {

// The language the windows speak, and with it the language of the reports
// they ask the core for. Spanish is the program's own (the texts of the code);
// English comes from translations/latinsquare_en.ts, compiled into the
// program. Qt's own dialogs and buttons follow through Qt's translations.

// The language the windows speak now.
Language InterfaceLanguage();

// The language of a locale name: Spanish for "es" and every "es_XX",
// English for any other.
Language LanguageOfLocale(const QString& localeName);

// The language chosen in the "Idioma / Language" menu, kept in the settings;
// nothing before the user has chosen one.
std::optional<Language> RememberedLanguage();
void RememberLanguage(Language language);

// The language a start of the program speaks: the one chosen, or at the
// first start the system's (QLocale::system()).
Language StartLanguage();

// Makes `language` the windows' language: installs the program's and Qt's
// translators for it. Qt then sends every widget a LanguageChange event,
// on which the windows retranslate (RetranslateTexts). Called before the
// first window is made: a text made before is not known to RetranslateTexts.
void SetInterfaceLanguage(Language language);

// The texts `root` and its children show (titles, labels, buttons, actions,
// menus, tool tips, combo box items, table headings) put in the language of
// the moment. A text is found by what the translator last made of it, so
// only texts that came whole from tr() change; a window rebuilds the texts
// it composes (titles with a file name, reports) itself.
void RetranslateTexts(QObject* root);

// `shown` (a text tr() gave in either language) in the language of the
// moment; `shown` itself when it did not come from tr().
QString Retranslated(const QString& shown);

} // namespace ls::app
